#!/usr/bin/env bash
# Regenerates the sounds and sprites into a scratch directory and compares
# them with the files in assets/. Exits 1, naming each file that differs or
# is missing, if the scripts and the committed assets have drifted apart.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The music needs numpy: take the system's Python when the first on the path lacks it.
py=python3
python3 -c "import numpy" 2>/dev/null || py=/usr/bin/python3
status=0
# Writes the effects; checks the music against tools/music.sha256 itself.
"$py" "$root/tools/gen_sounds.py" --check "$tmp/Sounds" >"$tmp/sounds.log" || { grep -E "^(differs|missing)" "$tmp/sounds.log"; status=1; }
python3 "$root/tools/gen_art.py" "$tmp/Sprites" >/dev/null
# The figures write sprites in two folders, their animations and their two templates.
python3 "$root/tools/gen_figures.py" "$tmp/figures" >/dev/null

# compare FRESH_DIR SUB: every file generated into FRESH_DIR must stand unchanged in assets/SUB.
compare() {
    for fresh in "$1"/*; do
        name="$(basename "$fresh")"
        kept="$root/assets/$2/$name"
        if [ ! -f "$kept" ]; then
            echo "missing: assets/$2/$name"
            status=1
        elif ! cmp -s "$fresh" "$kept"; then
            echo "differs: assets/$2/$name"
            status=1
        fi
    done
}

for sub in Sounds Sprites; do
    compare "$tmp/$sub" "$sub"
done

for sub in Sprites/Figures Sprites/Kits Sprites/Logos Animations/Figures Prefabs; do
    compare "$tmp/figures/$sub" "$sub"
    # In the figures' own folders, a file the generator no longer writes is left over.
    [ "$sub" = Prefabs ] && continue
    for kept in "$root/assets/$sub"/*; do
        name="$(basename "$kept")"
        if [ ! -f "$tmp/figures/$sub/$name" ]; then
            echo "not generated: assets/$sub/$name"
            status=1
        fi
    done
done

if [ "$status" -eq 0 ]; then
    echo "generated assets match"
fi
exit "$status"
