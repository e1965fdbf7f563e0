#!/usr/bin/env bash
# The host's alert in the desktop host (SDL's dummy drivers): it takes the input while it
# is open, Stay goes back to the title as it was, and Leave ends the app cleanly (exit 0,
# the state dump written) long before the frame limit. And the console stays quiet.
set -euo pipefail
desktop=$1 input=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$desktop" --seed 3 --window 768x1024 \
    --input "$input" --frames 3000 --out "$out/desktop" --dump-state "$out/state.json" \
    2>"$out/log.txt" || status=$?

fail() { echo "desktop-alert: $*"; cat "$out/log.txt"; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(grep -c 'makeover: leaving the game' "$out/log.txt")" -eq 1 ] || fail "Leave did not end the app"
grep -Eq '"director.scene": *"StartScene"' "$out/state.json" ||
    fail "the press behind the alert reached the title: $(grep director.scene "$out/state.json")"
# The console is quiet: the game's info lines only with --verbose.
grep -q 'start kaichang animation' "$out/log.txt" && fail "the game's info lines reach the console"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$desktop" --seed 3 --window 768x1024 --verbose \
    --frames 400 --out "$out/verbose" 2>"$out/verbose.txt" || fail "the verbose run failed"
grep -q 'start kaichang animation' "$out/verbose.txt" || fail "--verbose does not show the game's lines"
echo "desktop-alert: passed"
