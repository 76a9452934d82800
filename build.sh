#!/usr/bin/env bash
# Builds every plug-in DLL and zrkhost into dist/, writes the reference, the guide's code blocks
# and pictures from docs/examples/, the release zip and the site in docs/html/, then prints what
# each DLL registers.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
build="${ZRK_BUILD_DIR:-$here/build}"
"$here/scripts/configure" "$build"
cmake --build "$build"
mkdir -p "$here/dist"
rm -f "$here"/dist/*.dll "$here"/dist/*.exe
cp "$build"/dist/*.dll "$build"/bin/zrkhost.exe "$here/dist/"
mkdir -p "$here/docs/reference" "$here/dist/reference"
# zrkhost ARGS... > PAGE, the page replaced only when its text changes: the package the build above
# made is then not made again for the same pages.
page() {
    local out="$1"; shift
    "$here/scripts/wine-run" "$build" "$here/dist/zrkhost.exe" "$@" > "$out.new" || { rm -f "$out.new"; exit 1; }
    if cmp -s "$out" "$out.new"; then rm "$out.new"; else mv "$out.new" "$out"; fi
}
# The script reference, from what each DLL really registers, with the notes kept in docs/notes/.
for dll in "$here"/dist/*.dll; do
    name=$(basename "$dll" .dll)
    notes=()
    [ -f "$here/docs/notes/$name.txt" ] && notes=(--notes "$here/docs/notes/$name.txt")
    page "$here/docs/reference/$name.md" --markdown ${notes[@]+"${notes[@]}"} "$dll"
done
page "$here/docs/reference/index.md" --index "$here"/dist/*.dll
cp "$here"/docs/reference/*.md "$here/dist/reference/"
# The guide's code blocks, from the example scripts the tests run, and the pictures they save.
"$here/scripts/sync-examples"
"$here/scripts/example-pictures" "$build"
# The release package, with the reference just written.
cmake --build "$build" --target zrk_package
version=$(head -n 1 "$here/VERSION")
rm -f "$here"/dist/zrk-plugins-*.zip
cp "$build/zrk-plugins-$version.zip" "$here/dist/"
# The site the package carries, for reading in the tree (built each time, never committed).
rm -rf "$here/docs/html"
cp -R "$build/html" "$here/docs/html"
"$here/scripts/summary" "$build" "$here/dist"
