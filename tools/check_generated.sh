#!/usr/bin/env bash
# Regenerates the sounds and sprites into a scratch directory and compares
# them with the files in assets/. Exits 1, naming each file that differs or
# is missing, if the scripts and the committed assets have drifted apart.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

python3 "$root/tools/gen_sounds.py" "$tmp/Sounds" >/dev/null
python3 "$root/tools/gen_art.py" "$tmp/Sprites" >/dev/null
# The figures write sprites in two folders, their animations and their two templates.
python3 "$root/tools/gen_figures.py" "$tmp/figures" >/dev/null

status=0
for sub in Sounds Sprites; do
    for fresh in "$tmp/$sub"/*; do
        name="$(basename "$fresh")"
        kept="$root/assets/$sub/$name"
        if [ ! -f "$kept" ]; then
            echo "missing: assets/$sub/$name"
            status=1
        elif ! cmp -s "$fresh" "$kept"; then
            echo "differs: assets/$sub/$name"
            status=1
        fi
    done
done

for sub in Sprites/Figures Sprites/Kits Animations/Figures Prefabs; do
    for fresh in "$tmp/figures/$sub"/*; do
        name="$(basename "$fresh")"
        kept="$root/assets/$sub/$name"
        if [ ! -f "$kept" ]; then
            echo "missing: assets/$sub/$name"
            status=1
        elif ! cmp -s "$fresh" "$kept"; then
            echo "differs: assets/$sub/$name"
            status=1
        fi
    done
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
