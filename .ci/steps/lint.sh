#!/usr/bin/env bash
# Style and static checks on what a change touches, not on the whole tree:
#   clang-format (.clang-format) on the changed lines of changed .cpp and .h files;
#   clang-tidy (.clang-tidy) over every changed .cpp file, and over one .cpp that includes
#   each changed .h or .inc file, reporting the findings on the changed lines.
# Any finding is printed and fails the step; when no C++ file changed it passes at once.
# Older code a change does not touch is not held against it.
#
# "Changed" means: the difference between the working tree and a base commit, which is
#   - LINT_BASE, when set;
#   - else the merge-base of HEAD and origin/main, when that exists and is not HEAD itself
#     (a branch under review: everything it adds to main);
#   - else HEAD's first parent (on main itself, or a clone of it: the last commit);
#   - else, on a root commit, the empty tree (every file is new).
# A shallow clone whose parent commit is missing has nothing to compare with: it says so and
# passes. Untracked files are not looked at; uncommitted edits to tracked files are.
#
# Fragments (*.inc) are spliced into a class body, so clang-format cannot lay them out on
# their own: they are left out of it (clang-tidy reads them in place). clang-tidy reads the compile commands of LINT_BUILD
# (default build, which `make test` configures); without them a configure-only cmake run
# writes them to build-lint first. A changed .cpp without a compile command (a target that
# is not configured, such as the fuzzers) is named and skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() { echo "lint: $*" >&2; exit 2; }
for tool in git clang-format clang-tidy; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps test installs it)"
done

# The base commit.
base=${LINT_BASE:-}
head=$(git rev-parse HEAD)
if [[ -z "$base" ]] && git rev-parse -q --verify origin/main >/dev/null; then
  mb=$(git merge-base HEAD origin/main || true)
  [[ -n "$mb" && "$mb" != "$head" ]] && base=$mb
fi
if [[ -z "$base" ]]; then
  if git rev-parse -q --verify 'HEAD^' >/dev/null; then
    base=$(git rev-parse 'HEAD^')
  elif [[ "$(git rev-parse --is-shallow-repository)" == true ]]; then
    echo "lint: shallow clone without the parent commit; nothing to compare with, not checked"
    exit 0
  else
    base=$(git hash-object -t tree /dev/null)  # root commit: the empty tree
  fi
fi
base_name=$(git rev-parse --short "$base")

# Changed files (added, copied, modified, renamed; not deleted), NUL-safe.
mapfile -d '' changed < <(git diff --name-only -z --no-renames --diff-filter=d "$base" --)
format_files=()
tidy_cpp=()
tidy_h=()
for f in "${changed[@]}"; do
  case "$f" in
    *.cpp) format_files+=("$f"); tidy_cpp+=("$f") ;;
    *.h) format_files+=("$f"); tidy_h+=("$f") ;;
    *.inc) tidy_h+=("$f") ;;
  esac
done
if [[ ${#tidy_cpp[@]} -eq 0 && ${#tidy_h[@]} -eq 0 ]]; then
  echo "lint: no C++ file changed since $base_name; nothing to check"
  exit 0
fi
echo "lint: $((${#tidy_cpp[@]} + ${#tidy_h[@]})) C++ file(s) changed since $base_name"

status=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The changed lines of each file, as "first:last" ranges: a hunk's new lines, or for a
# deletion the line where it was.
declare -A ranges_of
for f in "${tidy_cpp[@]}" "${tidy_h[@]}"; do
  r=""
  while read -r start count; do
    [[ -z "$count" ]] && count=1
    if [[ "$count" -eq 0 ]]; then
      [[ "$start" -eq 0 ]] && start=1
      r+=" $start:$start"
    else
      r+=" $start:$((start + count - 1))"
    fi
  done < <(git diff -U0 --no-color --no-ext-diff "$base" -- "$f" |
           sed -nE 's/^@@ -[0-9,]+ \+([0-9]+)(,([0-9]+))? @@.*/\1 \3/p')
  ranges_of[$f]=$r
done

# clang-format on the changed lines.
format_bad=0
for f in "${format_files[@]}"; do
  [[ -n "${ranges_of[$f]}" ]] || continue
  args=()
  for r in ${ranges_of[$f]}; do args+=("--lines=$r"); done
  clang-format --style=file "${args[@]}" "$f" > "$scratch/formatted"
  if ! diff -u --label "a/$f" --label "b/$f" "$f" "$scratch/formatted" > "$scratch/format.diff"; then
    if [[ $format_bad -eq 0 ]]; then
      echo "lint: clang-format: changed lines out of the project's style (to fix them: git clang-format $base_name):"
    fi
    cat "$scratch/format.diff"
    format_bad=$((format_bad + 1))
  fi
done
[[ $format_bad -gt 0 ]] && status=1

# clang-tidy needs the compile commands.
build=${LINT_BUILD:-build}
if [[ ! -f "$build/compile_commands.json" ]]; then
  build=build-lint
  if [[ ! -f "$build/compile_commands.json" ]]; then
    echo "lint: configuring $build for its compile commands"
    cmake -S . -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  fi
fi
db="$build/compile_commands.json"
root=$(pwd -P)
in_db() { grep -qF "\"$root/$1\"" "$db"; }

# clang-tidy's line filter: findings on the changed lines of FILE only.
line_filter() {
  local name lines="" r
  name=$(printf '%s' "$1" | sed 's/[\\"]/\\&/g')
  for r in ${ranges_of[$1]}; do lines+="${lines:+,}[${r%%:*},${r##*:}]"; done
  printf '[{"name":"%s","lines":[%s]}]' "$name" "$lines"
}

# One job per line: the .cpp to analyse, the file whose findings count, its line filter.
: > "$scratch/jobs"
for f in "${tidy_cpp[@]}"; do
  if in_db "$f"; then
    printf '%s\t%s\t%s\n' "$f" "$f" "$(line_filter "$f")" >> "$scratch/jobs"
  else
    echo "lint: clang-tidy: $f has no compile command in $db; not analysed"
  fi
done
# A compiled .cpp that includes header $1: the .cpp of the same name beside it, else the
# first one that includes it, directly or through one header.
unit_for() {
  local h=$1 depth=${2:-0} sibling="${1%.*}.cpp" c
  if [[ -f "$sibling" ]] && in_db "$sibling"; then echo "$sibling"; return; fi
  local pattern="#include [\"<]([^\">]*/)?$(basename "$h")[\">]"
  while IFS= read -r c; do
    if in_db "$c"; then echo "$c"; return; fi
  done < <(git grep -l -E "$pattern" -- '*.cpp' || true)
  [[ $depth -ge 1 ]] && return
  while IFS= read -r c; do
    c=$(unit_for "$c" 1)
    if [[ -n "$c" ]]; then echo "$c"; return; fi
  done < <(git grep -l -E "$pattern" -- '*.h' || true)
}
for h in "${tidy_h[@]}"; do
  unit=$(unit_for "$h")
  if [[ -n "$unit" ]]; then
    printf '%s\t%s\t%s\n' "$unit" "$h" "$(line_filter "$h")" >> "$scratch/jobs"
  else
    echo "lint: clang-tidy: no compiled .cpp includes $h; not analysed"
  fi
done

if [[ -s "$scratch/jobs" ]]; then
  # A unit is analysed whole; its findings count on the changed lines of the target only, and
  # every one is an error. The build's -Werror is dropped: clang warns where the compiler of
  # the build does not, and compiler warnings are the build's to judge.
  export scratch db
  tidy_one() {
    local unit=$1 target=$2 filter=$3 out
    out="$scratch/tidy.$(printf '%s' "$target" | tr '/' '_')"
    if clang-tidy --quiet -p "$db" --extra-arg=-Wno-error --warnings-as-errors='*' \
         --header-filter='.*' --line-filter="$filter" "$unit" > "$out" 2> "$out.err"; then
      rm -f "$out" "$out.err"
    else
      grep -v -E '^[0-9]+ (warning|error)s? (generated|treated as errors)\.$' "$out.err" >> "$out" || true
      rm -f "$out.err"
    fi
  }
  export -f tidy_one
  echo "lint: clang-tidy on $(wc -l < "$scratch/jobs") file(s)"
  tr '\t' '\n' < "$scratch/jobs" | xargs -d '\n' -n 3 -P "$(nproc)" bash -c 'tidy_one "$1" "$2" "$3"' _
  for out in "$scratch"/tidy.*; do
    [[ -e "$out" ]] || continue
    echo "lint: clang-tidy: findings:"
    cat "$out"
    status=1
  done
fi

if [[ $status -eq 0 ]]; then
  echo "lint: ok"
else
  echo "lint: FAILED; run .ci/steps/lint.sh to check again (LINT_BASE=<commit> to choose the base)"
fi
exit $status
