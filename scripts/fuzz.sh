#!/usr/bin/env bash
# Fuzzes the parsers with libFuzzer in a clang build instrumented throughout (build/fuzz):
#   scripts/fuzz.sh [RUNS [TARGET...]]     RUNS per target, default 20000; all targets by default
# Each target starts from its seeds in tests/fuzz/corpus/<target>/ and keeps what it finds in
# build/fuzz/corpus/<target>/; an input that fails is saved as build/fuzz/crash-<target>-*.
# Needs clang and its libFuzzer runtime (Debian: clang, libclang-rt-14-dev).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-20000}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_http_url fuzz_percent_decode fuzz_recent_entry fuzz_drive_answers fuzz_settings_file)
fi
build="$root/build/fuzz"

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh needs clang and libFuzzer (Debian: clang, libclang-rt-14-dev)" >&2
  exit 2
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNF_SANITIZE=ON \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link "${launcher[@]}" >/dev/null
if ! grep -q '^NF_HAVE_LIBFUZZER:INTERNAL=1' "$build/CMakeCache.txt"; then
  echo "fuzz.sh: clang here has no libFuzzer runtime (Debian: libclang-rt-14-dev)" >&2
  exit 2
fi
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}"

failed=0
for target in "${targets[@]}"; do
  echo "== $target"
  mkdir -p "$build/corpus/$target"
  set +e
  # The settings store reports each damaged file it sets aside; those lines are expected here.
  (cd "$build" && "$build/bin/$target" -runs="$runs" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/crash-$target-" "$build/corpus/$target" "$root/tests/fuzz/corpus/$target") 2>&1 |
    { grep -v '^nfhost: ' || true; }
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    echo "== $target failed ($status)"
    failed=1
  fi
done
exit "$failed"
