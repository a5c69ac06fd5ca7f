#!/usr/bin/env bash
# Runs the fault matrix (each road against each fault on its route, the CTest tests integration_faults.*)
# and prints it as a table: one row per road, one column per fault, then every case with its outcome.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
  cat <<'TEXT'
scripts/fault-matrix.sh [--build DIR] [--sanitize] [--no-build] [--list]

Builds the fault-matrix test program, runs its tests through CTest (one test per road, every fault in
it) and prints what each case ended with:

  done       the road did what it does without a fault (done+m: and told of a failure all the same)
  silent     nothing opened or saved and no message, as the road's steps say for that failure
  dl-server, dl-net, up-server, up-net, up-unknown, no-connect, deleted
             the one message shown: download or upload server/network error, upload unknown error,
             "Could not connect to the server", "This folder has been deleted."

A cell ends with * for a known failure (its reason is listed) and ! for a case that fails its checks.
Exits 1 when a case fails.

  --build DIR   the build folder (default build/normal, or build/sanitize with --sanitize)
  --sanitize    the sanitizer build
  --no-build    run what is built
  --list        also print every case with its message and verdict
TEXT
}

build=""
preset=normal
do_build=1
list=0
while [ $# -gt 0 ]; do
  case "$1" in
    --help|-h) usage; exit 0 ;;
    --build) build="${2:?--build needs a folder}"; shift 2 ;;
    --sanitize) preset=sanitize; shift ;;
    --no-build) do_build=0; shift ;;
    --list) list=1; shift ;;
    *) echo "fault-matrix.sh: unknown switch $1 (see --help)" >&2; exit 2 ;;
  esac
done
build="${build:-$root/build/$preset}"
jobs="${NF_JOBS:-$(nproc)}"

if [ "$do_build" = 1 ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build "$build" -j "$jobs" --target integration_faults >/dev/null
fi

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
status=0
NF_FAULT_MATRIX_OUT="$out/matrix.tsv" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}" \
  ctest --test-dir "$build" -R '^integration_faults\.' -j "$jobs" --output-on-failure >"$out/ctest.log" 2>&1 || status=1
if [ ! -s "$out/matrix.tsv" ]; then
  cat "$out/ctest.log" >&2
  echo "fault-matrix.sh: no case ran" >&2
  exit 1
fi

sort -s -n -k1,1 "$out/matrix.tsv" | cut -f2- >"$out/sorted.tsv"
awk -F'\t' -v list="$list" '
function short(outcome,   s) {
  s = outcome
  if (s ~ /^done, message/) return "done+m"
  if (s ~ /^done/) return "done"
  if (s ~ /^silent/) return "silent"
  if (s ~ /downloaded due to a server/) return "dl-server"
  if (s ~ /downloaded due to a network/) return "dl-net"
  if (s ~ /uploaded due to a server/) return "up-server"
  if (s ~ /uploaded due to a network/) return "up-net"
  if (s ~ /uploaded due to an unknown/) return "up-unknown"
  if (s ~ /Could not connect/) return "no-connect"
  if (s ~ /has been deleted/) return "deleted"
  return "message"
}
{
  road = $1; fault = $2
  if (!(road in seenRoad)) { seenRoad[road] = 1; roads[++nRoads] = road }
  if (!(fault in seenFault)) { seenFault[fault] = 1; faults[++nFaults] = fault }
  mark = ""
  if ($4 ~ /^KNOWN/) { mark = "*"; known++; reason = $4; sub(/^KNOWN: /, "", reason); sub(/ \(.*$/, "", reason); reasons[reason] = 1 }
  else if ($4 != "ok") { mark = "!"; bad++ }
  cell[road, fault] = short($3) mark
  line[NR] = sprintf("%-30s %-18s %-90s %s (%s)", road, fault, $3, $4, $5)
  cases++
}
END {
  width = 30
  printf "%-" width "s", "road \\ fault"
  for (f = 1; f <= nFaults; f++) printf " %-11s", faults[f]
  printf "\n"
  for (r = 1; r <= nRoads; r++) {
    printf "%-" width "s", roads[r]
    for (f = 1; f <= nFaults; f++) { c = cell[roads[r], faults[f]]; printf " %-11s", (c == "" ? "-" : c) }
    printf "\n"
  }
  printf "\n%d cases, %d known failures, %d failing\n", cases, known + 0, bad + 0
  if (known > 0) { print "known failures (*):"; for (k in reasons) print "  - " k }
  if (list == 1 || bad > 0) { print ""; for (i = 1; i <= NR; i++) if (list == 1 || line[i] !~ / ok \(/) print line[i] }
}' "$out/sorted.tsv"

if [ "$status" != 0 ]; then
  grep -E "Failed|FAILED|tests failed" "$out/ctest.log" >&2 || true
fi
exit "$status"
