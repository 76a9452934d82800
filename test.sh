#!/usr/bin/env bash
# Builds and runs the whole test suite under Wine; non-zero on any failure.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
build="${ZRK_BUILD_DIR:-$here/build}"
"$here/scripts/configure" "$build"
cmake --build "$build"
. "$here/scripts/wine-env" "$build"
# One persistent wineserver for the whole run saves a start-up per test program.
wineserver -p 2>/dev/null || true  # one may be running already
# Start Wine's own services now, outside ctest: started by a test they would hold its output open.
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
