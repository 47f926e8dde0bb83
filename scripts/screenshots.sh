#!/usr/bin/env bash
# Renders the main window on each tab and every dialog, from the demo
# database, to PNG files on Qt's offscreen platform.
#   scripts/screenshots.sh [FOLDER]     (default: screenshots/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(mkdir -p "${1:-$root/screenshots}" && cd "${1:-$root/screenshots}" && pwd)"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
work="$(mktemp -d /tmp/tolvane-shots-XXXXXX)"
chmod 755 "$work"
trap '"$root/scripts/pg-cluster.sh" stop "$work/pg" || true; rm -rf "$work"' EXIT
TOLVANE_PG_FSYNC=off "$root/scripts/reference-db.sh" "$work" >/dev/null
"$root/build/tests/tolvane_screenshots" "$work/Tolvane.ini" "$out"
