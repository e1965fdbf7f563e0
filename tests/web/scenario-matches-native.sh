#!/usr/bin/env bash
# Runs one driver script (or a monkey run) through the native driver and through the wasm
# driver under node, then requires the same outcome, the same files byte for byte (every
# screenshot, dump and photo) and the same event log (paths aside, as the two runs write to
# folders of their own).
#
# Usage: scenario-matches-native.sh NATIVE_DRIVER WASM_DRIVER_JS OUT -- DRIVER_ARGS...
set -euo pipefail
native=$1 wasm=$2 out=$3
shift 3
[[ "$1" == "--" ]] && shift

rm -rf "$out"
mkdir -p "$out"
status=0
"$native" --out "$out/native" "$@" >"$out/native.log" 2>&1 || status=$?
wasm_status=0
node --no-experimental-fetch "$wasm" --out "$out/wasm" "$@" >"$out/wasm.log" 2>&1 || wasm_status=$?
if [[ $status -ne $wasm_status ]]; then
    echo "the native driver exited with $status, the wasm driver with $wasm_status"
    echo "--- native:"; tail -5 "$out/native.log"
    echo "--- wasm:"; tail -5 "$out/wasm.log"
    exit 1
fi
if [[ $status -ne 0 ]]; then
    echo "both drivers failed (exit $status):"; tail -5 "$out/native.log"
    exit 1
fi

for log in native wasm; do
    sed "s|$out/$log/|OUT/|g" "$out/$log/events.jsonl" >"$out/$log.events.jsonl"
done
if ! diff -q "$out/native.events.jsonl" "$out/wasm.events.jsonl" >/dev/null; then
    echo "event logs differ (native <, wasm >):"
    diff "$out/native.events.jsonl" "$out/wasm.events.jsonl" | head -20
    exit 1
fi
rm "$out/native/events.jsonl" "$out/wasm/events.jsonl"
if ! diff -r -q "$out/native" "$out/wasm"; then
    echo "the runs wrote different files (under $out)"
    exit 1
fi
files=$(find "$out/native" -type f | wc -l)
echo "native and wasm runs match: same event log, $files identical files"
