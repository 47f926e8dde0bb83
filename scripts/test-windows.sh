#!/usr/bin/env bash
# Runs the Windows build under Wine (scripts/build-windows.sh builds it,
# its dependencies from the cache when they are there):
#  1. its tests that need no database and its widget tests, on Qt's
#     offscreen platform (ctest in the Windows build folder);
#  2. one end-to-end run: the installer installs silently into a fresh Wine
#     prefix; the installed console prints the Linux build's version, then
#     starts on a virtual display with a settings file in the user's
#     application data naming the reference database (Wine's ODBC hands the
#     calls to this machine's unixODBC and PostgreSQL driver); the demo
#     operator logs in, the shop view reads its shops, and the screen is
#     kept as build-windows/windows-shop-view.png (or $TOLVANE_WINDOWS_PICTURE;
#     docs/screenshots/windows-shop-view.png is one such picture); then the
#     uninstaller takes the program and leaves the settings.
# Every Wine prefix is made for the run and removed after it: no test sees
# the profile or the settings of the person running it.
#   scripts/test-windows.sh [--unit-only | --e2e-only]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVANE_WINDOWS_BUILD_DIR:-$root/build-windows}"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 WINEDEBUG=-all WINEARCH=win64
# No prompt for Wine's .NET and HTML engines, which the console does not use.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unit=1
e2e=1
case "${1:-}" in
--unit-only) e2e=0 ;;
--e2e-only) unit=0 ;;
"") ;;
*)
    echo "usage: $0 [--unit-only | --e2e-only]" >&2
    exit 2
    ;;
esac
say() { printf '[test-windows %s] %s\n' "$(date +%T)" "$*"; }

TOLVANE_WINDOWS_BUILD_DIR="$build" "$root/scripts/build-windows.sh"

work="$(mktemp -d /tmp/tolvane-wine-XXXXXX)"
chmod 755 "$work"
prefixes=()
cleanup() {
    for prefix in "${prefixes[@]}"; do WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; done
    "$root/scripts/pg-cluster.sh" stop "$work/db/pg" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

# A fresh Wine prefix with a Korean font, without which Hangul is boxes.
new_prefix() {
    local prefix="$work/$1"
    prefixes+=("$prefix")
    WINEPREFIX="$prefix" wineboot --init >/dev/null 2>&1
    WINEPREFIX="$prefix" wineserver --wait
    cp /usr/share/fonts/truetype/nanum/NanumGothic.ttf \
        /usr/share/fonts/truetype/nanum/NanumGothicBold.ttf "$prefix/drive_c/windows/Fonts/"
    printf '%s\n' "$prefix"
}

if [[ $unit -eq 1 ]]; then
    started=$SECONDS
    prefix="$(new_prefix tests)"
    say "Wine prefix ready in $((SECONDS - started)) s; the tests under Wine"
    (cd "$build" && WINEPREFIX="$prefix" TOLVANE_TEST_THROWAWAY_PROFILE=1 \
        ctest --output-on-failure -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}")
    say "tests under Wine took $((SECONDS - started)) s"
fi
[[ $e2e -eq 1 ]] || exit 0

started=$SECONDS
version="$(sed -n 1p "$root/VERSION")"
setup="$build/tolvane-$version-setup.exe"
prefix="$(new_prefix e2e)"
export WINEPREFIX="$prefix"
say "installing $(basename "$setup") silently"
wine "$setup" /S
wineserver --wait
installed="$prefix/drive_c/Program Files/Tolvane"
[[ -f "$installed/tolvane.exe" && -f "$installed/uninstall.exe" ]] ||
    { echo "the installer left no program in $installed" >&2; exit 1; }
compgen -G "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tolvane 관리자 콘솔.lnk" >/dev/null ||
    { echo "the installer made no Start-menu entry" >&2; exit 1; }

# The same version line as the Linux build's (made from the same VERSION).
windows_version="$(wine "$installed/tolvane.exe" --version | tr -d '\r')"
linux_program="${TOLVANE_BUILD_DIR:-$root/build}/tolvane"
if [[ -x "$linux_program" ]]; then
    linux_version="$("$linux_program" --version)"
    [[ "$windows_version" == "$linux_version" ]] ||
        { echo "Windows says '$windows_version', Linux '$linux_version'" >&2; exit 1; }
fi
[[ "$windows_version" == "Tolvane $version "* ]] ||
    { echo "unexpected version line: $windows_version" >&2; exit 1; }
say "wine tolvane.exe --version: $windows_version"

# The reference database, and its settings file where the console looks
# for it on Windows: %APPDATA%\Brisvale\Tolvane.ini.
TOLVANE_PG_FSYNC=off "$root/scripts/reference-db.sh" "$work/db" >/dev/null
appdata="$prefix/drive_c/users/$(id -un)/AppData/Roaming"
mkdir -p "$appdata/Brisvale"
cp "$work/db/Tolvane.ini" "$appdata/Brisvale/Tolvane.ini"
log="$appdata/Brisvale/Tolvane/tolvane.log"

shot="${TOLVANE_WINDOWS_PICTURE:-$build/windows-shop-view.png}"
mkdir -p "$(dirname "$shot")"
# (Wine hands QT_ variables over only as WINEQT_.)
export WINEQT_LOGGING_RULES="tolvane.db.debug=true" WINEQT_FORCE_STDERR_LOGGING=1
# On the virtual display: start the installed console, type the demo
# operator's login, wait for the shop list, take the picture.
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    set -euo pipefail
    wine "$1" >"$2/console.out" 2>&1 &
    console=$!
    for _ in $(seq 120); do
        window="$(xdotool search --name "^로그인$" 2>/dev/null | head -n 1 || true)"
        [[ -n "$window" ]] && break
        sleep 0.5
    done
    [[ -n "$window" ]] || { echo "no login window" >&2; exit 1; }
    sleep 1
    # No window manager gives the keyboard: a click in the identifier box
    # (where the dialog template puts it) does.
    xdotool mousemove --window "$window" 440 183 click 1
    sleep 0.5
    xdotool type --delay 40 demo
    xdotool key Tab
    xdotool type --delay 40 demo1234
    xdotool key Return
    for _ in $(seq 120); do
        grep -q "bp_SelectShopData.* read [1-9][0-9]* rows" "$3" 2>/dev/null && break
        sleep 0.5
    done
    sleep 2 # painted
    import -window root "$4"
    xdotool key alt+F4 || true
    sleep 2
    kill $console 2>/dev/null || true
    wineserver -k 2>/dev/null || true
' _ "$installed/tolvane.exe" "$work" "$log" "$shot" || {
    echo "--- console output" >&2; cat "$work/console.out" >&2 || true
    echo "--- log" >&2; cat "$log" >&2 || true
    exit 1
}
grep -E "connected to" "$log" | head -n 1
# The shop view opens only after the login.
shops="$(grep -oE "bp_SelectShopData.* read [1-9][0-9]* rows" "$log" | tail -n 1)" ||
    { echo "the shop view read no shops:" >&2; cat "$log" >&2; exit 1; }
say "shop view: $shops; picture $shot"

# The uninstaller takes the program and its Start-menu entry, and leaves
# the user's settings. (_?= runs it in place and waits for it.)
wine "$installed/uninstall.exe" /S '_?=C:\Program Files\Tolvane'
wineserver --wait
[[ ! -e "$installed/tolvane.exe" && ! -e "$installed/Qt6Core.dll" ]] ||
    { echo "the uninstaller left the program" >&2; exit 1; }
! compgen -G "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tolvane*.lnk" >/dev/null ||
    { echo "the uninstaller left the Start-menu entry" >&2; exit 1; }
[[ -f "$appdata/Brisvale/Tolvane.ini" ]] || { echo "the uninstaller took the settings" >&2; exit 1; }
say "uninstalled; the settings stay"
say "end-to-end run took $((SECONDS - started)) s"
