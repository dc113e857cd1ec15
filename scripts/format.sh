#!/usr/bin/env bash
# Lays out the project's own C++ sources with clang-format, in the style of
# .clang-format at the top of the tree.
#
#   scripts/format.sh           rewrites every file whose layout differs
#   scripts/format.sh --check   changes nothing; lists the files whose layout
#                               differs and exits 1 if there is any
#
# The files are the C++ sources and headers under src, builder, tests, bench,
# examples and tools that git knows of (or that are new and not ignored).
# Test fixture data stays as it is: the components and version resources
# under tests/install/data and the stand-ins under tests/builder/fixtures are
# inputs whose bytes the tests depend on.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=format
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  -h | --help)
    sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *)
    echo "format.sh: unknown argument '$1' (try --check)" >&2
    exit 2
    ;;
esac

clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "format.sh: $clang_format not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

folders=(src builder tests bench examples tools)
patterns=()
for folder in "${folders[@]}"; do
  for ext in cpp cc h hpp; do patterns+=("$folder/*.$ext"); done
done

list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- "${patterns[@]}"
  else
    find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) 2>/dev/null
  fi |
    grep -v -E '^(tests/install/data/|tests/builder/fixtures/)' |
    sort -u |
    while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done
}

mapfile -t files < <(list_files)
if [ ${#files[@]} -eq 0 ]; then
  echo "format.sh: no sources found" >&2
  exit 2
fi

if [ "$mode" = format ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$clang_format" -i --style=file
  exit 0
fi

# One line per file whose layout differs; the exit status says whether any do.
differing=$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 50 -P "$(nproc)" sh -c '
    for f; do "$0" --style=file "$f" | cmp -s - "$f" || printf "%s\n" "$f"; done
  ' "$clang_format" | sort)
if [ -n "$differing" ]; then
  echo "format.sh: these files are not laid out as .clang-format says (run scripts/format.sh):"
  printf '%s\n' "$differing" | sed 's/^/  /'
  exit 1
fi
echo "format.sh: ${#files[@]} files laid out as .clang-format says"
