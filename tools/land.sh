#!/usr/bin/env bash
# Lands the branch of the worktree it runs in on main: rebases onto main, builds, runs the
# whole test suite, then fast-forwards main (and the main worktree's files) to it.
#   tools/land.sh            (from a worktree on its own branch, with everything committed)
# Run it again if main moved in the meantime; it never merges, only fast-forwards.
set -euo pipefail
branch=$(git rev-parse --abbrev-ref HEAD)
[ "$branch" != main ] || { echo "land: run it from a worktree on its own branch" >&2; exit 2; }
git diff --quiet && git diff --cached --quiet || { echo "land: commit first" >&2; exit 2; }
# One landing at a time: the others wait here instead of testing on a main that moves under them.
exec 9>"$(git rev-parse --git-common-dir)/land.lock"
echo "land: waiting for the landing lock" >&2
flock 9
main_wt=$(git worktree list --porcelain | awk '/^worktree /{wt=$2} /^branch refs\/heads\/main$/{print wt}')
jobs=${LAND_JOBS:-6}
git rebase main
launcher=(); command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j"$jobs" 2>&1 | grep -E "warning|error|Error" && { echo "land: the build warns or fails" >&2; exit 1; } || true
cmake --build build -j"$jobs" >/dev/null
(cd build && ctest -j"$jobs" --output-on-failure >/tmp/land-"$branch".log 2>&1) || { tail -40 /tmp/land-"$branch".log; echo "land: tests fail (log: /tmp/land-$branch.log)" >&2; exit 1; }
git -C "$main_wt" merge --ff-only "$branch"
echo "land: main is now $(git rev-parse --short main)"
