#!/usr/bin/env bash
# A private PostgreSQL cluster for tests and for trying the program.
#   pgcluster.sh start DIR [PORT]   initdb into DIR (when new), start, write DIR/env
#   pgcluster.sh stop DIR           stop the server
# DIR/env holds the exports through which tests and scripts find the server.
set -euo pipefail

source "$(dirname "$0")/test-server.sh"
server_args "start|stop DIR [PORT]" "$@"

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pgbin/initdb" ] || { echo "PostgreSQL server binaries not found; run scripts/install-deps.sh" >&2; exit 1; }

user=rowferry
password=rowferry

as_owner() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

start() {
    make_server_dir
    [ "$(id -u)" = 0 ] && chown postgres: "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        printf '%s\n' "$password" > "$dir/pwfile"
        [ "$(id -u)" = 0 ] && chown postgres: "$dir/pwfile"
        as_owner "$pgbin/initdb" -D "$dir/data" -U "$user" --pwfile="$dir/pwfile" \
            --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
        rm -f "$dir/pwfile"
    fi
    local port=${3:-} tries=1
    if [ -z "$port" ]; then
        port=54330
        tries=20
    fi
    # A free-looking port can still be taken by the local end of some client's
    # connection, which a probe does not see: then the next port is tried.
    while :; do
        while [ -z "${3:-}" ] && port_busy "$port"; do port=$((port + 1)); done
        cat > "$dir/data/postgresql.auto.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
shared_buffers = 128MB
CONF
        if as_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null; then
            break
        fi
        tries=$((tries - 1))
        if [ "$tries" -le 0 ] || ! grep -q "could not bind" "$dir/server.log"; then
            cat "$dir/server.log" >&2
            exit 1
        fi
        port=$((port + 1))
    done
    write_env ROWFERRY_TEST_PGHOST=127.0.0.1 "ROWFERRY_TEST_PGPORT=$port" \
        "ROWFERRY_TEST_PGUSER=$user" "ROWFERRY_TEST_PGPASSWORD=$password" \
        "ROWFERRY_TEST_PGSOCKET=$dir"
    echo "PostgreSQL running on 127.0.0.1:$port (user $user, password $password, socket $dir)"
    echo "  psql -h 127.0.0.1 -p $port -U $user postgres"
    echo "  source $dir/env   # for the tests"
}

stop() {
    [ -f "$dir/data/postmaster.pid" ] || return 0
    as_owner "$pgbin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
}

server_main "$@"
