# The browser build (the `web` preset): what differs from a native build.
#
# - Every target is compiled with wasm SIMD and emscripten's SSE2 headers, so the renderer
#   takes the same SSE2 path as on the desktop and draws the same pixels.
# - Exceptions are real wasm exceptions: the game catches parse errors of content files.
# - The content tools (pictures, sounds) cannot run as wasm inside the build, so a native
#   build of the same sources under native/ makes the content first; it also builds the
#   native script driver the browser build's scenario runs are compared with.

set(MAKEOVER_WEB_FLAGS -msimd128 -msse2 -fwasm-exceptions)
target_compile_options(makeover_options INTERFACE ${MAKEOVER_WEB_FLAGS})
target_link_options(makeover_options INTERFACE ${MAKEOVER_WEB_FLAGS})

# emcc's optimiser runs JavaScript that needs acorn, which node finds only through NODE_PATH.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

set(MAKEOVER_NATIVE_JOBS 4 CACHE STRING "Jobs for the native tools build inside the web build")
set(MAKEOVER_NATIVE_DIR ${PROJECT_BINARY_DIR}/native)
set(MAKEOVER_NATIVE_SCRIPT ${MAKEOVER_NATIVE_DIR}/hosts/script/makeover-script)
set(MAKEOVER_CONTENT_DIR ${MAKEOVER_NATIVE_DIR}/content)

include(ExternalProject)
# A native compiler, not the toolchain of this build; always re-run so that edited content
# or tool sources are picked up (the native build itself knows what is up to date).
ExternalProject_Add(native_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${MAKEOVER_NATIVE_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DMAKEOVER_TESTS=OFF -DMAKEOVER_BENCH=OFF
               -DMAKEOVER_SANITIZE=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${MAKEOVER_NATIVE_DIR} -j ${MAKEOVER_NATIVE_JOBS}
                  --target greybox_content makeover-script
    BUILD_BYPRODUCTS ${MAKEOVER_NATIVE_SCRIPT} ${MAKEOVER_NATIVE_DIR}/content.stamp
                     ${MAKEOVER_NATIVE_DIR}/content-sounds.stamp
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
# The content exists before anything is built for wasm.
add_custom_target(greybox_content DEPENDS native_tools)

# Same meaning as in the native build (tools/CMakeLists.txt).
function(makeover_use_content target)
    add_dependencies(${target} greybox_content)
    target_compile_definitions(${target} PRIVATE MAKEOVER_CONTENT_DIR="${MAKEOVER_CONTENT_DIR}")
endfunction()
