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
# The desktop's process too, and it must stay up: Wine ends it a second after the desktop's last
# other user, and the next test program with a window would start it again and, through it, keep
# its output open until the desktop closes. The holder uses the desktop until the run is over.
coproc DESKTOP { wine "$build/bin/desktop_holder.exe" 2>/dev/null; }
read -r -t 60 -u "${DESKTOP[0]}" _ ||
    echo "test.sh: the desktop could not be held; window tests may report the time of the longest test" >&2
# A filter that matches no test is an error, not a green run of nothing.
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
