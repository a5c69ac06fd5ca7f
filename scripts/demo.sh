#!/usr/bin/env bash
# Installs what is missing, builds, and runs the reference host with the module.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/normal" >/dev/null
exec "$root/build/normal/bin/nfhost" --demo "$@"
