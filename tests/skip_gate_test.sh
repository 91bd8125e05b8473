#!/usr/bin/env bash
# The test command's gate against skipped tests (scripts/run-ctest), run on a
# small ctest directory of its own: under CI=true a skipped test fails the
# run and is named, a run without one passes; outside CI a skip passes.
set -uo pipefail
root=${1:-$(dirname "$0")/..}
gate="$root/scripts/run-ctest"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A ctest directory with a passing test and, when asked, one that skips the
# way a GoogleTest skip does.
make_tests() {
  local dir="$work/$1"
  mkdir -p "$dir"
  echo 'add_test(Passes "/bin/true")' > "$dir/CTestTestfile.cmake"
  if [ "$2" = with-skip ]; then
    cat >> "$dir/CTestTestfile.cmake" <<'TESTS'
add_test(PlantedSkip "/bin/sh" "-c" "echo '[  SKIPPED ] planted'")
set_tests_properties(PlantedSkip PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
TESTS
  fi
  echo "$dir"
}

# expect CI EXIT_WANTED DIR TEXT...: the gate's exit code is the wanted one
# (0 or not 0) and its output holds each text.
expect() {
  local ci=$1 wanted=$2 dir=$3 output code text
  shift 3
  output=$(CI=$ci "$gate" "$dir" 2>&1)
  code=$?
  if { [ "$wanted" = 0 ] && [ "$code" -ne 0 ]; } || { [ "$wanted" != 0 ] && [ "$code" -eq 0 ]; }; then
    echo "CI=$ci on $(basename "$dir"): exit code $code, wanted $wanted"
    echo "$output"
    failures=$((failures + 1))
  fi
  for text in "$@"; do
    if ! grep -qF -- "$text" <<< "$output"; then
      echo "CI=$ci on $(basename "$dir"): no \"$text\" in the output:"
      echo "$output"
      failures=$((failures + 1))
    fi
  done
}

skipping=$(make_tests skipping with-skip)
clean=$(make_tests clean without-skip)
expect true 1 "$skipping" "no test may skip" "  PlantedSkip"
expect true 0 "$clean" "100% tests passed"
expect false 0 "$skipping" "PlantedSkip (Skipped)"
expect "" 0 "$skipping" "PlantedSkip (Skipped)"

[ "$failures" -eq 0 ] || exit 1
echo "the skip gate holds"
