#!/usr/bin/env bash
# Makes sure the embedded reference database runs in DIR/pg, creating the
# cluster, the roles and the database "tolvane" with demo data on first use
# and upgrading it afterwards (database/tolvane-db), and writes
# DIR/Tolvane.ini for the console when it is missing. As a service's
# database: "tolvane_owner" owns everything and logs in nowhere; the
# consoles' group "tolvane_consoles" may only run the console's procedures,
# and this machine's console logs in as "tolvane", a workstation's login in
# that group.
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

for role in "tolvane_owner NOLOGIN" "tolvane_consoles NOLOGIN" "tolvane LOGIN CONNECTION LIMIT 8"; do
    if [[ "$(psql -XtAq -d postgres -c "SELECT 1 FROM pg_roles WHERE rolname = '${role%% *}'")" != 1 ]]; then
        psql -Xq -d postgres -c "CREATE ROLE $role"
    fi
done
# A checkout from before the workstations' logins let every console log in
# as the consoles' role itself: it becomes this machine's workstation login.
psql -Xq -d postgres -c "GRANT tolvane_consoles TO tolvane" 2>/dev/null
# Made once with demo data, then upgraded like any service's database: the
# migrations it lacks, and this checkout's procedures.
exists="$(psql -XtAq -d postgres -c "SELECT 1 FROM pg_database WHERE datname = 'tolvane'")"
if [[ "$exists" == 1 &&
    "$(psql -XtAq -d tolvane -c "SELECT to_regclass('schema_migrations') IS NULL")" == t ]]; then
    # Made by a checkout from before the migrations, with tables this one
    # cannot tell: the demo's own data, made again this once.
    echo "The demo database predates recorded migrations: making it again with demo data…"
    dropdb --force tolvane
    exists=0
fi
if [[ "$exists" != 1 ]]; then
    echo "Loading the reference database with demo data…"
    "$root/database/tolvane-db" create --owner tolvane_owner --consoles tolvane_consoles --demo tolvane
else
    if [[ "$(psql -XtAq -d postgres -c "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = 'tolvane'")" == tolvane ]]; then
        # Made when the console logged in as the owner: everything goes to
        # the owner's role, the console keeps only its procedures.
        echo "Giving the reference database to its own owner, tolvane_owner…"
        psql -Xq -d tolvane -v ON_ERROR_STOP=1 -c "REASSIGN OWNED BY tolvane TO tolvane_owner"
    fi
    "$root/database/tolvane-db" upgrade --consoles tolvane_consoles tolvane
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
