#!/usr/bin/env bash
# Renders the main window on each tab and every dialog, from the demo
# database, to PNG files on Qt's offscreen platform.
#   scripts/screenshots.sh [FOLDER]     (default: screenshots/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(mkdir -p "${1:-$root/screenshots}" && cd "${1:-$root/screenshots}" && pwd)"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen

"$root/scripts/install-deps.sh" console
"$root/scripts/build.sh"
build="${TOLVANE_BUILD_DIR:-$root/build}"
# In the temporary folder: $TMPDIR, else /tmp.
work="$(mktemp -d --tmpdir tolvane-shots-XXXXXX)"
chmod 755 "$work"
trap '"$root/scripts/pg-cluster.sh" stop "$work/pg" || true
      "$root/scripts/file-server.sh" stop "$work/files" || true; rm -rf "$work"' EXIT
# The demo pictures on a file server of its own (free ports), so the banner
# pane has something to show.
TOLVANE_FTP_PORT=0 TOLVANE_HTTP_PORT=0 "$root/scripts/file-server.sh" start "$work/files" >/dev/null
eval "$("$root/scripts/file-server.sh" env "$work/files")"
TOLVANE_PG_FSYNC=off "$root/scripts/reference-db.sh" "$work" >/dev/null
eval "$("$root/scripts/pg-cluster.sh" env "$work/pg")"
psql -XtAq -d tolvane -c "SELECT image_file FROM menus WHERE image_file <> ''
                          UNION SELECT image_file FROM events WHERE image_file <> ''" |
    /usr/bin/python3 "$root/scripts/demo-pictures.py" "$work/files/root/RavuROV"
"$build/tests/tolvane_screenshots" "$work/Tolvane.ini" "$out"
