#!/usr/bin/env bash
# Fails when a Windows program imports an ANSI ("…A") ODBC function: the
# console passes texts as UTF-16 through the wide functions, and Wine's
# odbc32 stops the program at every ANSI one.
#   check-odbc-imports.sh <program.exe>
set -euo pipefail
ansi="$(x86_64-w64-mingw32-objdump -p "$1" | awk '
    /DLL Name:/ { inside = (tolower($3) == "odbc32.dll"); next }
    inside && $NF ~ /^SQL[A-Za-z]*A$/ { print $NF }')"
if [[ -n "$ansi" ]]; then
    echo "$(basename "$1") calls ANSI ODBC functions; use the wide (…W) ones:" $ansi >&2
    exit 1
fi
