#!/usr/bin/env bash
# Plays synthetic input through the desktop host (no display needed: SDL's dummy
# drivers) while it records, then replays the recording with makeover-script, which
# checks the state before every input that changed since the input before (so an input
# replayed at the wrong frame or place fails where it lands) and every value of the state
# the desktop run ended in.
set -euo pipefail
desktop=$1 driver=$2 input=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$desktop" --seed 11 --window 480x640 \
    --input "$input" --frames 1400 --record "$out/recording.txt" --out "$out/desktop" \
    --dump-state "$out/desktop-state.json"
grep -q '^expect state GameScene._houseIndex == 2$' "$out/recording.txt" ||
    { echo "the recording did not end in the street"; exit 1; }
# The checks along the way are there, and the drag's coordinates kept their fractions.
[ "$(grep -c '^expect state' "$out/recording.txt")" -gt 100 ] ||
    { echo "the recording has no checks along the way"; exit 1; }
grep -Eq '^move 0 [0-9]+\.[0-9]+ [0-9.]+$' "$out/recording.txt" ||
    { echo "the recording lost the fractions of the coordinates"; exit 1; }
"$driver" --out "$out/replay" "$out/recording.txt"
