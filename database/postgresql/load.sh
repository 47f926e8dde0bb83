#!/usr/bin/env bash
# Loads the reference database (schema, procedures, demo data) into the empty
# database that PGHOST, PGPORT, PGUSER and PGDATABASE name.
#   database/postgresql/load.sh [--no-demo | --procedures]
# --procedures loads the procedures alone, again: they replace themselves, so
# a database made by an earlier version gets the current ones.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
parts=(schema procedures demo)
case "${1:-}" in
--no-demo) parts=(schema procedures) ;;
--procedures) parts=(procedures) ;;
esac
files=()
for part in "${parts[@]}"; do
    while IFS= read -r file; do files+=("$file"); done < <(find "$here/$part" -name '*.sql' | LC_ALL=C sort)
done
args=(-X -q -v ON_ERROR_STOP=1 --single-transaction)
for file in "${files[@]}"; do args+=(-f "$file"); done
PGOPTIONS="${PGOPTIONS:-} -c client_min_messages=warning" psql "${args[@]}"
