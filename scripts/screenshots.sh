#!/usr/bin/env bash
# Saves a picture of every window state into OUTDIR (one PNG each):
#   scripts/screenshots.sh OUTDIR [NAME]    NAME: only the shots whose name contains it
# Builds when needed, starts a private PostgreSQL cluster with the sample
# databases shop_source and shop_target, and opens the windows on Qt's offscreen
# platform (SHOTS_PLATFORM=xvfb runs them on a virtual X server instead).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${1:?usage: $0 OUTDIR [NAME]}
name=${2:-}
mkdir -p "$out"
out=$(cd "$out" && pwd)

"$root/scripts/build.sh" >/dev/null
cmake --build "$build" --target rowferry_shots >/dev/null

work=$(mktemp -d /tmp/rowferry-shots.XXXXXX)
chmod 755 "$work"
cleanup() {
    "$root/scripts/pgcluster.sh" stop "$work/pg" >/dev/null 2>&1 || true
    "$root/scripts/crond.sh" stop "$work/cron" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
"$root/scripts/pgcluster.sh" start "$work/pg" >/dev/null
source "$work/pg/env"
# The task scheduler's windows show the tasks of the schedule tests' account.
"$root/scripts/crond.sh" start "$work/cron" >/dev/null
source "$work/cron/env"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

shots=("$build/tests/rowferry_shots" "$out")
[ -n "$name" ] && shots+=("$name")
if [ "${SHOTS_PLATFORM:-offscreen}" = xvfb ]; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "${shots[@]}"
else
    QT_QPA_PLATFORM=offscreen "${shots[@]}"
fi
