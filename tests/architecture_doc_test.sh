#!/usr/bin/env bash
# Reads doc/architecture.md against the tree: every folder of its table must
# exist, every library or program it names must be a target of some
# CMakeLists.txt, and every folder and library of src/ must be on it.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
doc="$root/doc/architecture.md"
failures=0
rows=$(grep -E '^\| (src/|tests|tools|bench|fuzz|scripts)' "$doc")
[ -n "$rows" ] || { echo "no folder rows found in $doc"; exit 1; }
while IFS='|' read -r _ folder libraries _; do
  folder=$(echo "$folder" | xargs)
  if [ ! -d "$root/$folder" ]; then
    echo "folder named in the map does not exist: $folder"
    failures=$((failures + 1))
  fi
  for name in $(echo "$libraries" | grep -o '`[A-Za-z_]*`' | tr -d '`'); do
    if ! grep -rqE "(morv_library|morv_tests|add_library|add_executable)\(($name)[ )]" \
        --include=CMakeLists.txt "$root"; then
      echo "library or program named in the map is no target: $name ($folder)"
      failures=$((failures + 1))
    fi
  done
done <<< "$rows"
# And the other way round: every folder of src/ and every library there is on the map.
for dir in "$root"/src/*/; do
  folder="src/$(basename "$dir")"
  if ! grep -qE "^\| $folder \|" "$doc"; then
    echo "folder missing from the map: $folder"
    failures=$((failures + 1))
  fi
done
for name in $(grep -ohE "morv_library\([A-Za-z_]+" "$root"/src/*/CMakeLists.txt | sed 's/morv_library(//'); do
  if ! grep -q "\`$name\`" "$doc"; then
    echo "library missing from the map: $name"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "doc/architecture.md agrees with the tree"
exit "$failures"
