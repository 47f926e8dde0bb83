#!/usr/bin/env bash
# Makes sure the embedded reference database runs in DIR/pg, creating the
# cluster, the role and database "tolvane" with demo data on first use, and
# writes DIR/Tolvane.ini for the console when it is missing.
#   scripts/reference-db.sh DIR
# With the run command's picture file server (scripts/file-server.sh env):
# TOLVANE_FILE_SERVER_HOST goes into the settings as file_server/host, and
# TOLVANE_IMAGE_BASE_URL becomes the database's image_base_url.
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
# The tables and demo data this checkout defines, as one fingerprint. A kept
# database made from other tables is the demo's own and is made again; one
# with the same tables only gets this version's procedures.
layout="$(cat "$root"/database/postgresql/schema/*.sql "$root"/database/postgresql/demo/*.sql |
    sha256sum | cut -c1-16)"
exists="$(psql -XtAq -d postgres -c "SELECT 1 FROM pg_database WHERE datname = 'tolvane'")"
if [[ "$exists" == 1 ]]; then
    kept="$(psql -XtAq -d tolvane -c "SELECT value FROM console_settings WHERE key = 'reference_layout'" 2>/dev/null || true)"
    if [[ "$kept" != "$layout" ]]; then
        echo "The reference database's tables changed: making it again with demo data…"
        dropdb --force tolvane
        exists=0
    fi
fi
if [[ "$exists" != 1 ]]; then
    echo "Loading the reference database with demo data…"
    createdb -O tolvane tolvane
    PGUSER=tolvane PGDATABASE=tolvane "$root/database/postgresql/load.sh"
    psql -Xq -d tolvane -v ON_ERROR_STOP=1 -v layout="$layout" <<'SQL'
INSERT INTO console_settings (key, value) VALUES ('reference_layout', :'layout');
SQL
else
    PGUSER=tolvane PGDATABASE=tolvane "$root/database/postgresql/load.sh" --procedures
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

# Sets file_server/host unless it names a server other than a local one.
set_file_server_host() {
    local file="$1" value="$2" updated
    updated="$(awk -v value="$value" '
        /^[ \t]*\[/ {
            if (inside && !done) { print "host=" value; done = 1 }
            inside = ($0 ~ /^[ \t]*\[file_server\][ \t]*$/)
            if (inside) seen = 1
            print; next
        }
        inside && /^[ \t]*host[ \t]*=/ {
            if ($0 ~ /=[ \t]*(127\.0\.0\.1|localhost)(:|[ \t]*$)/) print "host=" value
            else print
            done = 1; next
        }
        { print }
        END {
            if (inside && !done) print "host=" value
            else if (!seen) printf "\n[file_server]\nhost=%s\n", value
        }' "$file")"
    # Rewritten in place, so the file keeps its owner and mode.
    printf '%s\n' "$updated" >"$file"
}

if [[ -n "${TOLVANE_FILE_SERVER_HOST:-}" ]]; then
    set_file_server_host "$settings" "$TOLVANE_FILE_SERVER_HOST"
fi
if [[ -n "${TOLVANE_IMAGE_BASE_URL:-}" ]]; then
    psql -Xq -d tolvane -v ON_ERROR_STOP=1 -v url="$TOLVANE_IMAGE_BASE_URL" <<'SQL'
INSERT INTO console_settings (key, value) VALUES ('image_base_url', :'url')
ON CONFLICT (key) DO UPDATE SET value = excluded.value;
SQL
fi
