#!/usr/bin/env bash
# The banner's stand-in in the desktop host (SDL's dummy drivers): by default no banner is
# on screen, so the game is never told of one and its menu stays where it is; with
# --banner the strip shows, the game hears that it did and moves its menu below it.
set -euo pipefail
desktop=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
# Start, skip the opening story, and stay in the street past its ads.
printf '430 press 423 771\n432 release 423 771\n600 press 650 144\n602 release 650 144\n' \
    >"$out/street.txt"
fail() { echo "desktop-banner: $*"; exit 1; }
run() {
    local name=$1
    shift
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$desktop" --seed 11 --window 768x1024 \
        --input "$out/street.txt" --frames 800 --out "$out/$name" \
        --dump-state "$out/$name.json" --verbose "$@" 2>"$out/$name.log" ||
        fail "the $name run failed: $(cat "$out/$name.log")"
}
run plain
run banner --banner
grep -Eq '"room": *"SelectScene"' "$out/plain.json" || fail "the run did not reach the street"
grep -q '^banner:26$' "$out/plain.log" || fail "the game did not ask for its banner"
grep -Eq '"GameScene.menuOffY": *0(\.0+)?,?$' "$out/plain.json" ||
    fail "without --banner the menu moved: $(grep menuOffY "$out/plain.json")"
grep -Eq '"GameScene.menuOffY": *-120(\.0+)?,?$' "$out/banner.json" ||
    fail "with --banner the menu did not make room: $(grep menuOffY "$out/banner.json")"
echo "desktop-banner: passed"
