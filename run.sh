#!/usr/bin/env bash
# Installs what is missing, builds, starts the embedded reference database
# (created with demo data on first use, kept in data/) and opens the console.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

scripts/install-deps.sh console
scripts/build.sh
# The pictures' file server; the console runs without it, only uploads fail.
if scripts/file-server.sh start "$root/data/files"; then
    eval "$(scripts/file-server.sh env "$root/data/files")"
else
    echo "Continuing without the picture file server." >&2
fi
scripts/reference-db.sh "$root/data"
eval "$(scripts/pg-cluster.sh env "$root/data/pg")"
if [[ -n "${TOLVANE_FILE_SERVER_HOST:-}" ]]; then
    # The demo pictures and banners, drawn once, so that every address opens.
    psql -XtAq -d tolvane -c "SELECT image_file FROM menus WHERE image_file <> ''
                              UNION SELECT image_file FROM events WHERE image_file <> ''" |
        /usr/bin/python3 scripts/demo-pictures.py "$root/data/files/root/RavuROV"
fi

cat <<MSG

Tolvane reference database: $PGHOST (database tolvane)
Demo operator: 아이디 demo / 비밀번호 demo1234
Settings file: $root/data/Tolvane.ini
Stop the database later with: scripts/pg-cluster.sh stop data/pg
MSG
if [[ -n "${TOLVANE_FILE_SERVER_HOST:-}" ]]; then
    cat <<MSG
Picture file server: ftp://$TOLVANE_FILE_SERVER_HOST/ (upload), $TOLVANE_IMAGE_BASE_URL (browse)
Stop it later with: scripts/file-server.sh stop data/files
MSG
fi
echo

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    cat <<MSG
No display is available. Run the console under a virtual X server instead:
    xvfb-run -a -s "-screen 0 1600x900x24" ./run.sh
(xvfb is installed by this script.)
MSG
    exit 1
fi
exec "$root/build/tolvane" --settings "$root/data/Tolvane.ini"
