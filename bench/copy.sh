#!/usr/bin/env bash
# One timed copy for bench/run.sh, and what run.sh asks about the datasets:
#   copy.sh TOOL DATASET      bring the dataset's tables in bench_dst to equal bench_src
#   copy.sh tables DATASET    list the dataset's tables
#   copy.sh reset DATASET     the target state before a run (not timed)
#   copy.sh session DATASET   write the dataset's session file into $work/sessions
#   copy.sh fits TOOL DATASET succeed when the tool can do the dataset's copy
# Reads host, port, user, work, rowferry, benchcopy, many_tables and upsert_rows
# (and PGPASSWORD) from the environment that run.sh sets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$1
if [ "$tool" = fits ]; then
    tool_asked=$2
    dataset=$3
else
    dataset=$2
fi

sql() { psql -X -q -v ON_ERROR_STOP=1 -h "$host" -p "$port" -U "$user" "$@"; }

tables() {
    case $dataset in
        accounts) echo pgbench_accounts ;;
        mixed) echo mixed ;;
        many) seq -f 'many_%02g' 1 "$many_tables" ;;
        upsert) echo upsert ;;
        *) echo "unknown dataset $dataset" >&2; exit 2 ;;
    esac
}

# Every dataset but upsert starts from empty tables; upsert from half its keys
# (the even ids) holding other values, so a run updates one half and inserts
# the other.
reset() {
    local t
    for t in $(tables); do sql -d bench_dst -c "TRUNCATE public.$t"; done
    if [ "$dataset" = upsert ]; then
        sql -d bench_dst -v rows="$upsert_rows" <<'SQL'
INSERT INTO public.upsert
SELECT g, (g - 1) / 100000 + 1, -1, 'old ' || g FROM generate_series(2, :rows, 2) g;
VACUUM ANALYZE public.upsert;
SQL
    fi
    sql -d bench_dst -c "CHECKPOINT"
}

# Table after table, a connection pair per table, as a user of the pipe would; in
# COPY's text form, or its binary form with "(FORMAT binary)".
pipe() {
    local t format=${1:-}
    for t in $(tables); do
        sql -d bench_dst -c "TRUNCATE public.$t"
        sql -d bench_src -c "\\copy (SELECT * FROM public.$t) TO STDOUT $format" |
            sql -d bench_dst -c "\\copy public.$t FROM STDIN $format"
    done
}

pgloader_run() {
    local pattern
    case $dataset in
        accounts) pattern="'pgbench_accounts'" ;;
        mixed) pattern="'mixed'" ;;
        many) pattern="~/^many_/" ;;
    esac
    cat > "$work/load.$dataset" <<LOAD
LOAD DATABASE
  FROM pgsql://$user:$PGPASSWORD@127.0.0.1:$port/bench_src
  INTO pgsql://$user:$PGPASSWORD@127.0.0.1:$port/bench_dst
  WITH data only, truncate, prefetch rows = 10000
  INCLUDING ONLY TABLE NAMES MATCHING $pattern IN SCHEMA 'public';
LOAD
    pgloader --root-dir "$work/pgloader" "$work/load.$dataset" >"$work/pgloader.log" 2>&1 ||
        { tail -n 20 "$work/pgloader.log" >&2; return 1; }
}

# The COPY road without a session around it (bench/UBenchCopy.cpp).
pump() {
    # shellcheck disable=SC2046
    "$benchcopy" "$host" "$port" "$user" bench_src bench_dst $(tables) >/dev/null
}

# A logon section for the private cluster, without a password.
logon() { bash "$root/scripts/logon-section.sh" "$1" "$host" "$port" "$user" "$2"; }

session_path() {
    case $dataset in
        many) echo "$work/sessions/many.ula" ;;
        *) echo "$work/sessions/$dataset.uld" ;;
    esac
}

session() {
    local t maps=() file
    file=$(session_path)
    mkdir -p "$work/sessions"
    {
        echo "[Load]"
        case $dataset in
            many)
                for t in $(tables); do maps+=("-1;$t;$t"); done
                echo "SourceSchema=public"
                echo "SelectedItems=$(tables | paste -sd,)"
                echo "DestSchema=public"
                echo "LoadType=Replace"
                echo "TableMaps=$(IFS='|'; echo "${maps[*]}")"
                ;;
            *)
                t=$(tables)
                echo "SourceSchema=public"
                echo "SourceTable=$t"
                echo "DestSchema=public"
                echo "DestTable=$t"
                if [ "$dataset" = upsert ]; then
                    echo "LoadType=3"
                    echo "UpdateKey=id"
                else
                    echo "LoadType=1"
                fi
                ;;
        esac
        logon SourceDB bench_src
        logon TargetDB bench_dst
    } > "$file"
}

# The session run from the command line, with the application data folder (and
# so config.ini) of the road: $work/appdata/copy or $work/appdata/per-record.
rowferry_session() {
    local road=$1 log status=0
    log="$work/logs/$road.$dataset"
    mkdir -p "$work/logs"
    : > "$log.log"
    XDG_DATA_HOME="$work/appdata/$road" \
        "$rowferry" session="$(session_path)" logfile="$log.log" >"$log.out" 2>&1 || status=$?
    if [ "$status" != 0 ]; then
        echo "rowferry exited with $status; its last lines:" >&2
        tail -n 15 "$log.out" >&2
        return 1
    fi
}

# Which tool does which dataset: the pipe, pgloader and the pump empty the
# target first, so they cannot upsert.
fits() {
    case $tool_asked:$dataset in
        pipe:upsert | pipe-binary:upsert | pgloader:upsert | pump:upsert) return 1 ;;
        rowferry:* | rowferry-per-record:* | pipe:* | pipe-binary:* | pgloader:* | pump:*) return 0 ;;
        *) echo "unknown tool $tool_asked" >&2; exit 2 ;;
    esac
}

case $tool in
    tables) tables ;;
    reset) reset ;;
    session) session ;;
    fits) fits ;;
    pipe) pipe ;;
    pipe-binary) pipe "(FORMAT binary)" ;;
    pgloader) pgloader_run ;;
    pump) pump ;;
    rowferry) rowferry_session copy ;;
    rowferry-per-record) rowferry_session per-record ;;
    *) echo "unknown tool $tool" >&2; exit 2 ;;
esac
