#!/usr/bin/env bash
# Installs what is missing, builds, starts the services the tests need on
# this machine (a private PostgreSQL cluster on a unix socket), runs every
# test through ctest on Qt's offscreen platform, and stops what it started.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=offscreen

scripts/install-deps.sh console tests
# TOLVANE_BUILD_DIR names another build folder; TOLVANE_CMAKE_ARGS adds
# configure options there (the sanitizer run: -DTOLVANE_SANITIZE=ON). The
# build is the run command's (scripts/build.sh makes both with warnings as
# errors): after ./run.sh nothing is built again.
build="${TOLVANE_BUILD_DIR:-$root/build}"
# shellcheck disable=SC2086
scripts/build.sh -DTOLVANE_WERROR=ON ${TOLVANE_CMAKE_ARGS:-}

# The run's cluster and files go in the temporary folder ($TMPDIR, else
# /tmp), as do the test programs' own (Qt's temporary folder is TMPDIR's).
work="$(mktemp -d --tmpdir tolvane-test-XXXXXX)"
# The server's socket path must fit a unix socket address (107 bytes).
if [[ ${#work} -gt 70 ]]; then
    echo "The temporary folder's path is too long for the database's socket: $work" >&2
    echo "Set TMPDIR to a shorter folder." >&2
    rm -rf "$work"
    exit 1
fi
chmod 755 "$work"
cleanup() {
    "$root/scripts/pg-cluster.sh" stop "$work/pg" || true
    rm -rf "$work"
}
trap cleanup EXIT

# One cluster for the run; each test program copies its own database from
# the template loaded here.
TOLVANE_PG_FSYNC=off scripts/pg-cluster.sh start "$work/pg"
eval "$(scripts/pg-cluster.sh env "$work/pg")"
# The two roles of a service's database, the owner of everything and the
# consoles' group role that may only run the console's procedures, and one
# workstation's login, a member of the group.
psql -Xq -d postgres -c "CREATE ROLE tolvane_owner LOGIN" -c "CREATE ROLE tolvane_consoles NOLOGIN" \
    -c "CREATE ROLE tolvane LOGIN IN ROLE tolvane_consoles"
database/tolvane-db create --owner tolvane_owner --consoles tolvane_consoles --demo tolvane_template >/dev/null
# As the test kit's own databases (tests/support/PgCluster.h): one operator on
# many connections, failed logins counted by identifier only.
psql -Xq -v ON_ERROR_STOP=1 -d tolvane_template -c "INSERT INTO console_settings (key, value)
    VALUES ('logins_per_operator', '0'), ('workstation_failures_per_minute', '1000000')"
export TOLVANE_TEST_PGHOST="$PGHOST"

cd "$build"
ctest --output-on-failure --parallel 2 "$@"
