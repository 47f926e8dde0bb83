#!/usr/bin/env bash
# Lays out the Windows program's folder: the program, every DLL it and its
# Qt plugins load (found by reading their import tables), Qt's plugins and
# Korean translations, and qt.conf.
#   stage.sh <tolvane.exe> <windows prefix> <folder>
set -euo pipefail
exe="$1"
prefix="$2"
stage="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
gcc_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
search=("$prefix/bin" "$prefix/lib" /usr/x86_64-w64-mingw32/lib "$gcc_dir")

rm -rf "$stage"
mkdir -p "$stage/plugins" "$stage/translations"
cp "$exe" "$stage/"
cp "$here/qt.conf" "$stage/"
# The plugins Qt loads for a Widgets window on Windows: the platform, the
# native style, the picture formats and the TLS backend (Schannel).
for plugin in platforms/qwindows styles/qwindowsvistastyle tls/qschannelbackend \
    tls/qcertonlybackend; do
    mkdir -p "$stage/plugins/$(dirname "$plugin")"
    cp "$prefix/plugins/$plugin.dll" "$stage/plugins/$plugin.dll"
done
mkdir -p "$stage/plugins/imageformats"
cp "$prefix"/plugins/imageformats/*.dll "$stage/plugins/imageformats/"
cp "$prefix"/translations/qt_ko.qm "$prefix"/translations/qtbase_ko.qm "$stage/translations/"

# Every DLL named in an import table that one of the search folders holds;
# the rest are Windows' own.
declare -A copied
queue=("$stage/$(basename "$exe")")
while IFS= read -r -d '' plugin; do queue+=("$plugin"); done < <(find "$stage/plugins" -name '*.dll' -print0)
while [[ ${#queue[@]} -gt 0 ]]; do
    file="${queue[0]}"
    queue=("${queue[@]:1}")
    while read -r dll; do
        lower="${dll,,}"
        [[ -n "${copied[$lower]:-}" ]] && continue
        copied[$lower]=1
        for folder in "${search[@]}"; do
            found="$(find "$folder" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)"
            if [[ -n "$found" ]]; then
                cp "$found" "$stage/"
                queue+=("$stage/$(basename "$found")")
                break
            fi
        done
    done < <(x86_64-w64-mingw32-objdump -p "$file" | awk '/DLL Name:/ { print $3 }')
done

# What is shipped carries no symbols (libstdc++ alone is 24 MB with them).
find "$stage" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
