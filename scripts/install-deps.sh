#!/usr/bin/env bash
# Installs with apt-get whatever the build, the console and the tests need and
# this machine lacks. Runs as root or through sudo. With --windows, also the
# cross toolchain, NSIS and Wine that scripts/build-windows.sh uses.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins qt6-charts-dev
    libqt6opengl6-dev # what Qt Charts builds on
    libxlsxwriter-dev python3-openpyxl
    libcurl4-openssl-dev libssl-dev openssl unixodbc unixodbc-dev odbc-postgresql
    postgresql postgresql-contrib pgbackrest jq fonts-nanum qt6-translations-l10n python3-pyftpdlib python3-openssl
    xvfb xauth libbenchmark-dev
    dpkg-dev desktop-file-utils lintian # the Debian packages and their test
    help2man # the manual pages, from each command's --help
    clang libclang-rt-14-dev llvm # scripts/fuzz.sh: libFuzzer, its runtime, readable stacks
)
if [[ "${1:-}" == "--windows" ]]; then
    packages+=(
        g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
        libz-mingw-w64-dev # zlib for Qt, OpenSSL and curl
        nsis zip wine wine64 # the installer, the zip, and running both here
        librsvg2-bin icoutils # the icons made into PNG and ICO for the Windows build
        dpkg-dev # apt-get source unpacks with dpkg-source
        xdotool imagemagick # the end-to-end run types the login and takes the picture
    )
fi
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
