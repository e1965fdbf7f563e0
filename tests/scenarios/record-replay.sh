#!/usr/bin/env bash
# Plays synthetic input through the desktop host (no display needed: SDL's dummy
# drivers) while it records, then replays the recording with makeover-script, which
# checks every value of the state the desktop run ended in.
set -euo pipefail
desktop=$1 driver=$2 input=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$desktop" --seed 11 --window 384x512 \
    --input "$input" --frames 1300 --record "$out/recording.txt" --out "$out/desktop" \
    --dump-state "$out/desktop-state.json"
grep -q '^expect state GameScene._houseIndex == 2$' "$out/recording.txt" ||
    { echo "the recording did not end in the street"; exit 1; }
"$driver" --out "$out/replay" "$out/recording.txt"
