#!/usr/bin/env bash
# A private OpenSSH server for the SSH tunnel tests and for trying the tunnel.
#   sshd.sh start DIR   host key, sshd_config and a loopback-only sshd in DIR, write DIR/env
#   sshd.sh stop DIR    stop that sshd
# It accepts one login, by password, allowed only to forward ports (no shell). The
# login is a local account that only root can create; its password is random, made
# once per machine and kept readable by root only.
set -euo pipefail

source "$(dirname "$0")/test-server.sh"
server_args "start|stop DIR" "$@"

sshd_bin=/usr/sbin/sshd
login=rftunnel
state=/var/lib/rowferry-test-ssh

# Creates the account (when missing) and sets its password; prints the password.
# Several test runs may do this at once: the lock keeps them on one password.
ensure_login() {
    mkdir -p -m 700 "$state"
    (
        flock 9
        if ! id "$login" >/dev/null 2>&1; then
            useradd --system --no-create-home --home-dir /nonexistent \
                --shell /usr/sbin/nologin "$login"
        fi
        if [ ! -s "$state/password" ]; then
            (umask 077 && head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' > "$state/password")
        fi
        printf '%s:%s\n' "$login" "$(cat "$state/password")" | chpasswd
    ) 9>"$state/lock"
    cat "$state/password"
}

# True once sshd PID listens on PORT; false when it ended (or never got there).
wait_listening() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 1
        grep -q "Server listening on 127.0.0.1 port $2\\." "$dir/sshd.log" && return 0
        sleep 0.1
    done
    kill "$1" 2>/dev/null
    return 1
}

write_config() {
    local port=$1
    cat > "$dir/sshd_config" <<CONF
ListenAddress 127.0.0.1
Port $port
HostKey $dir/ssh_host_ed25519_key
PidFile $dir/sshd.pid
UsePAM no
PasswordAuthentication yes
KbdInteractiveAuthentication no
PubkeyAuthentication no
PermitRootLogin no
PermitEmptyPasswords no
AllowUsers $login
AllowTcpForwarding local
PermitOpen any
GatewayPorts no
X11Forwarding no
PermitTTY no
ForceCommand /bin/false
AuthorizedKeysFile none
StrictModes no
LogLevel VERBOSE
CONF
}

start() {
    [ -x "$sshd_bin" ] || { echo "sshd not found; run scripts/install-deps.sh" >&2; exit 1; }
    make_server_dir
    # Password logins need an account and its shadow entry: only root can make them.
    need_root "sshd.sh: not root, no SSH test server started (the SSH tunnel tests will fail)" ||
        return 0
    local password
    password=$(ensure_login)
    [ -f "$dir/ssh_host_ed25519_key" ] ||
        ssh-keygen -q -t ed25519 -N '' -C rowferry-test -f "$dir/ssh_host_ed25519_key"
    # Privilege separation needs this directory; a fresh machine may not have it yet.
    mkdir -p -m 755 /run/sshd

    local port=52220 tries=0
    while :; do
        while port_busy "$port"; do port=$((port + 1)); done
        write_config "$port"
        "$sshd_bin" -t -f "$dir/sshd_config"
        # Another test run may take the port between the probe and the bind: then
        # this sshd ends at once and the next port is tried.
        : > "$dir/sshd.log"
        "$sshd_bin" -D -f "$dir/sshd_config" -E "$dir/sshd.log" </dev/null >/dev/null 2>&1 &
        local pid=$!
        echo "$pid" > "$dir/sshd.pid"
        if wait_listening "$pid" "$port"; then break; fi
        rm -f "$dir/sshd.pid"
        tries=$((tries + 1))
        [ "$tries" -lt 20 ] || { echo "sshd.sh: sshd did not start, see $dir/sshd.log" >&2; exit 1; }
        port=$((port + 1))
    done

    write_env ROWFERRY_TEST_SSHHOST=127.0.0.1 "ROWFERRY_TEST_SSHPORT=$port" \
        "ROWFERRY_TEST_SSHUSER=$login" "ROWFERRY_TEST_SSHPASSWORD=$password" \
        "ROWFERRY_TEST_SSHHOSTKEY=$dir/ssh_host_ed25519_key.pub"
    chmod 600 "$dir/env"
    echo "sshd running on 127.0.0.1:$port (user $login; password in $dir/env)"
}

stop() {
    stop_pid_file "$dir/sshd.pid"
}

server_main
