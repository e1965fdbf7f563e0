#!/usr/bin/env bash
# The page's download: the module, its JavaScript and the preloaded content, gzipped as a
# server sends them. Prints each and the sum; fails past the budget.
#   size-budget.sh SITE [BUDGET_BYTES (default 10 MiB)]
set -euo pipefail
site=$1
budget=${2:-$((10 * 1024 * 1024))}
total=0
for file in makeover.wasm makeover.js makeover.data; do
    [[ -f "$site/$file" ]] || { echo "no $site/$file"; exit 1; }
    raw=$(stat -c %s "$site/$file")
    gz=$(gzip -9 -c "$site/$file" | wc -c)
    printf '%-14s %9d bytes, %9d gzipped\n' "$file" "$raw" "$gz"
    total=$((total + gz))
done
awk -v t="$total" -v b="$budget" \
    'BEGIN { printf "page download  %9d bytes gzipped (%.2f MiB), budget %d (%.2f MiB)\n", t, t / 1048576, b, b / 1048576 }'
if ((total > budget)); then
    echo "the page grew past its budget by $((total - budget)) bytes"
    exit 1
fi
