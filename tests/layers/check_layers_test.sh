#!/usr/bin/env bash
# The layer check on a made-up tree: it names every offending line, and only those, and passes a clean tree.
#   check_layers_test.sh PATH_OF_check-layers.sh
set -euo pipefail
check="${1:?path of check-layers.sh}"
tree="$(mktemp -d "${TMPDIR:-/tmp}/nf-layers-XXXXXX")"
trap 'rm -rf "$tree"' EXIT
failures=0
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}

put() {
  mkdir -p "$(dirname "$tree/$1")"
  printf '%s\n' "${@:2}" >"$tree/$1"
}
put core/clean.cpp '#include <string>' '#include <cJSON.h>' '#include "core/clean.h"' '#include "platform/fine.h"'
put ui/clean.cpp '#include "cloud/http/url.h"' '#include "res/images.h"' '#include "sdk/host.h"'
put platform/fine.h '#include <vector>' '#include "platform/deeper_fine.h"'
put platform/deeper_fine.h '#include <cstdint>'
put sdk/host.h '#include <cstddef>'
put core/posix.cpp '#include <string>' '#include <unistd.h>' '  #  include <sys/stat.h>'
put cloud/http/curl.h '#pragma once' '#include <curl/curl.h>'
put cloud/drive/upward.cpp '#include "cloud/http/url.h"' '#include "ui/dialog.h"'
put res/threads.cpp '#include <pthread.h>'
put ui/host.cpp '#include "host/settings_store.h"'
put core/through.cpp '#include "platform/leaky.h"'
put platform/leaky.h '#include "platform/leakier.h"'
put platform/leakier.h '#include <dlfcn.h>'

set +e
output="$("$check" "$tree" 2>&1)"
status=$?
set -e
[ "$status" -eq 1 ] || fail "the check ended with $status on a tree that breaks the rules"
expected=(
  'core/posix.cpp:2: #include <unistd.h>'
  'core/posix.cpp:3: #include <sys/stat.h>'
  'cloud/http/curl.h:2: #include <curl/curl.h>'
  'cloud/drive/upward.cpp:2: #include "ui/dialog.h": cloud/ never includes ui/'
  'res/threads.cpp:1: #include <pthread.h>'
  'ui/host.cpp:1: #include "host/settings_store.h"'
  'core/through.cpp:1: <dlfcn.h> comes in through platform/leakier.h:1'
  '7 offending include(s)'
)
for line in "${expected[@]}"; do
  grep -qF -- "$line" <<<"$output" || fail "not named: $line"
done
if grep -q 'clean\|fine\|upward.cpp:1\|posix.cpp:1' <<<"$output"; then fail "a line that keeps the rules was named"; fi

rm -rf "$tree"/{core/posix.cpp,cloud/http/curl.h,cloud/drive/upward.cpp,res/threads.cpp,ui/host.cpp,core/through.cpp}
"$check" "$tree" >/dev/null || fail "the check failed a tree that keeps the rules"

if [ "$failures" -gt 0 ]; then
  printf '%s\n' "$output" >&2
  exit 1
fi
echo "the layer check names every offending include and passes a clean tree"
