#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and runs real copies:
# installs the packages, builds Rowferry, starts a private PostgreSQL cluster
# with a sample shop database, and copies from it into a second database with
# a "Table To Table" and a "Query To Table" session run from the command line.
# The cluster keeps running afterwards so you can look; the script prints how
# to reach it and how to stop it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${ROWFERRY_TRY_DIR:-/tmp/rowferry-try}

bash "$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
bin=${BUILD_DIR:-$root/build}/rowferry

mkdir -p "$work"
chmod 755 "$work"
"$root/scripts/pgcluster.sh" stop "$work/pg" || true
"$root/scripts/pgcluster.sh" start "$work/pg"
source "$work/pg/env"

sql() { PGPASSWORD=$ROWFERRY_TEST_PGPASSWORD psql -q -v ON_ERROR_STOP=1 -h 127.0.0.1 \
          -p "$ROWFERRY_TEST_PGPORT" -U "$ROWFERRY_TEST_PGUSER" "$@"; }

echo "== sample data"
sql -d postgres -c "DROP DATABASE IF EXISTS shop_source" -c "DROP DATABASE IF EXISTS shop_target"
sql -d postgres -c "CREATE DATABASE shop_source" -c "CREATE DATABASE shop_target"
sql -d shop_source -f "$root/scripts/sample/source.sql" >/dev/null
sql -d shop_target -f "$root/scripts/sample/target.sql"

# A logon section for the private cluster, without a password.
logon() { bash "$root/scripts/logon-section.sh" "$1" "$ROWFERRY_TEST_PGSOCKET" "$ROWFERRY_TEST_PGPORT" "$ROWFERRY_TEST_PGUSER" "$2"; }

mkdir -p "$work/sessions"
{
    cat <<'INI'
[Load]
ConvertType=TableToTable
SourceType=Table
DestType=Table
SourceSchema=shop
SourceTable=customers
DestSchema=shop
DestTable=customers
LoadType=1
ErrorsToAllow=50
INI
    logon SourceDB shop_source
    logon TargetDB shop_target
} > "$work/sessions/customers.uld"
{
    cat <<'INI'
[Load]
ConvertType=QueryToTable
SourceType=Query
DestType=Table
Sql=select o.id, c.name, o.state::text, o.ordered_at, o.total{<br>}from shop.orders o join shop.customers c on c.id = o.customer_id{<br>}where o.state = 'shipped'
DestSchema=shop
DestTable=shipped_orders
LoadType=1
ErrorsToAllow=50
INI
    logon SourceDB shop_source
    logon TargetDB shop_target
} > "$work/sessions/shipped.ulq"

echo "== Table To Table"
status=0
"$bin" session="$work/sessions/customers.uld" logfile="$work/run.log" || status=$?
echo "== Query To Table"
"$bin" session="$work/sessions/shipped.ulq" logfile="$work/run.log" || status=$?

echo "== target now holds"
sql -d shop_target -c "SELECT 'customers' AS table, count(*) FROM shop.customers
                       UNION ALL SELECT 'shipped_orders', count(*) FROM shop.shipped_orders"
echo "Sessions: $work/sessions   Log: $work/run.log"
echo "Stop the cluster with: $root/scripts/pgcluster.sh stop $work/pg"
exit $status
