#!/usr/bin/env bash
# Starts the game on a save whose header is zeroed and takes a picture of the main menu, to look
# at the line telling that the save was repaired and how much of it was kept.
#   tools/damaged_save_shot.sh BUILD_DIR OUT.png [en|ru]
set -euo pipefail
build=${1:?build folder}; out=${2:?picture}; language=${3:-en}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
sqlite3 "$data/prefs.sqlite" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
  INSERT INTO prefs SELECT 'Stage Stars ' || i, 'int', i % 4 FROM n;"
dd if=/dev/zero of="$data/prefs.sqlite" bs=100 count=1 conv=notrunc status=none
SDL_AUDIODRIVER=dummy "$build/src/ricochet-rink" screenshot --state MainMenu --language "$language" --out "$out" \
  --size 540x960 --data-dir "$data"
