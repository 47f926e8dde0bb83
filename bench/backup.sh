#!/usr/bin/env bash
# A full pgBackRest backup of the reference database grown to CUSTOMERS
# customers and SHOPS shops (large/customers.sql, large/shops.sql), and its
# restore into a new data folder, with the settings of the package's example
# repository (zstd level 3, AES-256, two processes):
#   bench/backup.sh [CUSTOMERS [SHOPS]]     default: 1000000 1000000
# Prints the database's size, the backup's time and size in the repository,
# the restore's time (pgbackrest restore) and the time until the restored
# server has replayed its WAL and takes writes. Its private cluster, with
# archiving on, is TOLVANE_BENCH_DIR (default build-bench/backupdb); the
# repository and the restored copy are made there and removed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVANE_BENCH_BUILD:-$root/build-bench}"
customers="${1:-1000000}"
shops="${2:-1000000}"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

dir="${TOLVANE_BENCH_DIR:-$build/backupdb}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd -P)"
chmod 755 "$dir"
cluster="$root/scripts/pg-cluster.sh"
# pgBackRest runs as the cluster's user, as the server does.
seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }
as_cluster_user() {
    if [[ $EUID -eq 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

rm -rf "$dir/repo" "$dir/restored"
mkdir -p "$dir/repo" "$dir/log" "$dir/lock"
config="$dir/pgbackrest.conf"
cat >"$config" <<CONF
[global]
repo1-path=$dir/repo
repo1-retention-full=1
repo1-cipher-type=aes-256-cbc
repo1-cipher-pass=$(openssl rand -base64 48)
compress-type=zst
compress-level=3
process-max=2
start-fast=y
log-path=$dir/log
lock-path=$dir/lock
log-level-console=warn
[bench]
pg1-path=$dir/pg/data
pg1-socket-path=$dir/pg/socket
CONF
chmod 600 "$config"
[[ $EUID -ne 0 ]] || chown -R postgres: "$dir/repo" "$dir/log" "$dir/lock" "$config"

TOLVANE_PG_FSYNC=off "$cluster" start "$dir/pg"
eval "$("$cluster" env "$dir/pg")"
for role in tolvane_owner tolvane; do
    if [[ "$(psql -XtAq -d postgres -c "SELECT 1 FROM pg_roles WHERE rolname = '$role'")" != 1 ]]; then
        psql -Xq -d postgres -c "CREATE ROLE $role LOGIN"
    fi
done
db=tolvane_backup
echo "Making the database ($customers customers, $shops shops) in $dir…" >&2
dropdb --if-exists --force "$db"
"$root/database/tolvane-db" create --owner tolvane_owner --consoles tolvane --demo "$db" >/dev/null
started=$SECONDS
PGUSER=tolvane_owner psql -Xq -d "$db" -v ON_ERROR_STOP=1 -v shops="$shops" \
    -f "$root/database/postgresql/large/shops.sql" >/dev/null
PGUSER=tolvane_owner psql -Xq -d "$db" -v ON_ERROR_STOP=1 -v customers="$customers" \
    -f "$root/database/postgresql/large/customers.sql" >/dev/null
psql -Xq -d "$db" -c "VACUUM ANALYZE" >/dev/null
echo "Loaded in $((SECONDS - started)) s." >&2

# Archiving on, as the example's postgresql-archiving.conf has it.
psql -Xq -d postgres -c "ALTER SYSTEM SET archive_mode = 'on'"
psql -Xq -d postgres -c "ALTER SYSTEM SET archive_command = 'pgbackrest --config=$config --stanza=bench archive-push %p'"
psql -Xq -d postgres -c "ALTER SYSTEM SET archive_timeout = 60"
"$cluster" stop "$dir/pg"
TOLVANE_PG_FSYNC=off "$cluster" start "$dir/pg"
as_cluster_user pgbackrest --config="$config" --stanza=bench stanza-create

cluster_size="$(psql -XtAq -d postgres -c "SELECT sum(pg_database_size(datname)) FROM pg_database")"
database_size="$(psql -XtAq -d postgres -c "SELECT pg_database_size('$db')")"
started=$(date +%s.%N)
as_cluster_user pgbackrest --config="$config" --stanza=bench --type=full backup
backup_seconds="$(seconds_since "$started")"
info="$(as_cluster_user pgbackrest --config="$config" --stanza=bench --output=json info)"
repository_size="$(jq '.[0].backup[-1].info.repository.size' <<<"$info")"
backup_size="$(jq '.[0].backup[-1].info.size' <<<"$info")"

"$cluster" prepare "$dir/restored"
started=$(date +%s.%N)
PGBACKREST_CONFIG="$config" as_cluster_user "$root/database/tolvane-db" restore --stanza bench \
    --pg-data "$dir/restored/data" --latest --no-archive >/dev/null
restore_seconds="$(seconds_since "$started")"
TOLVANE_PG_PORT=5433 "$cluster" adopt "$dir/restored"
until [[ "$(PGHOST="$dir/restored/socket" PGPORT=5433 psql -XtAq -d postgres \
    -c 'SELECT pg_is_in_recovery()' 2>/dev/null)" == f ]]; do
    sleep 0.1
done
ready_seconds="$(seconds_since "$started")"
restored_customers="$(PGHOST="$dir/restored/socket" PGPORT=5433 psql -XtAq -d "$db" \
    -c 'SELECT count(*) FROM customers')"
"$cluster" stop "$dir/restored"

mb() { echo "$(($1 / 1048576)) MB"; }
printf '%-44s %s\n' "customers, shops" "$customers, $shops added to the demo data (restored: $restored_customers customers)" \
    "cluster on disk (all databases)" "$(mb "$cluster_size")" \
    "the database" "$(mb "$database_size")" \
    "full backup: time" "$backup_seconds s" \
    "full backup: files read" "$(mb "$backup_size")" \
    "full backup: in the repository (zstd, AES)" "$(mb "$repository_size")" \
    "restore: pgbackrest restore" "$restore_seconds s" \
    "restore: until the server takes writes" "$ready_seconds s"
rm -rf "$dir/restored" "$dir/repo"
