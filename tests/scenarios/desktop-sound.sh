#!/usr/bin/env bash
# The desktop host is audible: SDL's dummy video driver and its "disk" audio driver, which
# writes the mixed output (16-bit stereo at 44.1 kHz) to a file in real time. The run is
# paced, so the file follows the game: the title's music must sound, the menu's sound
# switch must silence everything, and switching it on again must bring the sound back.
# The banner's stand-in is on, so the menu sits where the game puts it under a banner.
set -euo pipefail
desktop=$1 input=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/mix.raw" \
    "$desktop" --seed 5 --window 768x1024 --banner --input "$input" --realtime --out "$out/desktop" \
    --dump-state "$out/state.json" 2>"$out/log.txt"

fail() { echo "desktop-sound: $*"; cat "$out/log.txt"; exit 1; }
[ -s "$out/mix.raw" ] || fail "the disk audio driver wrote nothing"
grep -q 'no sound file\|cannot decode' "$out/log.txt" && fail "a sound is missing or undecodable"
grep -Eq '"StartScene.isSound": *true' "$out/state.json" || fail "the sound is not on at the end"

# One letter per 50 ms of output: L loud (RMS above 300 of 32767), q quiet (below 4),
# - in between.
od -An -v -td2 -w4 "$out/mix.raw" | awk '
    { sum += $1 * $1 + $2 * $2; n += 2 }
    n == 4410 { rms = sqrt(sum / n); printf "%s", (rms > 300 ? "L" : (rms < 4 ? "q" : "-")); sum = 0; n = 0 }
    END { print "" }' >"$out/loudness.txt"
# Loud for two seconds (the title's music, then the street's), then a second and more of
# silence (the switch is off), then loud again (on).
grep -Eq 'L{40}.*q{20}.*L{10}' "$out/loudness.txt" ||
    fail "expected loud, then silent, then loud again; got $(cat "$out/loudness.txt")"
echo "desktop-sound: passed"
