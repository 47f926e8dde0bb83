#!/usr/bin/env bash
# Configures and builds the project into build/ (or $TOLVANE_BUILD_DIR),
# with as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says (default: one per
# processor). Extra arguments are passed to cmake's configure step; settings
# given once stay in the cache.
#
# Warnings are errors in every build made here (-DTOLVANE_WERROR=ON), the
# run command's as the tests': ./run.sh and ./test.sh share one build, and
# the tree builds without a warning on its platform's compiler. Give
# -DTOLVANE_WERROR=OFF for a compiler that warns where that one does not.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVANE_BUILD_DIR:-$root/build}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_WERROR=ON "$@"
elif [[ $# -gt 0 ]]; then
    cmake -S "$root" -B "$build" "$@" >/dev/null
fi
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
