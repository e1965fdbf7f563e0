#!/usr/bin/env bash
# Checks that every C and C++ source of the project is formatted as .clang-format says,
# without changing anything. Needs only clang-format (scripts/setup-deps.sh installs
# Debian's) and git or find; it does not need a build.
#   check-format.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

# The committed format was made with Debian 12's clang-format 14; other versions format
# a few constructs differently, so the versioned binary is preferred when it is there.
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z "$formatter" ]]; then
    echo "check-format: clang-format is not installed; scripts/setup-deps.sh installs it" >&2
    exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # Tracked files and new ones not yet added, so a new file is checked before its commit.
    files=$(git ls-files --cached --others --exclude-standard)
else
    files=$(find . -path ./build -prune -o -type f -print | sed 's|^\./||')
fi
files=$(grep -E '\.(c|cc|cpp|h|hpp)$' <<<"$files" | while read -r f; do [[ -f "$f" ]] && echo "$f"; done || true)
[[ -n "$files" ]] || { echo "check-format: no sources found in $PWD" >&2; exit 1; }

# Each unformatted file gives "FILE:LINE:COL: error: code should be clang-formatted".
unformatted=$(tr '\n' '\0' <<<"$files" |
    xargs -0 "$formatter" --dry-run --Werror --style=file 2>&1 |
    sed -nE 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' | sort -u || true)

if [[ -n "$unformatted" ]]; then
    echo "check-format: $(wc -l <<<"$unformatted") file(s) differ from .clang-format ($("$formatter" --version | head -1)):"
    sed 's/^/  /' <<<"$unformatted"
    echo "Fix them from the source folder with:"
    echo "  clang-format -i $(tr '\n' ' ' <<<"$unformatted")"
    exit 1
fi
echo "check-format: $(wc -l <<<"$files") sources match .clang-format"
