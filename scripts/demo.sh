#!/usr/bin/env bash
# The demonstration: installs what is missing, builds, and plays scripts/demo.scn (or the user's own
# scenario) through the reference host against the emulator. Standard output is the transcript alone;
# the build's lines go to standard error.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
nfhost="$root/build/normal/bin/nfhost"

usage_line() {
  local pictures=""
  takes_snapshots && pictures=" [--snapshots DIR]"
  echo "usage: scripts/demo.sh [--scenario FILE] [--profile DIR]$pictures [--verbose]"
}

usage() {
  usage_line
  cat <<'EOF'

Builds the module, the reference host (nfhost) and the Google emulator into build/normal, then plays
the road a person takes with the module, from an empty profile, against the emulator's demo drive:

  - sign in through the browser (nfhost's browser stand-in consents for the demo account)
  - the account as a place on the File page of two frames
  - browse two folder levels and open a PDF from Drive
  - change the PDF and save it: the Drive file gets the new bytes
  - save a changed document to Drive as a Google Docs file (the module asks to save it first)
  - sign in a second account and open one of its files
  - open a file from the host's recent-file list
  - pin a recent folder on the account's page
  - pick files through the module's published function table
  - what is then on the emulated Drive and in the host's stores (never a token)

The transcript has a heading for each of these, the dialogs and File pages as text, the host's
progress bars, the message boxes with their answers and the requests Google was sent (secrets
replaced). The exit status is 0 only when every step did what it says; 1 names the first line that
did not, 2 a malformed scenario or a wrong argument.

  --scenario FILE  play this scenario instead of scripts/demo.scn (docs/scenarios.md tells its steps)
  --profile DIR    a profile folder to keep: the host's settings file stays there
                   ("nfhost --show-stores --profile DIR" prints its stores later), and the user's own
                   data-protection key and temporary folder are used. Without it the run has a fresh
                   profile of its own that goes when it ends. scripts/demo.scn expects an empty one.
EOF
  if takes_snapshots; then
    echo "  --snapshots DIR  also draw each dialog and File-page snapshot as a picture into DIR"
  fi
  cat <<'EOF'
  --verbose        show all of the module's debugger output on standard error
  --help           this text
EOF
}

# Pictures of the snapshots come with an nfhost that draws them: the sources say so before the build,
# the built program after it.
source_takes_snapshots() { grep -rqs -- '--snapshots' "$root/host"; }
takes_snapshots() {
  if [[ -x "$nfhost" ]]; then
    "$nfhost" --help 2>/dev/null | grep -q -- '--snapshots'
  else
    source_takes_snapshots
  fi
}

wrong() {
  echo "demo.sh: $1" >&2
  echo "$(usage_line) (--help tells more)" >&2
  exit 2
}

scenario="$root/scripts/demo.scn"
snapshots=""
args=()
while (($#)); do
  case "$1" in
    --help | -h) usage; exit 0 ;;
    --scenario | --profile | --snapshots)
      (($# >= 2)) && [[ -n "$2" ]] || wrong "$1 needs a value"
      case "$1" in
        --scenario) scenario="$2" ;;
        --profile) args+=(--profile "$2") ;;
        --snapshots) snapshots="$2" ;;
      esac
      shift 2 ;;
    --verbose) args+=(--verbose); shift ;;
    *) wrong "unknown argument $1" ;;
  esac
done
[[ -r "$scenario" ]] || wrong "cannot read the scenario $scenario"
if [[ -n "$snapshots" ]] && ! source_takes_snapshots; then
  wrong "this nfhost draws no pictures: --snapshots is not taken"
fi

"$root/scripts/install-deps.sh"
echo "Building the module, the reference host and the programs into build/normal" \
     "(a few minutes the first time; the build's progress follows) ..." >&2
"$root/scripts/build.sh" normal >&2
if [[ -n "$snapshots" ]]; then
  takes_snapshots || wrong "this nfhost draws no pictures: --snapshots is not taken"
  args+=(--snapshots "$snapshots")
fi
echo "Built. Running: nfhost --scenario $scenario ${args[*]}" >&2
exec "$nfhost" --scenario "$scenario" "${args[@]}"
