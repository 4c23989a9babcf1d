#!/usr/bin/env bash
# Checks that C++ files are formatted as .clang-format says.
#
#   check-format.sh RANGE      the C++ files changed in a git range, e.g.
#                              main...HEAD (since the merge base) or HEAD~1..HEAD
#   check-format.sh --all      every tracked C++ file
#   check-format.sh --report   every tracked C++ file, listed but never failing
#   check-format.sh --fix      reformats every tracked C++ file in place
#
# Files matching a glob of .clang-format-ignore are skipped. Exit status 1
# when a checked file is not formatted (its diff is printed).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:?usage: check-format.sh RANGE | --all | --report | --fix}
if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

case "$mode" in
  --all | --report | --fix) mapfile -t files < <(git ls-files -- '*.cpp' '*.h') ;;
  *) mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$mode" -- '*.cpp' '*.h') ;;
esac

ignored() {
  local file=$1 glob
  [ -f .clang-format-ignore ] || return 1
  while IFS= read -r glob; do
    [[ -z "$glob" || "$glob" == \#* ]] && continue
    # shellcheck disable=SC2053
    [[ "$file" == $glob ]] && return 0
  done <.clang-format-ignore
  return 1
}

unformatted=()
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  ignored "$file" && continue
  if [ "$mode" = --fix ]; then
    clang-format -i "$file"
  elif ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done

if [ "$mode" = --fix ]; then
  echo "check-format: formatted ${#files[@]} files"
  exit 0
fi
if ((${#unformatted[@]} == 0)); then
  echo "check-format: ${#files[@]} files checked, all formatted"
  exit 0
fi
if [ "$mode" = --report ]; then
  echo "check-format: ${#unformatted[@]} of ${#files[@]} files not yet formatted (report only):"
  printf '  %s\n' "${unformatted[@]}"
  exit 0
fi
for file in "${unformatted[@]}"; do
  clang-format "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - || true
done
echo "check-format: ${#unformatted[@]} of ${#files[@]} files not formatted; run clang-format -i on them" >&2
exit 1
