#!/usr/bin/env bash
# The desktop host's own outputs are checked: a state dump or recording that cannot be
# written, or an input that is a folder, is an error with a non-zero exit, never a silent 0.
set -uo pipefail
desktop=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
echo "30 quit" > "$out/quit.txt"
fail() { echo "desktop-outputs: $*"; exit 1; }
run() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$desktop" --seed 1 --window 768x1024 \
        --out "$out/desktop" "$@" 2>"$out/log.txt"
}
run --input "$out/quit.txt" --dump-state "$out/state.json" || fail "a plain run failed: $(cat "$out/log.txt")"
[ -s "$out/state.json" ] || fail "no state dump"
for args in "--dump-state /dev/full" "--record /dev/full" "--dump-state $out/missing/state.json"; do
    # shellcheck disable=SC2086
    run --input "$out/quit.txt" $args && fail "exit 0 with $args"
    grep -q "not written" "$out/log.txt" || fail "no message for $args: $(cat "$out/log.txt")"
done
[ ! -e "$out/missing" ] || fail "a partial folder was left"
run --input "$out" && fail "exit 0 with a folder as input"
grep -q "is a folder" "$out/log.txt" || fail "no message for a folder as input: $(cat "$out/log.txt")"
echo "desktop-outputs: passed"
