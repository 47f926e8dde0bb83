#!/usr/bin/env bash
# Loads the reference database (tables, procedures, demo data) into the empty
# database that PGHOST, PGPORT, PGUSER and PGDATABASE name, through the
# database command (database/tolvane-db). The consoles' role is
# TOLVANE_CONSOLES_ROLE, "tolvane" unless set.
#   database/postgresql/load.sh [--no-demo | --procedures]
# --procedures upgrades a database made earlier instead: the migrations it
# lacks, and the procedures again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
database="${PGDATABASE:?PGDATABASE names the database}"
consoles="${TOLVANE_CONSOLES_ROLE:-tolvane}"
case "${1:-}" in
--no-demo | --procedures) exec "$here/../tolvane-db" upgrade --consoles "$consoles" "$database" >/dev/null ;;
*) exec "$here/../tolvane-db" upgrade --consoles "$consoles" --demo "$database" >/dev/null ;;
esac
