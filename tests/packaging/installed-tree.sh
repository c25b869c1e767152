#!/bin/sh
# installed-tree.sh BUILD SOURCE: installs the build into a temporary prefix and runs the installed
# program from another folder, headless, as a user would after installing the package: it must
# find its assets beside itself and draw its text with the fonts the tree carries (fontconfig
# is given no fonts at all here). Without those fonts it must say so once and exit 2.
set -eu
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
app=$tmp/prefix/bin/smoulder
run=${SMOULDER_RUN_PREFIX:-}  # the emulator of a cross build, else nothing
for f in share/applications/smoulder.desktop share/icons/hicolor/scalable/apps/smoulder.svg \
  share/icons/hicolor/48x48/apps/smoulder.png share/icons/hicolor/256x256/apps/smoulder.png \
  share/smoulder/fonts/DejaVuSans.ttf share/smoulder/fonts/LICENSE share/smoulder/scenes/0-menu.json \
  share/doc/smoulder/copyright; do
  [ -s "$tmp/prefix/$f" ] || { echo "installed-tree: $f is not installed" >&2; exit 1; }
done
ls "$tmp/prefix"/share/metainfo/*.metainfo.xml >/dev/null

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
unset SMOULDER_ASSETS
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$tmp/fonts.conf"
export FONTCONFIG_FILE="$tmp/fonts.conf"
$run "$app" --help | grep -qF "here $tmp/prefix/share/smoulder)" ||
  { echo "installed-tree: the installed program does not take its assets from beside itself" >&2; exit 1; }
$run "$app" --headless --scenario "$src/tests/data/packaging/installed.scn" --data-dir "$tmp/data" \
  --device-memory-mb 4096 --trace trace.jsonl 2>/dev/null ||
  { echo "installed-tree: the installed program's scenario failed" >&2; exit 1; }
[ -s menu.png ] || { echo "installed-tree: no screenshot" >&2; exit 1; }

cp -R "$tmp/prefix/share/smoulder" "$tmp/no-fonts"
rm -r "$tmp/no-fonts/fonts"
status=0
$run "$app" --headless --seconds 0.1 --assets "$tmp/no-fonts" --data-dir "$tmp/data" 2>err.txt || status=$?
[ "$status" = 2 ] || { echo "installed-tree: without fonts the status is $status, not 2" >&2; exit 1; }
[ "$(grep -c 'no font opens' err.txt)" = 1 ] ||
  { echo "installed-tree: without fonts stderr says:" >&2; cat err.txt >&2; exit 1; }
