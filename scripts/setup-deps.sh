#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing, and the browser tests'
# npm packages (tests/web, pinned by its package-lock.json).
# As root it runs apt-get itself; otherwise it prints the exact command to run.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libpng-dev libspng-dev libjpeg62-turbo-dev nlohmann-json3-dev libpugixml-dev
    libfreetype-dev fonts-dejavu-core
    libsdl2-dev libsdl2-mixer-dev libmp3lame-dev
    libpixman-1-dev
    clang-format
    # The browser build and its tests (docs/web.md); the libraries it links are built from
    # Debian's source packages by scripts/build-web-deps.sh.
    emscripten nodejs chromium librsvg2-bin dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

# npm comes with some node builds (then Debian's npm package would conflict with it).
command -v npm >/dev/null 2>&1 || missing+=(npm)

# The browser tests' packages, from the npm registry, exactly as locked.
npm_packages() {
    local dir=tests/web
    cd "$(dirname "$0")/.."
    if [[ ! -d $dir/node_modules || $dir/package-lock.json -nt $dir/node_modules ]]; then
        (cd $dir && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
        touch $dir/node_modules
    fi
}

if [[ ${#missing[@]} -eq 0 ]]; then
    npm_packages
    exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run as root:  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
npm_packages
