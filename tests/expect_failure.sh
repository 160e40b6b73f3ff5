#!/usr/bin/env bash
# Runs a command that must fail with a non-zero code (not a crash) and print the expected text.
expected="$1"; shift
output=$("$@" 2>&1); code=$?
echo "$output"
if [ "$code" -eq 0 ] || [ "$code" -ge 128 ]; then echo "exit code $code: expected a clean failure"; exit 1; fi
grep -qF -- "$expected" <<<"$output" || { echo "missing: $expected"; exit 1; }
