#!/usr/bin/env bash
# A private PostgreSQL cluster in a folder, reachable only through a unix
# socket inside that folder (no TCP port is opened).
#
#   scripts/pg-cluster.sh init  DIR   create the cluster when DIR holds none
#   scripts/pg-cluster.sh start DIR   start it (init first when needed)
#   scripts/pg-cluster.sh stop  DIR   stop it
#   scripts/pg-cluster.sh env   DIR   print PGHOST/PGPORT exports for it
#
# Streaming replication between two such clusters:
#
#   scripts/pg-cluster.sh replica DIR PRIMARY_DIR [NAME]
#       make DIR a hot standby of the running cluster in PRIMARY_DIR (a base
#       backup streaming from it), start it, and make it the primary's
#       synchronous standby under the application name NAME (default
#       "standby"): the primary acknowledges a commit once the standby has
#       it. The standby keeps the primary's port unless TOLVANE_PG_PORT says
#       otherwise.
#   scripts/pg-cluster.sh promote DIR   make the standby in DIR a primary
#   scripts/pg-cluster.sh kill DIR      stop it at once, as a crash would
#                                       (immediate shutdown, no checkpoint)
#
# A data folder made elsewhere (a restore from a backup):
#
#   scripts/pg-cluster.sh prepare DIR   make DIR a folder the server's user
#                                       may write DIR/data into
#   scripts/pg-cluster.sh adopt DIR     make the cluster in DIR/data this
#                                       folder's own (its socket and port,
#                                       after those of the cluster it was
#                                       copied from), then start it
#
# As root the server runs as the postgres user, which owns DIR (initdb
# refuses root); as any other user it runs as that user.
set -euo pipefail

usage="usage: pg-cluster.sh init|start|stop|env|promote|kill|prepare|adopt DIR, replica DIR PRIMARY_DIR [NAME]"
command="${1:?$usage}"
dir="${2:?$usage}"
port="${TOLVANE_PG_PORT:-5432}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[[ -n "$bin" ]] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
    if [[ $EUID -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

mkdir -p "$dir"
dir="$(cd "$dir" && pwd -P)"
data="$dir/data"
socket="$dir/socket"
log="$dir/server.log"

prepare_folder() {
    mkdir -p "$socket"
    if [[ $EUID -eq 0 ]]; then
        chown postgres:postgres "$dir" "$socket"
        if ! runuser -u postgres -- test -x "$dir"; then
            echo "The postgres user cannot reach $dir; put it below a folder others may enter." >&2
            exit 1
        fi
    fi
    chmod 700 "$socket"
}

# The settings that make the cluster this folder's own; a base backup
# carries its primary's, and the last line of a setting wins.
write_local_settings() {
    cat >>"$data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$socket'
unix_socket_permissions = 0700
port = $port
fsync = ${TOLVANE_PG_FSYNC:-on}
timezone = 'Asia/Seoul'
CONF
}

init() {
    [[ -f "$data/PG_VERSION" ]] && return 0
    prepare_folder
    as_owner "$bin/initdb" -D "$data" -U postgres --auth-local=trust --auth-host=reject \
        -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    write_local_settings
}

# PGHOST/PGPORT of the running cluster in folder $1.
primary_socket() {
    local folder
    folder="$(cd "$1" && pwd -P)"
    primary_port="$(sed -n "s/^port = \([0-9]*\)$/\1/p" "$folder/data/postgresql.conf" | tail -n 1)"
    primary_host="$folder/socket"
}

replica() {
    local primary="${1:?$usage}" name="${2:-standby}"
    [[ "$name" =~ ^[a-z_][a-z0-9_]*$ ]] || { echo "invalid standby name: $name" >&2; exit 2; }
    primary_socket "$primary"
    [[ -n "${TOLVANE_PG_PORT:-}" ]] || port="$primary_port"
    if [[ ! -f "$data/PG_VERSION" ]]; then
        prepare_folder
        # -R writes the standby's primary_conninfo and standby.signal; the
        # application name is what the primary's synchronous_standby_names
        # refers to.
        as_owner "$bin/pg_basebackup" -D "$data" -R -X stream -c fast -U postgres \
            -d "host=$primary_host port=$primary_port application_name=$name"
        write_local_settings
    fi
    running || as_owner "$bin/pg_ctl" -D "$data" -l "$log" -w -t 30 start >/dev/null
    # Made after the base backup, so that the standby, once promoted, does
    # not wait for a standby of its own.
    PGHOST="$primary_host" PGPORT="$primary_port" as_owner psql -Xq \
        -U postgres -d postgres -v ON_ERROR_STOP=1 \
        -c "ALTER SYSTEM SET synchronous_standby_names = '$name'" \
        -c "ALTER SYSTEM SET synchronous_commit = 'on'" -c "SELECT pg_reload_conf()" >/dev/null
    # Ready once the primary streams to it as its synchronous standby.
    for _ in $(seq 1 150); do
        state="$(PGHOST="$primary_host" PGPORT="$primary_port" as_owner psql -XAtq -U postgres \
            -d postgres -c "SELECT sync_state FROM pg_stat_replication WHERE application_name = '$name'")"
        [[ "$state" == "sync" ]] && return 0
        sleep 0.1
    done
    echo "the standby in $dir did not become the synchronous standby of $primary" >&2
    exit 1
}

running() {
    as_owner "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1
}

case "$command" in
init) init ;;
start)
    init
    if ! running; then
        as_owner "$bin/pg_ctl" -D "$data" -l "$log" -w -t 30 start >/dev/null
    fi
    ;;
stop)
    if [[ -f "$data/PG_VERSION" ]] && running; then
        as_owner "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null
    fi
    ;;
env)
    echo "export PGHOST='$socket' PGPORT='$port' PGUSER=postgres"
    ;;
replica) replica "${3:-}" "${4:-}" ;;
promote)
    as_owner "$bin/pg_ctl" -D "$data" -w -t 30 promote >/dev/null
    ;;
prepare) prepare_folder ;;
adopt)
    [[ -f "$data/PG_VERSION" ]] || { echo "no cluster in $data" >&2; exit 1; }
    prepare_folder
    write_local_settings
    if ! running && ! as_owner "$bin/pg_ctl" -D "$data" -l "$log" -w -t 60 start >/dev/null; then
        tail -n 20 "$log" >&2
        exit 1
    fi
    ;;
kill)
    if [[ -f "$data/PG_VERSION" ]] && running; then
        as_owner "$bin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null
    fi
    ;;
*)
    echo "unknown command: $command" >&2
    exit 2
    ;;
esac
