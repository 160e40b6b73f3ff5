#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed game headless from there,
# with the source tree's content out of reach (the program must use the installed pack).
set -euo pipefail
build=$1 prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
for f in games/ricochet-rink share/ricochet-rink/ricochet-rink.pack share/man/man6/ricochet-rink.6.gz \
         share/doc/ricochet-rink/copyright share/doc/ricochet-rink/changelog.gz \
         share/applications/io.github.ricochetrink.RicochetRink.desktop \
         share/metainfo/io.github.ricochetrink.RicochetRink.metainfo.xml \
         share/icons/hicolor/scalable/apps/io.github.ricochetrink.RicochetRink.svg \
         share/icons/hicolor/256x256/apps/io.github.ricochetrink.RicochetRink.png; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
"$prefix/games/ricochet-rink" --version | grep -q '^ricochet-rink [0-9]' || { echo "--version printed nothing useful"; exit 1; }
# Run from elsewhere, with no asset folder given: the installed content must be found.
cd /
out=$(env -u RR_ASSET_DIR "$prefix/games/ricochet-rink" --headless --seconds 1 --data-dir "$prefix/data" 2>&1) || {
  echo "$out"; echo "the installed game failed"; exit 1; }
echo "$out" | grep -q "Main menu reached" || { echo "$out"; echo "the installed game did not reach the main menu"; exit 1; }
echo "$out" | grep -q "Content: $prefix/share/ricochet-rink/ricochet-rink.pack" || {
  echo "$out"; echo "the installed game did not use the installed content"; exit 1; }
echo "installed game started from $prefix"
