#!/usr/bin/env bash
# Checks that every C++ file under src/, tests/, bench/, fuzz/ and tools/ is
# laid out as .clang-format says, and lists the files that are not. Only
# clang-format 14 (Debian 12's) counts: other major versions lay the same
# options out differently. CLANG_FORMAT names another binary of version 14.
#   bash format_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd -P)
clang_format=${CLANG_FORMAT:-clang-format}

if ! command -v "$clang_format" >/dev/null; then
  echo "format_test: $clang_format is missing (bash scripts/setup.sh test installs it)" >&2
  exit 1
fi
version=$("$clang_format" --version)
if [[ ! $version =~ version\ 14\. ]]; then
  echo "format_test: needs clang-format 14, found \"$version\"" >&2
  echo "format_test: another major version formats the same style differently" >&2
  exit 1
fi
cd "$root"
if [[ ! -f .clang-format ]]; then
  echo "format_test: $root/.clang-format is missing" >&2
  exit 1
fi
# A style clang-format cannot read would otherwise show as every file failing.
if ! problem=$("$clang_format" --dump-config 2>&1 >/dev/null) || [[ -n $problem ]]; then
  echo "format_test: clang-format cannot read .clang-format: $problem" >&2
  exit 1
fi
dirs=(src tests bench fuzz tools)
is_cpp() { grep -E '\.(h|cpp|h\.in)$'; }
# The tracked files in a git checkout (CI's clean clone is one); anything
# untracked there is not the project's yet. Elsewhere, every file on disk.
if [[ $(git rev-parse --show-toplevel 2>/dev/null) == "$root" ]]; then
  mapfile -t files < <(git ls-files -- "${dirs[@]}" | is_cpp)
else
  mapfile -t files < <(find "${dirs[@]}" -type f | is_cpp | sort)
fi
if ((${#files[@]} == 0)); then
  echo "format_test: found no C++ files under ${dirs[*]}" >&2
  exit 1
fi

# One run over every file; only when it fails, one run a file to name them.
if "$clang_format" --dry-run --Werror "${files[@]}" >/dev/null 2>&1; then
  echo "format_test: all ${#files[@]} C++ files are formatted"
  exit 0
fi
unformatted=()
for file in "${files[@]}"; do
  "$clang_format" --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if ((${#unformatted[@]} == 0)); then
  echo "format_test: clang-format failed over the files as a whole:" >&2
  "$clang_format" --dry-run --Werror "${files[@]}" >/dev/null
  exit 1
fi
echo "format_test: ${#unformatted[@]} of ${#files[@]} files are not formatted as .clang-format says:" >&2
printf '  %s\n' "${unformatted[@]}" >&2
echo "format_test: 'clang-format -i FILE' formats one in place" >&2
exit 1
