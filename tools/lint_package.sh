#!/usr/bin/env bash
# Runs Debian's lintian on the package `make package` built; any error or warning fails.
#   tools/lint_package.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
deb=$(ls -t "$build"/ricochet-rink_*.deb | head -1)
# As root lintian asks for --allow-root; the checks are the same.
report=$(lintian --allow-root --fail-on none --display-info "$deb" 2>&1)
echo "$report"
if echo "$report" | grep -qE '^[EW]: '; then
  echo "lint: $deb has lintian errors or warnings" >&2
  exit 1
fi
echo "lint: $deb is clean"
