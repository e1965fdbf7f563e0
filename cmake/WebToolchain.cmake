# The browser build: Debian's emscripten, with the libraries scripts/build-web-deps.sh
# built from Debian's sources into build/web-deps/prefix (and nothing of the host's).

# Tests run the wasm programs under node; node's own fetch cannot read a .wasm from a path.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch CACHE FILEPATH "Runs wasm programs")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

get_filename_component(MAKEOVER_WEB_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/web-deps/prefix" ABSOLUTE)
list(APPEND CMAKE_FIND_ROOT_PATH "${MAKEOVER_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${MAKEOVER_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${MAKEOVER_WEB_DEPS}/lib/pkgconfig:${MAKEOVER_WEB_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
