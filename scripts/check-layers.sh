#!/usr/bin/env bash
# Checks what the module's layers include: core/, cloud/, ui/ and res/ name no system header beyond the
# C and C++ standard libraries and cJSON (Linux, POSIX and libcurl are reached only through platform/),
# no header of their own outside the module, platform/ and sdk/, and cloud/ never includes ui/. The
# platform/ and sdk/ headers the module includes are followed too, so no such header comes in through
# them. Names each offending line and fails when there is one.
#   scripts/check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

standard_headers=(
  algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
  condition_variable coroutine deque exception execution filesystem format forward_list fstream functional
  future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
  memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
  scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
  streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
  unordered_map unordered_set utility valarray variant vector version
  cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef
  cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
  assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h stdarg.h
  stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
)
# The libraries the module itself is built on.
module_libraries=(cJSON.h)
declare -A allowed=()
for h in "${standard_headers[@]}" "${module_libraries[@]}"; do allowed[$h]=1; done

problems=0
report() {
  echo "layer check: $1" >&2
  problems=$((problems + 1))
}

# Each #include of a file as "LINE<tab><delimiter><tab>NAME".
includes_of() {
  awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
         s = substr($0, RSTART, RLENGTH); sub(/^[ \t]*#[ \t]*include[ \t]*/, "", s)
         printf "%d\t%s\t%s\n", FNR, substr(s, 1, 1), substr(s, 2, length(s) - 2) }' "$1"
}

declare -A via=()  # platform/ and sdk/ headers to follow -> the first module line that includes them
queue=()
module_files=0

while IFS= read -r file; do
  module_files=$((module_files + 1))
  layer="${file%%/*}"
  while IFS=$'\t' read -r line delimiter name; do
    where="$file:$line: #include $([ "$delimiter" = "<" ] && echo "<$name>" || echo "\"$name\"")"
    if [ "$delimiter" = "<" ]; then
      [ -n "${allowed[$name]:-}" ] || report "$where: the module reaches Linux, POSIX and libcurl only through platform/"
      continue
    fi
    case "${name%%/*}" in
      core | cloud | ui | res)
        if [ "$layer" = cloud ] && [ "${name%%/*}" = ui ]; then report "$where: cloud/ never includes ui/"; fi
        ;;
      platform | sdk)
        if [ -z "${via[$name]:-}" ]; then
          via[$name]="$file:$line"
          queue+=("$name")
        fi
        ;;
      *) report "$where: the module includes only its own, platform/ and sdk/ headers" ;;
    esac
  done < <(includes_of "$file")
done < <(find core cloud ui res -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inc' \) 2>/dev/null | sort)

for ((i = 0; i < ${#queue[@]}; i++)); do
  header="${queue[$i]}"
  [ -f "$header" ] || continue
  while IFS=$'\t' read -r line delimiter name; do
    if [ "$delimiter" = "<" ]; then
      [ -n "${allowed[$name]:-}" ] ||
        report "${via[$header]}: <$name> comes in through $header:$line; the module must not see it"
    elif [[ "$name" == platform/* || "$name" == sdk/* ]] && [ -z "${via[$name]:-}" ]; then
      via[$name]="${via[$header]}"
      queue+=("$name")
    fi
  done < <(includes_of "$header")
done

if [ "$problems" -gt 0 ]; then
  echo "layer check: $problems offending include(s)" >&2
  exit 1
fi
echo "layer check: $module_files files of core/, cloud/, ui/ and res/ and the ${#queue[@]} platform/ and sdk/ headers they include keep to their layers"
