#!/usr/bin/env bash
# A sheet of every stage of the stage list: one thumbnail each, as the game draws it (its first
# seconds, the hint answered or not), in list order. Needs the built program and ImageMagick.
# Usage: tools/stage_sheet.sh OUT.png [BUILD_DIR]
set -euo pipefail
out=${1:?usage: tools/stage_sheet.sh OUT.png [BUILD_DIR]}
build=${2:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
program="$build/src/ricochet-rink"
[ -x "$program" ] || { echo "stage_sheet: no $program (build first)"; exit 1; }
count=$(grep -c '"asset": "Stages/' "$here/assets/Settings/DataLists.json")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 1; i <= count; i++)); do
  SDL_AUDIODRIVER=dummy "$program" screenshot --state Game --stage "$i" --seconds 0.3 --size 180x320 \
    --out "$work/$(printf %03d "$i").png" --data-dir "$work/data-$i" >/dev/null 2>&1
done
montage "$work"/*.png -tile 10x -geometry 180x320+4+4 -background '#20242c' "$out"
echo "stage_sheet: $count stages in $out"
