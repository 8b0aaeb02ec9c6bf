#!/usr/bin/env bash
# A cron daemon and a local account for the schedule tests.
#   crond.sh start DIR   make the account (when missing), start cron unless it runs, write DIR/env
#   crond.sh stop DIR    stop the cron that "start DIR" started
# The tests change only this account's crontab (crontab -u), never the crontab of the
# account that runs them. Making the account and running cron need root.
set -euo pipefail

source "$(dirname "$0")/test-server.sh"
server_args "start|stop DIR" "$@"

login=rfcron
state=/var/lib/rowferry-test-cron
cron_bin=/usr/sbin/cron

cron_running() {
    [ -s /run/crond.pid ] && kill -0 "$(cat /run/crond.pid)" 2>/dev/null
}

# The account gets a home of its own: the program it runs keeps its settings there.
ensure_login() {
    mkdir -p -m 755 "$state"
    (
        flock 9
        if ! id "$login" >/dev/null 2>&1; then
            useradd --system --home-dir "$state/home" --shell /bin/sh "$login"
        fi
        mkdir -p "$state/home"
        chown "$login:" "$state/home"
        chmod 700 "$state/home"
    ) 9>"$state/lock"
}

start() {
    make_server_dir
    need_root "crond.sh: not root, no test account and no cron (the schedule tests will fail)" ||
        return 0
    [ -x "$cron_bin" ] || { echo "cron not found; run scripts/install-deps.sh" >&2; exit 1; }
    ensure_login
    if ! cron_running; then
        "$cron_bin" -f -L 15 </dev/null >"$dir/cron.log" 2>&1 &
        echo $! > "$dir/cron.pid"
        for _ in $(seq 50); do
            cron_running && break
            sleep 0.1
        done
        cron_running || { echo "crond.sh: cron did not start, see $dir/cron.log" >&2; exit 1; }
    fi
    write_env "ROWFERRY_TEST_CRONUSER=$login" "ROWFERRY_TEST_CRONHOME=$state/home"
    echo "cron running; test account $login"
}

stop() {
    stop_pid_file "$dir/cron.pid"
}

server_main
