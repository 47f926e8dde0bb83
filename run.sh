#!/usr/bin/env bash
# Installs what is missing, builds, starts the embedded reference database
# (created with demo data on first use, kept in data/) and opens the console.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

scripts/install-deps.sh
scripts/build.sh
scripts/reference-db.sh "$root/data"
eval "$(scripts/pg-cluster.sh env "$root/data/pg")"

cat <<MSG

Tolvane reference database: $PGHOST (database tolvane)
Demo operator: 아이디 demo / 비밀번호 demo1234
Settings file: $root/data/Tolvane.ini
Stop the database later with: scripts/pg-cluster.sh stop data/pg

MSG

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    cat <<MSG
No display is available. Run the console under a virtual X server instead:
    xvfb-run -a -s "-screen 0 1600x900x24" ./run.sh
(xvfb is installed by this script.)
MSG
    exit 1
fi
exec "$root/build/tolvane" --settings "$root/data/Tolvane.ini"
