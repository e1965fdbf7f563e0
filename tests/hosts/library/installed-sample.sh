#!/usr/bin/env bash
# The host developer's path: install the library, then build the sample host against the
# installed tree with nothing but the header and find_package(makeover), once with the
# shared and once with the static library, and play both from the title to the street.
#   installed-sample.sh BUILD_DIR SAMPLE_SOURCE CONTENT OUT [FLAGS]
set -euo pipefail
build=$1 sample=$2 content=$3 out=$4 flags=${5:-}
rm -rf "$out"
mkdir -p "$out"
cmake --install "$build" --prefix "$out/prefix" >"$out/install.log"
[[ -f "$out/prefix/include/makeover/makeover.h" ]] || { echo "no header installed"; exit 1; }
for kind in shared static; do
    static=OFF
    [[ $kind == static ]] && static=ON
    cmake -S "$sample" -B "$out/$kind" -G Ninja -DCMAKE_PREFIX_PATH="$out/prefix" \
        -DC_HOST_STATIC=$static -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$out/$kind-configure.log" ||
        { cat "$out/$kind-configure.log"; exit 1; }
    cmake --build "$out/$kind" >"$out/$kind-build.log" || { cat "$out/$kind-build.log"; exit 1; }
    if [[ $kind == shared ]]; then
        # The program finds the installed library, not the build tree's.
        ldd "$out/$kind/c-host" | grep -q "$out/prefix/.*libmakeover.so" ||
            { echo "c-host does not load the installed libmakeover.so:"; ldd "$out/$kind/c-host"; exit 1; }
    fi
    "$out/$kind/c-host" --headless --content "$content" --data "$out/$kind-data" \
        --png "$out/$kind-street.png" >"$out/$kind-run.log"
    grep -q 'room: "SelectScene"' "$out/$kind-run.log" ||
        { echo "the $kind sample did not reach the street:"; cat "$out/$kind-run.log"; exit 1; }
    [[ -s "$out/$kind-street.png" ]] || { echo "the $kind sample wrote no picture"; exit 1; }
done
echo "installed-sample: shared and static samples reached the street"
