#!/usr/bin/env bash
# Every shipped plug-in is a PE32 DLL whose only export is REALPluginMain and which imports only
# Windows system DLLs.  check_dlls.sh DIST_DIR NAME...  (NAME.dll in DIST_DIR, each must be there)
set -u
dist="$1"
shift
allowed='^(kernel32|user32|gdi32|shell32|winmm|wsock32|ws2_32|advapi32|msvcrt|ole32|comctl32)\.dll$'
status=0
[ $# -gt 0 ] || { echo "FAIL: no plug-in named"; status=1; }
for plugin in "$@"; do
    dll="$dist/$plugin.dll"
    name=$(basename "$dll")
    [ -e "$dll" ] || { echo "FAIL $name: not built"; status=1; continue; }
    dump=$(i686-w64-mingw32-objdump -p "$dll")
    ok=1
    echo "$dump" | grep -q 'file format pei-i386' || { echo "FAIL $name: not a PE32 i386 DLL"; ok=0; }
    exports=$(echo "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -E '^\s*\[ *[0-9]+\]' | awk '{print $NF}')
    [ "$exports" = "REALPluginMain" ] || { echo "FAIL $name: exports [$exports]"; ok=0; }
    while read -r import; do
        lower=$(echo "$import" | tr 'A-Z' 'a-z')
        [[ "$lower" =~ $allowed ]] || { echo "FAIL $name: imports $import"; ok=0; }
    done < <(echo "$dump" | sed -n 's/^\s*DLL Name: //p')
    if [ $ok -eq 1 ]; then echo "ok $name"; else status=1; fi
done
exit $status
