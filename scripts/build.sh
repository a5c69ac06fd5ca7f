#!/usr/bin/env bash
# Configures and builds out of tree: scripts/build.sh BUILD_DIR [extra cmake arguments].
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:?build directory}"
shift
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" -j "$(nproc)"
