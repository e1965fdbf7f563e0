#!/usr/bin/env bash
# A frame drawn through the C API is the script driver's screenshot of the same frame,
# pixel for pixel: the sample host plays its touches, the driver plays the same ones and
# compares its shot with the sample's picture at no tolerance.
#   sample-matches-driver.sh C_HOST MAKEOVER_SCRIPT CONTENT OUT
set -euo pipefail
sample=$1 driver=$2 content=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
"$sample" --headless --content "$content" --data "$out/sample" --seed 7 --frames 600 \
    --png "$out/sample-street.png" >"$out/sample.log"
# The sample's script: 7 s of title, a tap on the start button (down, a frame, up, a frame),
# then the street, 600 frames in all.
cat >"$out/same.txt" <<SCRIPT
launch
frames 420
down 0 423 252
frames 1
up 0 423 252
frames 1
frames 178
expect state room == SelectScene
expect shot street.png sample-street.png 0 0%
SCRIPT
"$driver" --content "$content" --seed 7 --out "$out/driver" "$out/same.txt"
