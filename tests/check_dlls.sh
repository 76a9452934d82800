#!/usr/bin/env bash
# Every shipped plug-in is a PE32 DLL whose only export is REALPluginMain and which imports only
# Windows system DLLs.  check_dlls.sh DIST_DIR
set -u
dist="$1"
allowed='^(kernel32|user32|gdi32|shell32|winmm|wsock32|ws2_32|advapi32|msvcrt|ole32|comctl32)\.dll$'
status=0 count=0
for dll in "$dist"/*.dll; do
    [ -e "$dll" ] || continue
    count=$((count + 1))
    name=$(basename "$dll")
    dump=$(i686-w64-mingw32-objdump -p "$dll")
    echo "$dump" | grep -q 'file format pei-i386' || { echo "FAIL $name: not a PE32 i386 DLL"; status=1; }
    exports=$(echo "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -E '^\s*\[ *[0-9]+\]' | awk '{print $NF}')
    [ "$exports" = "REALPluginMain" ] || { echo "FAIL $name: exports [$exports]"; status=1; }
    while read -r import; do
        lower=$(echo "$import" | tr 'A-Z' 'a-z')
        [[ "$lower" =~ $allowed ]] || { echo "FAIL $name: imports $import"; status=1; }
    done < <(echo "$dump" | sed -n 's/^\s*DLL Name: //p')
    [ $status -eq 0 ] && echo "ok $name"
done
[ $count -gt 0 ] || { echo "FAIL: no DLL in $dist"; status=1; }
exit $status
