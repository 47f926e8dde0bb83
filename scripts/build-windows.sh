#!/usr/bin/env bash
# Cross-builds the console for Windows x86-64 with Debian's mingw-w64, and
# makes its installer and zip:
#   build-windows/tolvane-<version>-setup.exe, build-windows/tolvane-<version>-windows.zip
#
# What the console needs on Windows (Qt with Charts and the image formats,
# OpenSSL, curl, libxlsxwriter) is built from Debian's own source packages,
# once, into a cache outside the checkout keyed by their versions and the
# cross compiler's ($TOLVANE_WINDOWS_CACHE, by default
# ~/.cache/tolvane-windows/<key>/); a later run reuses it and takes minutes.
#
# Options: --deps-only (stop after the dependencies), --no-package (no
# installer or zip). The build folder is build-windows/ or
# $TOLVANE_WINDOWS_BUILD_DIR; CMAKE_BUILD_PARALLEL_LEVEL sets the jobs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVANE_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs"
deps_only=0
package=1
for arg in "$@"; do
    case "$arg" in
    --deps-only) deps_only=1 ;;
    --no-package) package=0 ;;
    *)
        echo "usage: $0 [--deps-only] [--no-package]" >&2
        exit 2
        ;;
    esac
done
sudo=()
[[ $EUID -eq 0 ]] || sudo=(sudo)
say() { printf '[build-windows %s] %s\n' "$(date +%T)" "$*"; }

"$root/scripts/install-deps.sh" console windows

# Debian's source packages. Without a source entry apt knows none: one is
# added beside each binary entry the machine has, on the same mirror.
source_packages=(qt6-base qt6-charts qt6-imageformats openssl curl libxlsxwriter)
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Version:'; then
    entries=/etc/apt/sources.list.d/tolvane-sources.sources
    say "apt has no source entry: adding $entries (Types: deb-src, the mirrors of the deb entries)"
    {
        for file in /etc/apt/sources.list.d/*.sources; do
            [[ "$file" == "$entries" ]] && continue
            awk 'BEGIN { RS = ""; ORS = "\n\n" }
                 /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /Components:[^\n]*main/ && !/Enabled: *no/ {
                     sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
        done
        if [[ -f /etc/apt/sources.list ]]; then
            grep -E '^deb ' /etc/apt/sources.list | grep -vE '^deb \[[^]]*\]' |
                awk '{ print "Types: deb-src\nURIs: " $2 "\nSuites: " $3 "\nComponents: " $4 "\n" }' || true
        fi
    } | "${sudo[@]}" tee "$entries" >/dev/null
    "${sudo[@]}" apt-get update -qq
fi

version_of() { apt-cache showsrc "$1" | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1; }
declare -A versions
key_text="mingw $(x86_64-w64-mingw32-g++-posix -dumpversion) $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
for name in "${source_packages[@]}"; do
    versions[$name]="$(version_of "$name")"
    [[ -n "${versions[$name]}" ]] || { echo "apt knows no source package $name" >&2; exit 1; }
    key_text+=" $name ${versions[$name]}"
done
# How the stack is built is part of the key: a changed recipe builds anew.
key_text+=" $(sed -n '/^# --- dependencies ---$/,/^# --- end of dependencies ---$/p' "${BASH_SOURCE[0]}" | sha256sum | cut -c1-12)"
key="qt${versions[qt6-base]%%+*}-$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
cache_root="${TOLVANE_WINDOWS_CACHE:-$HOME/.cache/tolvane-windows}"
cache="$cache_root/$key"
prefix="$cache/prefix"
toolchain="$root/cmake/mingw-w64.cmake"

# --- dependencies ---
build_dependencies() {
    local work="$cache/work"
    rm -rf "$work" "$prefix"
    mkdir -p "$work/src" "$prefix"
    say "building the Windows dependencies into $cache with $jobs jobs"
    printf '%s\n' "$key_text" >"$cache/key.txt"
    (
        cd "$work/src"
        for name in "${source_packages[@]}"; do
            apt-get source -qq --download-only "$name=${versions[$name]}" >/dev/null
        done
        for dsc in *.dsc; do dpkg-source -x --no-check "$dsc" >/dev/null; done
    )
    src_of() { find "$work/src" -maxdepth 1 -type d -name "$1-*" | head -n 1; }
    local cmake_common=(-G Ninja --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix")

    local started=$SECONDS
    say "OpenSSL ${versions[openssl]}"
    (
        cd "$(src_of openssl)" &&
            ./Configure mingw64 --cross-compile-prefix=x86_64-w64-mingw32- --prefix="$prefix" \
                --libdir=lib no-tests shared >"$work/openssl.log" 2>&1 &&
            make -j"$jobs" >>"$work/openssl.log" 2>&1 &&
            make install_sw >>"$work/openssl.log" 2>&1
    ) || { tail -n 30 "$work/openssl.log"; exit 1; }

    say "curl ${versions[curl]}"
    cmake -S "$(src_of curl)" -B "$work/curl" "${cmake_common[@]}" -DBUILD_SHARED_LIBS=ON \
        -DCURL_USE_OPENSSL=ON -DOPENSSL_ROOT_DIR="$prefix" -DCURL_ZLIB=ON -DBUILD_CURL_EXE=OFF \
        -DBUILD_TESTING=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DCURL_DISABLE_LDAP=ON \
        -DENABLE_MANUAL=OFF >"$work/curl.log" 2>&1 &&
        cmake --build "$work/curl" >>"$work/curl.log" 2>&1 &&
        cmake --install "$work/curl" >>"$work/curl.log" 2>&1 ||
        { tail -n 30 "$work/curl.log"; exit 1; }

    say "libxlsxwriter ${versions[libxlsxwriter]}"
    cmake -S "$(src_of libxlsxwriter)" -B "$work/xlsxwriter" "${cmake_common[@]}" \
        -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF \
        >"$work/xlsxwriter.log" 2>&1 &&
        cmake --build "$work/xlsxwriter" >>"$work/xlsxwriter.log" 2>&1 &&
        cmake --install "$work/xlsxwriter" >>"$work/xlsxwriter.log" 2>&1 ||
        { tail -n 30 "$work/xlsxwriter.log"; exit 1; }

    # Debian's own Qt 6.4.2 host tools (moc, rcc, uic) serve the cross build.
    # Debian's +dfsg source lacks the tablet header, hence no tablet events.
    say "qtbase ${versions[qt6-base]}"
    cmake -S "$(src_of qt6-base)" -B "$work/qtbase" "${cmake_common[@]}" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DFEATURE_tabletevent=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_openssl=OFF -DFEATURE_system_zlib=OFF \
        >"$work/qtbase.log" 2>&1 &&
        cmake --build "$work/qtbase" >>"$work/qtbase.log" 2>&1 &&
        cmake --install "$work/qtbase" >>"$work/qtbase.log" 2>&1 ||
        { tail -n 40 "$work/qtbase.log"; exit 1; }

    for module in qt6-imageformats qt6-charts; do
        say "$module ${versions[$module]}"
        mkdir -p "$work/$module"
        (cd "$work/$module" && "$prefix/bin/qt-configure-module" "$(src_of "$module")" \
            -- -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF) >"$work/$module.log" 2>&1 &&
            cmake --build "$work/$module" >>"$work/$module.log" 2>&1 &&
            cmake --install "$work/$module" >>"$work/$module.log" 2>&1 ||
            { tail -n 40 "$work/$module.log"; exit 1; }
    done

    # Qt's translations are architecture-free: Debian's package has the very
    # files a build of the qttranslations source makes.
    mkdir -p "$prefix/translations"
    cp /usr/share/qt6/translations/qt*_ko.qm "$prefix/translations/"

    rm -rf "$work"
    du -sh "$prefix" | awk '{ print $1 }' >"$cache/size.txt"
    say "dependencies built in $((SECONDS - started)) s, $(cat "$cache/size.txt") installed"
    touch "$cache/complete"
}
# --- end of dependencies ---

if [[ -f "$cache/complete" ]]; then
    say "dependencies from the cache: $cache"
else
    build_dependencies
fi
[[ $deps_only -eq 1 ]] && exit 0

say "building the console into $build"
started=$SECONDS
cmake -S "$root" -B "$build" -G Ninja --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release -DTOLVANE_WERROR=ON \
    -DTOLVANE_WINDOWS_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DTOLVANE_BUILD_TESTS="${TOLVANE_WINDOWS_TESTS:-ON}" >/dev/null
cmake --build "$build"
say "console built in $((SECONDS - started)) s"
[[ $package -eq 1 ]] || exit 0

(cd "$build" && cmake --build . --target tolvane_windows_package)
ls "$build"/tolvane-*-setup.exe "$build"/tolvane-*-windows.zip
