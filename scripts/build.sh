#!/usr/bin/env bash
# Configures and builds one of the presets of CMakePresets.json out of tree (normal: build/normal,
# sanitize: build/sanitize): scripts/build.sh PRESET [extra cmake arguments]. NF_JOBS (else
# CMAKE_BUILD_PARALLEL_LEVEL) limits the jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="${1:?preset: normal or sanitize}"
shift
cd "$root"
cmake --preset "$preset" "$@"
cmake --build --preset "$preset" -j "${NF_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
