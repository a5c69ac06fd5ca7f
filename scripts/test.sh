#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer that halts on the first report.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

jobs="$(nproc)"

echo "== normal build"
"$root/scripts/build.sh" "$root/build/normal"
ctest --test-dir "$root/build/normal" --output-on-failure -j "$jobs"

echo "== sanitizer build"
"$root/scripts/build.sh" "$root/build/sanitize" -DNF_SANITIZE=ON
ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$jobs"
