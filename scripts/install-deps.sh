#!/usr/bin/env bash
# Installs with apt-get what this machine lacks of the given sets (default:
# console). Runs as root or through sudo.
#
#   scripts/install-deps.sh [console] [tests] [package] [fuzz] [bench] [windows]
#
#   console  build the console and run it: Qt, libraries, fonts, the
#            reference database, the pictures' file server, Xvfb
#   tests    what ./test.sh adds: readers and servers of the tests, and the
#            package set (the package test makes and checks the packages)
#   package  scripts/package.sh: the Debian tools, the manual pages
#   fuzz     scripts/fuzz.sh: clang's libFuzzer, its runtime, readable stacks
#   bench    bench/run.sh: Google Benchmark
#   windows  scripts/build-windows.sh and test-windows.sh: the cross
#            toolchain, NSIS, Wine and what drives the console under it
#
# Each set is a plain list, one package a line.
set -euo pipefail

console=(
    cmake
    ninja-build
    g++
    pkg-config
    qt6-base-dev
    qt6-base-dev-tools
    qt6-svg-dev
    qt6-image-formats-plugins
    qt6-charts-dev
    libqt6opengl6-dev # what Qt Charts builds on
    libxlsxwriter-dev
    libcurl4-openssl-dev
    libssl-dev
    unixodbc
    unixodbc-dev
    odbc-postgresql
    postgresql
    postgresql-contrib
    fonts-nanum
    fonts-noto-cjk         # the interface font
    fonts-noto-color-emoji # emoji in what operators type
    qt6-translations-l10n
    python3-pyftpdlib # the pictures' file server
    xvfb              # the console on a machine without a display
    xauth
)
tests=(
    pgbackrest # the backup and restore test (tolvane-db status and restore)
    jq         # pgbackrest info, read by tolvane-db status
    python3-openpyxl # reads the saved spreadsheets back
    python3-openssl  # the HTTPS and FTPS test servers
    openssl          # their certificates
)
package=(
    dpkg-dev
    desktop-file-utils
    lintian
    help2man # the manual pages, from each command's --help
)
fuzz=(
    clang
    libclang-rt-14-dev
    llvm
)
bench=(
    libbenchmark-dev
)
windows=(
    g++-mingw-w64-x86-64-posix
    mingw-w64-tools
    binutils-mingw-w64-x86-64
    libz-mingw-w64-dev # zlib for Qt, OpenSSL and curl
    dpkg-dev           # apt-get source unpacks with dpkg-source
    librsvg2-bin       # the icons drawn into PNG for the Windows build
    icoutils           # and the program's icon
    nsis               # the installer
    zip
    wine # the tests and the installer run under it
    wine64
    xdotool     # the end-to-end run types the login
    imagemagick # and takes the picture
)

sets=("$@")
[[ ${#sets[@]} -gt 0 ]] || sets=(console)
packages=()
for set in "${sets[@]}"; do
    case "$set" in
    console) packages+=("${console[@]}") ;;
    tests) packages+=("${tests[@]}" "${package[@]}") ;;
    package) packages+=("${package[@]}") ;;
    fuzz) packages+=("${fuzz[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    *)
        echo "unknown set: $set (known: console tests package fuzz bench windows)" >&2
        exit 2
        ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $EUID -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
# The Debian package may start its own cluster; ours are private, so leave it be.
