#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 20) each, seeded with the shipped content and every
# input that ever failed (fuzz/regressions/<target>/). Fails on a crash, a sanitizer report, an
# input slower than 10 s, running out of 2 GB, or an exception other than the content error.
# Usage: fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
assets="$here/../assets"
build=${1:?build folder}; seconds=${2:-20}; shift $(( $# >= 2 ? 2 : $# ))
targets=${*:-localization content settings store sprite}
work="$build/fuzz-work"
mkdir -p "$work"

seeds() {
  case $1 in
    localization) echo "$assets/Localizations" ;;
    content) echo "$assets/Scenes $assets/Prefabs $assets/Stages $assets/Animations $assets/Timelines $assets/Settings" ;;
    settings) echo "$here/seeds/settings" ;;
    store) echo "$here/seeds/store" ;;
    sprite) echo "$assets/Sprites" ;;
  esac
}

failed=0
for t in $targets; do
  mkdir -p "$work/corpus-$t" "$work/artifacts"
  echo "fuzz: $t for ${seconds}s"
  # shellcheck disable=SC2046
  if ! ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts/$t-" \
      "$work/corpus-$t" "$here/regressions/$t" $(seeds "$t") > "$work/$t.log" 2>&1; then
    tail -60 "$work/$t.log"
    echo "fuzz: $t FAILED; the input is in $work/artifacts/ — keep it in fuzz/regressions/$t/"
    failed=1
  else
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$work/$t.log" | tail -1
  fi
done
exit $failed
