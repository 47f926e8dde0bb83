#!/usr/bin/env bash
# Builds the console (into build/, or $TOLVANE_BUILD_DIR) and makes its
# Debian packages there: tolvane_<version>_<arch>.deb (the console) and
# tolvane-database_<version>_all.deb (the database command and its files).
# Extra arguments go to cmake's configure step, as with scripts/build.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVANE_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh" console package
TOLVANE_BUILD_DIR="$build" "$root/scripts/build.sh" "$@"
(cd "$build" && cpack -G DEB >/dev/null)
ls -t "$build"/tolvane_*.deb | head -n 1
ls -t "$build"/tolvane-database_*.deb | head -n 1
