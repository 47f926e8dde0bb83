#!/usr/bin/env bash
# A private PostgreSQL cluster in a folder, reachable only through a unix
# socket inside that folder (no TCP port is opened).
#
#   scripts/pg-cluster.sh init  DIR   create the cluster when DIR holds none
#   scripts/pg-cluster.sh start DIR   start it (init first when needed)
#   scripts/pg-cluster.sh stop  DIR   stop it
#   scripts/pg-cluster.sh env   DIR   print PGHOST/PGPORT exports for it
#
# As root the server runs as the postgres user, which owns DIR (initdb
# refuses root); as any other user it runs as that user.
set -euo pipefail

command="${1:?usage: pg-cluster.sh init|start|stop|env DIR}"
dir="${2:?usage: pg-cluster.sh init|start|stop|env DIR}"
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

init() {
    [[ -f "$data/PG_VERSION" ]] && return 0
    mkdir -p "$socket"
    if [[ $EUID -eq 0 ]]; then
        chown postgres:postgres "$dir" "$socket"
        if ! runuser -u postgres -- test -x "$dir"; then
            echo "The postgres user cannot reach $dir; put it below a folder others may enter." >&2
            exit 1
        fi
    fi
    chmod 700 "$socket"
    as_owner "$bin/initdb" -D "$data" -U postgres --auth-local=trust --auth-host=reject \
        -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    cat >>"$data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$socket'
unix_socket_permissions = 0700
port = $port
fsync = ${TOLVANE_PG_FSYNC:-on}
timezone = 'Asia/Seoul'
CONF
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
*)
    echo "unknown command: $command" >&2
    exit 2
    ;;
esac
