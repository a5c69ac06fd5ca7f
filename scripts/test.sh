#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer that halts on the first report (the presets of
# CMakePresets.json). NF_JOBS limits the jobs of the builds and of CTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cd "$root"

export NF_JOBS="${NF_JOBS:-$(nproc)}"
for preset in normal sanitize; do
  echo "== $preset build"
  "$root/scripts/build.sh" "$preset"
  ctest --preset "$preset" -j "$NF_JOBS"
done
