#!/usr/bin/env bash
# One timed copy for bench/run.sh: copy.sh TOOL DATASET replaces the rows of the
# dataset's tables in bench_dst with those of bench_src. copy.sh tables DATASET
# lists the dataset's tables. Reads host, port, user, work, benchcopy and
# many_tables (and PGPASSWORD) from the environment that run.sh sets.
set -euo pipefail
tool=$1
dataset=$2

sql() { psql -X -q -v ON_ERROR_STOP=1 -h "$host" -p "$port" -U "$user" "$@"; }

tables() {
    case $dataset in
        accounts) echo pgbench_accounts ;;
        mixed) echo mixed ;;
        many) seq -f 'many_%02g' 1 "$many_tables" ;;
        *) echo "unknown dataset $dataset" >&2; exit 2 ;;
    esac
}

# Table after table, a connection pair per table, as a user of the pipe would.
pipe() {
    local t
    for t in $(tables); do
        sql -d bench_dst -c "TRUNCATE public.$t"
        sql -d bench_src -c "\\copy (SELECT * FROM public.$t) TO STDOUT" |
            sql -d bench_dst -c "\\copy public.$t FROM STDIN"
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
  WITH data only, truncate
  INCLUDING ONLY TABLE NAMES MATCHING $pattern IN SCHEMA 'public';
LOAD
    pgloader --root-dir "$work/pgloader" "$work/load.$dataset" >"$work/pgloader.log" 2>&1 ||
        { tail -n 20 "$work/pgloader.log" >&2; return 1; }
}

rowferry() {
    # shellcheck disable=SC2046
    "$benchcopy" "$host" "$port" "$user" bench_src bench_dst $(tables) >/dev/null
}

case $tool in
    tables) tables ;;
    pipe) pipe ;;
    pgloader) pgloader_run ;;
    rowferry) rowferry ;;
    *) echo "unknown tool $tool" >&2; exit 2 ;;
esac
