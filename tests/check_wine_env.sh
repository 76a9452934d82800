#!/usr/bin/env bash
# scripts/wine-run refuses, with a message, anything that is not an existing build folder, and
# makes no Wine prefix for it.  check_wine_env.sh SOURCE_DIR
set -u
source="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/a-file"
status=0
for folder in "$work/missing" "$work/a-file" ""; do
    message=$("$source/scripts/wine-run" "$folder" /bin/true 2>&1)
    code=$?
    [ $code -ne 0 ] || { echo "FAIL '$folder': exit 0"; status=1; }
    grep -q "wine-env: no build folder '$folder'" <<<"$message" || { echo "FAIL '$folder': said [$message]"; status=1; }
done
[ ! -e "$work/missing" ] || { echo "FAIL a folder was made for the missing build folder"; status=1; }
[ $status -eq 0 ] && echo "ok"
exit $status
