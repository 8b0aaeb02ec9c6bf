#!/usr/bin/env bash
# Builds Rowferry and runs every test against a private PostgreSQL cluster
# (a private sshd for the tunnel tests, and cron with a test account for the schedule
# tests) that it starts and stops itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh"

work=$(mktemp -d /tmp/rowferry-test.XXXXXX)
chmod 755 "$work"
cleanup() {
    "$root/scripts/pgcluster.sh" stop "$work/pg" || true
    [ -x "$root/scripts/sshd.sh" ] && "$root/scripts/sshd.sh" stop "$work/ssh" || true
    "$root/scripts/crond.sh" stop "$work/cron" || true
    rm -rf "$work"
}
trap cleanup EXIT

"$root/scripts/pgcluster.sh" start "$work/pg"
source "$work/pg/env"
if [ -x "$root/scripts/sshd.sh" ]; then
    "$root/scripts/sshd.sh" start "$work/ssh"
    source "$work/ssh/env"
fi
"$root/scripts/crond.sh" start "$work/cron"
source "$work/cron/env"

# Tests never touch the user's own settings, logs or documents.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"
# One test at a time: the tunnel tests take loopback ports from 4217 upward.
ctest --test-dir "$build" --output-on-failure "$@"
