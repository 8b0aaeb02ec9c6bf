#!/usr/bin/env bash
# Copy benchmark: Rowferry's sessions against the psql COPY pipe and pgloader.
# Installs what it needs (Debian), builds Rowferry with its bench helpers, starts
# a private PostgreSQL cluster (fsync off), makes the datasets in bench_src and
# copies each into bench_dst with every tool, runs alternating (each round
# starting one tool later). After every run the target must equal the source (row
# count and a sum of per-row md5), else that run counts as wrong and its time is
# not used. bench/copy.sh holds the tools, the session files and the target's
# state before each run.
#
# Settings (environment):
#   RUNS=3                   runs per tool and dataset (the median is printed)
#   DATASETS="accounts mixed many upsert"
#   TOOLS="rowferry pipe pipe-binary pgloader"   also: pump, rowferry-per-record
#                            (upsert always gets rowferry-per-record beside rowferry)
#   SCALE=10                 pgbench scale (100,000 rows of pgbench_accounts each)
#   MIXED_ROWS=1000000       rows of the mixed table
#   MANY_TABLES=50 MANY_ROWS=20000
#   UPSERT_ROWS=1000000      rows of the upsert table
#   READ_BUFFER=             config.ini [DBRead] ReadBuffer for the sessions
#                            (empty: the program's default)
#   ROWFERRY_BENCH_DIR=/tmp/rowferry-bench   cluster, sessions, logs and results
#   KEEP_CLUSTER=1           leave the cluster running at the end
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${ROWFERRY_BENCH_DIR:-/tmp/rowferry-bench}
runs=${RUNS:-3}
datasets=${DATASETS:-accounts mixed many upsert}
tools=${TOOLS:-rowferry pipe pipe-binary pgloader}
scale=${SCALE:-10}
mixed_rows=${MIXED_ROWS:-1000000}
many_tables=${MANY_TABLES:-50}
many_rows=${MANY_ROWS:-20000}
upsert_rows=${UPSERT_ROWS:-1000000}
read_buffer=${READ_BUFFER:-}
build=${BUILD_DIR:-$root/build-bench}

echo "== packages"
bash "$root/scripts/install-deps.sh" pgloader time postgresql-contrib

echo "== build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROWFERRY_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target rowferry rowferry_benchcopy
benchcopy=$build/bench/rowferry_benchcopy
rowferry=$build/rowferry

echo "== cluster"
mkdir -p "$work"
chmod 755 "$work"
"$root/scripts/pgcluster.sh" stop "$work/pg" || true
"$root/scripts/pgcluster.sh" start "$work/pg"
source "$work/pg/env"
[ -n "${KEEP_CLUSTER:-}" ] || trap '"$root/scripts/pgcluster.sh" stop "$work/pg"' EXIT
host=$ROWFERRY_TEST_PGSOCKET
port=$ROWFERRY_TEST_PGPORT
user=$ROWFERRY_TEST_PGUSER
export PGPASSWORD=$ROWFERRY_TEST_PGPASSWORD

sql() { psql -X -q -v ON_ERROR_STOP=1 -h "$host" -p "$port" -U "$user" "$@"; }

echo "== datasets"
sql -d postgres -c "DROP DATABASE IF EXISTS bench_src" -c "DROP DATABASE IF EXISTS bench_dst" \
    -c "CREATE DATABASE bench_src" -c "CREATE DATABASE bench_dst"
pgbench -q -i -s "$scale" -h "$host" -p "$port" -U "$user" bench_src 2>&1 | tail -n 1
sql -d bench_src -v rows="$mixed_rows" -v tables="$many_tables" -v many_rows="$many_rows" \
    -v upsert_rows="$upsert_rows" -f "$root/bench/datasets.sql"
sql -d bench_src -c "VACUUM ANALYZE"
pg_dump -s --no-owner -h "$host" -p "$port" -U "$user" bench_src | sql -d bench_dst >/dev/null

export host port user work benchcopy rowferry many_tables upsert_rows
tables_of() { bash "$root/bench/copy.sh" tables "$1"; }

# The sessions' application data folders: config.ini picks the write road.
write_config() {
    mkdir -p "$work/appdata/$1/Rowferry"
    {
        printf '[DBWrite]\nUseCopy=%s\n' "$2"
        [ -z "$read_buffer" ] || printf '[DBRead]\nReadBuffer=%s\n' "$read_buffer"
    } > "$work/appdata/$1/Rowferry/config.ini"
}
write_config copy 1
write_config per-record 0
rm -rf "$work/logs"
for dataset in $datasets; do bash "$root/bench/copy.sh" session "$dataset"; done

# Upsert is measured against the per-record road.
tools_of() {
    local list=" $tools "
    [ "$1" != upsert ] || [[ $list == *" rowferry-per-record "* ]] || list="$list rowferry-per-record"
    echo $list
}

# Row count and the sum of every row's md5 (as 64-bit numbers): equal for equal
# contents whatever the row order.
fingerprint() {
    local db=$1 dataset=$2 t
    for t in $(tables_of "$dataset"); do
        sql -d "$db" -At -c "SELECT count(*) || ' ' ||
            coalesce(sum(('x' || substr(md5(r::text), 1, 16))::bit(64)::bigint::numeric), 0)
            FROM public.$t r"
    done | md5sum | cut -d' ' -f1
}

rows_of() {
    local total=0 t
    for t in $(tables_of "$1"); do
        total=$((total + $(sql -d bench_src -At -c "SELECT count(*) FROM public.$t")))
    done
    echo "$total"
}

# Each run starts one tool later, so that no tool always follows the slowest one.
rotated() {
    local run=$1 k
    shift
    local list=("$@")
    k=$(((run - 1) % ${#list[@]}))
    echo "${list[@]:k}" "${list[@]:0:k}"
}

results=$work/results.tsv
: > "$results"
: > "$work/rows"
for dataset in $datasets; do
    rows=$(rows_of "$dataset")
    want=$(fingerprint bench_src "$dataset")
    echo "== $dataset: $rows rows"
    for run in $(seq 1 "$runs"); do
        for tool in $(rotated "$run" $(tools_of "$dataset")); do
            fits=0
            bash "$root/bench/copy.sh" fits "$tool" "$dataset" || fits=$?
            [ $fits != 2 ] || exit 2
            if [ $fits != 0 ]; then
                printf '%s\t%s\t%s\t-\t-\tskipped\n' "$dataset" "$tool" "$run" >>"$results"
                printf '  run %s %-19s       -                not for %s\n' "$run" "$tool" "$dataset"
                continue
            fi
            bash "$root/bench/copy.sh" reset "$dataset"
            start=$(date +%s.%N)
            status=ok
            /usr/bin/time -f '%M' -o "$work/mem" bash "$root/bench/copy.sh" "$tool" "$dataset" ||
                status=failed
            end=$(date +%s.%N)
            seconds=$(echo "$end - $start" | bc)
            mem=$(tail -n 1 "$work/mem")
            if [ $status = ok ] && [ "$(fingerprint bench_dst "$dataset")" != "$want" ]; then
                status=wrong
            fi
            printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$dataset" "$tool" "$run" "$seconds" "$mem" "$status" >>"$results"
            printf '  run %s %-19s %7.2f s %7s kB  %s\n' "$run" "$tool" "$seconds" "$mem" "$status"
        done
    done
    echo "$dataset $rows" >>"$work/rows"
done

echo
echo "== medians of $runs runs ($(nproc) cores, $(sql -d postgres -At -c 'SHOW server_version'))"
awk -F'\t' -v rowsfile="$work/rows" '
    BEGIN { while ((getline line < rowsfile) > 0) { split(line, p, " "); rows[p[1]] = p[2] } }
    function median(list,   n, a, i, j, t) {
        n = split(list, a, " ")
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j-1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j-1]; a[j-1] = t }
        return n % 2 ? a[(n+1)/2] : (a[n/2] + a[n/2+1]) / 2
    }
    function ratio(base, m) { return base == "" ? "-" : sprintf("%.2f", base / m) }
    {
        key = $1 SUBSEP $2
        if (!(key in seen)) { seen[key] = 1; order[++count] = key }
        if ($6 == "ok") times[key] = times[key] " " $4
        else if ($6 == "skipped") skipped[key] = 1
        else bad[key] = bad[key] " " $6
        if ($5 + 0 > mem[key] + 0) mem[key] = $5
    }
    END {
        for (i = 1; i <= count; i++) {
            split(order[i], k, SUBSEP)
            if (times[order[i]] != "") med[order[i]] = median(substr(times[order[i]], 2))
        }
        printf "| dataset | tool | median s | rows/s | vs pipe | vs per-record | peak client MB | note |\n"
        printf "|---|---|---|---|---|---|---|---|\n"
        for (i = 1; i <= count; i++) {
            split(order[i], k, SUBSEP)
            if (skipped[order[i]]) { printf "| %s | %s | - | - | - | - | - | not for this dataset |\n", k[1], k[2]; continue }
            m = med[order[i]]
            note = bad[order[i]] == "" ? "" : "runs not counted:" bad[order[i]]
            if (m == "") { printf "| %s | %s | - | - | - | - | %.0f | %s |\n", k[1], k[2], mem[order[i]] / 1024, note; continue }
            printf "| %s | %s | %.2f | %.0f | %s | %s | %.0f | %s |\n", k[1], k[2], m, rows[k[1]] / m,
                ratio(med[k[1] SUBSEP "pipe"], m), ratio(med[k[1] SUBSEP "rowferry-per-record"], m),
                mem[order[i]] / 1024, note
        }
    }' "$results" | tee "$work/results.md"
echo "(vs pipe, vs per-record: that tool's time divided by this one's, above 1 is faster)"
