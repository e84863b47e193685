#!/usr/bin/env bash
# The CI lint step (.ci/steps/lint.sh) in scratch git repositories that carry the project's
# .clang-format and .clang-tidy and a tiny compiled project: each case makes a change and
# checks the step's verdict and that it names what it found.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GIT_AUTHOR_NAME=lint GIT_AUTHOR_EMAIL=lint@example.invalid
export GIT_COMMITTER_NAME=lint GIT_COMMITTER_EMAIL=lint@example.invalid
export GIT_CONFIG_NOSYSTEM=1 HOME="$work"
git config --global init.defaultBranch main
git config --global advice.detachedHead false

failures=0
check() {  # check NAME WANT_RC GOT_RC OUTPUT [TEXT...]: the verdict and the texts it must show
  local name=$1 want=$2 got=$3 output=$4
  shift 4
  local ok=1
  [[ "$got" -eq "$want" ]] || ok=0
  for text in "$@"; do grep -qF -- "$text" <<< "$output" || ok=0; done
  if [[ $ok -eq 1 ]]; then
    echo "ok: $name"
  else
    echo "FAIL: $name (exit $got, wanted $want; wanted texts: $*)"
    echo "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

# A repository on main with two compiled files and a header; its compile commands are
# written by hand, as cmake would. Other.cpp holds a line out of style and a badly named
# struct that later changes do not touch.
make_repo() {
  local dir=$1
  mkdir -p "$dir/src/app" "$dir/.ci/steps" "$dir/build"
  cp "$src/.clang-format" "$src/.clang-tidy" "$dir/"
  cp "$src/.ci/steps/lint.sh" "$dir/.ci/steps/"
  cat > "$dir/src/app/Counter.h" <<'EOF'
#pragma once

class Counter {
public:
    void add(int n) { m_total += n; }
    int total() const { return m_total; }

private:
    int m_total = 0;
};
EOF
  cat > "$dir/src/app/Counter.cpp" <<'EOF'
#include "app/Counter.h"

int twice(int n) { return 2 * n; }
EOF
  cat > "$dir/src/app/Other.cpp" <<'EOF'
#include "app/Counter.h"

int  untouched( int n ){return n;}

struct legacy_name {};
EOF
  echo "notes" > "$dir/README.md"
  cat > "$dir/build/compile_commands.json" <<EOF
[
{"directory": "$dir", "command": "c++ -std=c++20 -I$dir/src -c $dir/src/app/Counter.cpp", "file": "$dir/src/app/Counter.cpp"},
{"directory": "$dir", "command": "c++ -std=c++20 -I$dir/src -c $dir/src/app/Other.cpp", "file": "$dir/src/app/Other.cpp"}
]
EOF
  printf 'build/\n' > "$dir/.gitignore"
  git -C "$dir" init -q
  git -C "$dir" add -A
  git -C "$dir" commit -qm base
}

run_step() { (cd "$1" && bash .ci/steps/lint.sh 2>&1); }

# Cases as (name, the change to the base repository, expected exit, texts the output shows).
case_change() {
  local name=$1 dir=$2
  case "$name" in
    clean)
      printf '\nint thrice(int n) { return 3 * n; }\n' >> "$dir/src/app/Counter.cpp" ;;
    badly-formatted)
      printf '\nint thrice(int n){\n  return 3*n;}\n' >> "$dir/src/app/Counter.cpp" ;;
    tidy-naming)
      printf '\nstruct bad_name {\n    int value;\n};\n' >> "$dir/src/app/Counter.cpp" ;;
    tidy-bugprone)
      printf '\n#include <string>\n#include <utility>\n\nstd::string moved(std::string s) {\n    std::string t = std::move(s);\n    return s + t;\n}\n' \
        >> "$dir/src/app/Counter.cpp" ;;
    tidy-performance)
      printf '\n#include <string>\n\nunsigned long length(std::string s) { return s.size(); }\n' >> "$dir/src/app/Counter.cpp" ;;
    header-finding)
      sed -i 's/int m_total = 0;/int total_ = 0;/; s/m_total/total_/g' "$dir/src/app/Counter.h" ;;
    untouched-lines)
      printf '\nint other(int n) { return n + 1; }\n' >> "$dir/src/app/Other.cpp" ;;
    not-cpp)
      echo "more notes" >> "$dir/README.md" ;;
    uncommitted)
      printf '\nint thrice(int n){return 3*n;}\n' >> "$dir/src/app/Counter.cpp"
      return ;;
  esac
  git -C "$dir" commit -qam "$name"
}
cases=(
  "clean|0|lint: ok"
  "badly-formatted|1|clang-format|+int thrice(int n) { return 3 * n; }"
  "tidy-naming|1|invalid case style for struct 'bad_name'|readability-identifier-naming"
  "tidy-bugprone|1|s' used after it was moved|[bugprone-use-after-move"
  "tidy-performance|1|parameter 's' is copied|[performance-unnecessary-value-param"
  "header-finding|1|src/app/Counter.h|invalid case style for private member 'total_'"
  "untouched-lines|0|lint: ok"
  "not-cpp|0|no C++ file changed"
  "uncommitted|1|clang-format|+int thrice(int n) { return 3 * n; }"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name want texts <<< "$entry"
  IFS='|' read -r -a wanted <<< "$texts"
  dir="$work/$name"
  make_repo "$dir"
  case_change "$name" "$dir"
  rc=0
  out=$(run_step "$dir") || rc=$?
  check "$name" "$want" "$rc" "$out" "${wanted[@]}"
done

# The base: a branch is checked against its merge-base with origin/main, so a fault in an
# earlier commit of the branch is found although the last commit is clean ...
make_repo "$work/upstream"
git clone -q "$work/upstream" "$work/branch"
(
  cd "$work/branch"
  git checkout -qb topic
  printf '\nint thrice(int n){return 3*n;}\n' >> src/app/Counter.cpp
  git commit -qam "faulty"
  printf 'more\n' >> README.md
  git commit -qam "clean"
)
rc=0
out=$(run_step "$work/branch") || rc=$?
check "branch-since-merge-base" 1 "$rc" "$out" "+int thrice(int n) { return 3 * n; }"
# ... while a clone of main itself is checked on its last commit only.
(
  cd "$work/upstream"
  printf '\nint thrice(int n){return 3*n;}\n' >> src/app/Counter.cpp
  git commit -qam "faulty"
  printf '\nint twice2(int n) { return 2 * n; }\n' >> src/app/Other.cpp
  git commit -qam "clean"
)
git clone -q "$work/upstream" "$work/main-clone"
cp -r "$work/upstream/build" "$work/main-clone/"
sed -i "s|$work/upstream|$work/main-clone|g" "$work/main-clone/build/compile_commands.json"
rc=0
out=$(run_step "$work/main-clone") || rc=$?
check "main-last-commit" 0 "$rc" "$out" "lint: 1 C++ file(s) changed" "lint: ok"

# A root commit: every file is new, so every line is checked (Other.cpp's faults count).
make_repo "$work/root"
rc=0
out=$(run_step "$work/root") || rc=$?
check "root-commit" 1 "$rc" "$out" "+int untouched(int n) { return n; }" "invalid case style for struct 'legacy_name'"

if [[ $failures -gt 0 ]]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
