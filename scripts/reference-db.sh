#!/usr/bin/env bash
# Makes sure the embedded reference database runs in DIR/pg, creating the
# cluster, the role and database "tolvane" with demo data on first use, and
# writes DIR/Tolvane.ini for the console when it is missing.
#   scripts/reference-db.sh DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:?usage: reference-db.sh DIR}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd -P)"

"$root/scripts/pg-cluster.sh" start "$dir/pg"
eval "$("$root/scripts/pg-cluster.sh" env "$dir/pg")"

if [[ "$(psql -XtAq -d postgres -c "SELECT 1 FROM pg_roles WHERE rolname = 'tolvane'")" != 1 ]]; then
    psql -Xq -d postgres -c "CREATE ROLE tolvane LOGIN"
fi
if [[ "$(psql -XtAq -d postgres -c "SELECT 1 FROM pg_database WHERE datname = 'tolvane'")" != 1 ]]; then
    echo "Loading the reference database with demo data…"
    createdb -O tolvane tolvane
    PGUSER=tolvane PGDATABASE=tolvane "$root/database/postgresql/load.sh"
fi

settings="$dir/Tolvane.ini"
if [[ ! -f "$settings" ]]; then
    umask 077
    cat >"$settings" <<INI
[database]
profile=postgresql
driver=PostgreSQL Unicode
server=$PGHOST
port=$PGPORT
login=tolvane
name=tolvane

[clock]
; The reference database runs on this machine: nothing to synchronise.
synchronise=false
INI
fi
