#!/usr/bin/env bash
# The room menu in the desktop host (SDL's dummy drivers, no display needed): synthetic
# input takes a photo in the spa room that must land in the album folder as a PNG, then
# switches the sound off and refreshes the room; the state on exit and the log say where
# it ended. The banner's stand-in is on, so the menu sits where the game puts it under a
# banner.
set -euo pipefail
desktop=$1 input=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$desktop" --seed 11 --window 768x1024 --banner \
    --input "$input" --frames 1200 --out "$out/desktop" --dump-state "$out/state.json" 2>"$out/log.txt"

fail() { echo "desktop-room-menu: $*"; exit 1; }
shopt -s nullglob
album=("$out"/desktop/Album/*.png)
[ ${#album[@]} -eq 1 ] || fail "expected one photo in the album, found ${#album[@]}"
[ "$(head -c 8 "${album[0]}" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "${album[0]} is not a PNG"
# The host says where the photo went, on the console (and in a toast in the window).
grep -Fq "makeover: photo saved: ${album[0]}" "$out/log.txt" || fail "the console does not name ${album[0]}"
expect() {
    grep -Eq "\"$1\": *$2,?$" "$out/state.json" || fail "state $1 is not $2: $(grep "\"$1\"" "$out/state.json")"
}
expect room '"MaskMediator"'
expect StartScene.isSound false
expect audio.effectsVolume '0(\.0+)?'
# An interstitial a second after each room build (street, spa, the refreshed spa) and one
# as the photo layer goes.
ads=$(grep -c 'interstitial ad' "$out/log.txt" || true)
[ "$ads" -eq 4 ] || fail "expected 4 interstitials (the refresh rebuilds the room), saw $ads"
echo "desktop-room-menu: passed"
