#!/usr/bin/env bash
# Configures and builds out of tree: scripts/build.sh BUILD_DIR [extra cmake arguments].
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs (default: the number of processors).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:?build directory}"
shift
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
