#!/usr/bin/env bash
# Installs what is missing, builds, and runs the reference host with the module: first what it registered,
# then the demonstration scenario (scripts/demo.scn) against the emulator.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# The build's own lines go to standard error, so that standard output is the demonstration alone.
echo "Building the module, the reference host and the programs into build/normal" \
     "(a few minutes the first time; the build's progress follows) ..." >&2
"$root/scripts/build.sh" normal >&2
echo "Built. Running: nfhost --demo $*" >&2
"$root/build/normal/bin/nfhost" --demo "$@"
echo "Running: nfhost --scenario scripts/demo.scn $*" >&2
exec "$root/build/normal/bin/nfhost" --scenario "$root/scripts/demo.scn" "$@"
