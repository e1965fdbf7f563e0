#!/usr/bin/env bash
# A monkey run of the wasm driver under node, replayed by the native driver from the script
# it played, gives the same event log line for line. (The two drivers' monkeys choose
# differently for one seed: the C++ libraries' random distributions differ.)
#
# Usage: monkey-matches-native.sh NATIVE_DRIVER WASM_DRIVER_JS OUT SECONDS SEED
set -euo pipefail
native=$1 wasm=$2 out=$3 seconds=$4 seed=$5
rm -rf "$out"
mkdir -p "$out"
node --no-experimental-fetch "$wasm" --monkey "$seconds" --seed "$seed" --out "$out/wasm" \
    >"$out/wasm.log" 2>&1 || { echo "the wasm monkey run failed:"; tail -5 "$out/wasm.log"; exit 1; }
"$native" --out "$out/native" "$out/wasm/monkey.txt" >"$out/native.log" 2>&1 ||
    { echo "the native replay failed:"; tail -5 "$out/native.log"; exit 1; }
# Written files name their folder, which differs between the two runs.
for run in wasm native; do
    sed 's/"path":"[^"]*"//' "$out/$run/events.jsonl" >"$out/$run.events"
done
if ! cmp -s "$out/wasm.events" "$out/native.events"; then
    echo "the native replay of $out/wasm/monkey.txt differs from the wasm run (wasm <, native >):"
    diff "$out/wasm.events" "$out/native.events" | head -20
    exit 1
fi
echo "the native replay matches the wasm monkey run: $(wc -l <"$out/wasm.events") events"
