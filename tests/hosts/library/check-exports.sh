#!/usr/bin/env bash
# libmakeover.so exports exactly the functions its header declares, nothing of what is
# behind them (the engine, the game, the C++ runtime they bring).
#   check-exports.sh LIBRARY HEADER
set -euo pipefail
library=$1 header=$2
declared=$(grep -oE 'MAKEOVER_API [^(]*\bmakeover_[a-z_]+\(' "$header" | grep -oE 'makeover_[a-z_]+\($' |
    tr -d '(' | sort -u)
exported=$(nm -D --defined-only "$library" | awk '{ print $NF }' | sort -u)
if [[ "$declared" != "$exported" ]]; then
    echo "check-exports: $library exports other symbols than $header declares:"
    diff <(echo "$declared") <(echo "$exported") | sed -n 's/^</  declared, not exported:/p; s/^>/  exported, not declared:/p'
    exit 1
fi
echo "check-exports: $(wc -l <<<"$exported") functions, all declared in the header"
