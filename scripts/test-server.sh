# Sourced by the scripts that run a private server for the tests (pgcluster.sh, sshd.sh,
# crond.sh). Each defines start and stop, then calls server_main with its usage.

# Takes "start|stop DIR ..." into cmd and dir; stops with the usage when either is missing.
server_args() {
    usage="usage: $0 $1"
    shift
    cmd=${1:-}
    dir=${2:-}
    [ -n "$cmd" ] && [ -n "$dir" ] || { echo "$usage" >&2; exit 2; }
}

# Runs start (with the script's arguments) or stop.
server_main() {
    case "$cmd" in
        start) start "$@" ;;
        stop) stop ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
}

port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Makes DIR and turns $dir into its absolute path.
make_server_dir() {
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
}

# Fails outside root, after saying why and leaving an empty DIR/env for test.sh to source.
need_root() {
    [ "$(id -u)" = 0 ] && return 0
    echo "$1" >&2
    : > "$dir/env"
    return 1
}

# Ends the process whose id FILE holds, and removes FILE.
stop_pid_file() {
    [ -f "$1" ] || return 0
    kill "$(cat "$1")" 2>/dev/null || true
    rm -f "$1"
}

# Writes DIR/env, through which the tests find the server: "export NAME=VALUE" per argument.
write_env() {
    printf 'export %s\n' "$@" > "$dir/env"
}
