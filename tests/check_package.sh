#!/usr/bin/env bash
# The release zip holds the shipped DLLs in Plugins/ (the very files the tests load), zrkhost.exe,
# README.txt, the licence, the change log, the guide with its example scripts, the runner's and the
# sweep's pages, the reference and the site of build/html/ in docs/html/, and nothing else; every
# program in it carries the version resource of this version, the zrkhost.exe in it runs a script
# on the DLLs beside it in Plugins/, the guide's examples print there what their .out files say,
# its documents name only files it holds (or say that a file is in the source tree), and the walk-through of its docs/scripting.md runs as written in the
# unpacked folder.
# check_package.sh ZIP BUILD_DIR SOURCE_DIR
set -u
zip="$1"; build="$2"; source="$3"
version=$(head -n 1 "$source/VERSION")
name="zrk-plugins-$version"
status=0
fail() { echo "FAIL $*"; status=1; }
[ "$(basename "$zip")" = "$name.zip" ] || fail "package is named $(basename "$zip"), not $name.zip"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip") || { echo "FAIL cannot unpack $zip"; exit 1; }

expected=$( { for d in "$build"/dist/*.dll; do echo "$name/Plugins/$(basename "$d")"; done
              for r in "$source"/docs/reference/*.md; do echo "$name/docs/reference/$(basename "$r")"; done
              for e in "$source"/docs/examples/*; do echo "$name/docs/examples/$(basename "$e")"; done
              (cd "$build/html" && find . -type f | sed "s|^\./|$name/docs/html/|")
              printf '%s\n' "$name/README.txt" "$name/zrkhost.exe" "$name/LICENSE" "$name/CHANGELOG.md" "$name/docs/guide.md" \
                  "$name/docs/scripting.md" "$name/docs/sweep.md"; } | sort)
actual=$(cd "$work" && find . -type f | sed 's|^\./||' | sort)
[ "$expected" = "$actual" ] || fail "contents differ from what ships:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"

root="$work/$name"
same() { cmp -s "$1" "$2" || fail "$(basename "$2") in the package is not $1"; }
for d in "$build"/dist/*.dll; do same "$d" "$root/Plugins/$(basename "$d")"; done
same "$build/bin/zrkhost.exe" "$root/zrkhost.exe"
for f in LICENSE CHANGELOG.md docs/guide.md docs/scripting.md docs/sweep.md; do same "$source/$f" "$root/$f"; done
for e in "$source"/docs/examples/*; do same "$e" "$root/docs/examples/$(basename "$e")"; done
for r in "$source"/docs/reference/*.md; do same "$r" "$root/docs/reference/$(basename "$r")"; done
while read -r page; do same "$build/html/$page" "$root/docs/html/$page"; done < <(cd "$build/html" && find . -type f)
# README.txt is the source's text with Windows line ends.
if ! cmp -s <(sed 's/$/\r/' "$source/docs/package-readme.txt") "$root/README.txt"; then
    fail "README.txt is not docs/package-readme.txt with Windows line ends"
fi

# The version resource as Windows reads it, through the packaged zrkhost.
for f in "$root"/Plugins/*.dll "$root/zrkhost.exe"; do
    file=$(basename "$f"); base="${file%.*}"
    shown=$("$source/scripts/wine-run" "$build" "$root/zrkhost.exe" --version "$f" | tr -d '\r')
    for line in "ProductName: ZRK plug-ins" "ProductVersion: $version" "FileVersion: $version" \
                "OriginalFilename: $file"; do
        grep -qxF "$line" <<<"$shown" || fail "$file: no \"$line\" in its version resource:"$'\n'"$shown"
    done
    grep -qE "^FileDescription: $base: .+" <<<"$shown" || fail "$file: its description does not name it:"$'\n'"$shown"
done
# Unpacked and run where it lies, with no DLL named, zrkhost run finds the libraries in Plugins/.
code='Print MakeIntegerRectZRK(10,20,30,40).Right'
shown=$(cd "$root" && "$source/scripts/wine-run" "$build" ./zrkhost.exe run -e "$code" 2>&1 | tr -d '\r')
[ "$shown" = "40" ] || fail "zrkhost.exe run -e '$code' in the unpacked package printed:"$'\n'"$shown"
# Every example of the guide, from the unpacked folder, on the DLLs in Plugins/, as the guide's
# scripting page says the tests run them, prints what its .out file says.
for e in "$root"/docs/examples/*.rbs; do
    out="${e%.rbs}.out"
    shown=$(cd "$root" && "$source/scripts/wine-run" "$build" ./zrkhost.exe run --press 6 --select docs \
        "docs/examples/$(basename "$e")" 2>&1)
    [ "$shown" = "$(cat "$out")" ] || fail "docs/examples/$(basename "$e") in the unpacked package printed:"$'\n'"$shown"
done
# What the packaged documents name is in the package, or said to be in the source tree.
"$source/tests/check_doc_names.py" "$root" || fail "a document in the package names a file it lacks"
# The walk-through of the packaged docs/scripting.md, from the folder it says to run it from.
"$source/tests/check_session.py" "$root/docs/scripting.md" "$root" "$build" "$source/scripts/wine-run" ||
    fail "the walk-through of docs/scripting.md does not run as written in the unpacked package"

[ $status -eq 0 ] && echo "ok $name.zip"
exit $status
