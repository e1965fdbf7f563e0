#!/bin/sh
# A monkey run and the replay of the script it wrote give the same event log, line for line.
set -eu
driver=$1
out=$2
rm -rf "$out"
"$driver" --monkey 60 --seed 11 --out "$out/played" >/dev/null
"$driver" --out "$out/replayed" "$out/played/monkey.txt" >/dev/null
# Written files name their folder, which differs between the two runs.
for run in played replayed; do
    sed 's/"path":"[^"]*"//' "$out/$run/events.jsonl" >"$out/$run.events"
done
if ! cmp -s "$out/played.events" "$out/replayed.events"; then
    echo "monkey-replay: the replay of $out/played/monkey.txt differs from the run:" >&2
    diff "$out/played.events" "$out/replayed.events" | head -20 >&2
    exit 1
fi
