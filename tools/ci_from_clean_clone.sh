#!/usr/bin/env bash
# Runs CI (.ci/run) on a fresh clone of the current main, as the CI machine does, and times it.
#   tools/ci_from_clean_clone.sh [DIR]     (default /tmp/rr-ci; its log is DIR.log)
set -uo pipefail
dir=${1:-/tmp/rr-ci}
src=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
rm -rf "$dir"
git clone -q "$src" "$dir"
start=$(date +%s)
(cd "$dir" && .ci/run) >"$dir.log" 2>&1
rc=$?
echo "ci: exit $rc after $(( $(date +%s) - start )) s at $(git -C "$dir" rev-parse --short HEAD) (log: $dir.log)"
exit $rc
