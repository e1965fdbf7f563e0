# Test registration helpers: every test runs with the same sanitizer settings, and a
# scenario script is registered in one line.

# What every test process gets: leaks are reported, undefined behaviour prints the stack
# that led to it (the test build already makes it fatal), and scratch files go to this build
# tree's own temporary folder, so test runs of two checkouts at once never share one.
set(MAKEOVER_TEST_TMPDIR ${PROJECT_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${MAKEOVER_TEST_TMPDIR})
set(MAKEOVER_TEST_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1" "UBSAN_OPTIONS=print_stacktrace=1"
    "TMPDIR=${MAKEOVER_TEST_TMPDIR}" "TEST_TMPDIR=${MAKEOVER_TEST_TMPDIR}")

# makeover_test_environment(TEST... [EXTRA VAR=VALUE...]): the sanitizer environment, plus
# any extra variables, on tests registered with add_test().
function(makeover_test_environment)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "EXTRA")
    set(environment ${MAKEOVER_TEST_ENVIRONMENT} ${arg_EXTRA})
    set_tests_properties(${arg_UNPARSED_ARGUMENTS} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# makeover_discover_tests(TARGET [EXTRA VAR=VALUE...]): registers every GoogleTest case of
# TARGET with the sanitizer environment.
function(makeover_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXTRA")
    # Discovery passes PROPERTIES through several list expansions and a shell command,
    # each taking one level of escaping off; eight backslashes before each separator
    # arrive as a single ENVIRONMENT value that holds every variable.
    set(environment ${MAKEOVER_TEST_ENVIRONMENT} ${arg_EXTRA})
    string(REPEAT "\\" 8 escape)
    list(JOIN environment "${escape};" environment)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# makeover_scenario(NAME [SCRIPT FILE] [DRIVER TARGET] [ARGS ARG...]): the test
# scenario.NAME runs the script (default: NAME.txt in the calling folder) through the
# driver (default: makeover-script) with seed 7 and its outputs in the build folder's
# NAME/, checking after every frame that the engine's change tracking is exact. Golden
# screenshots are read beside the script (see docs/script.md).
function(makeover_scenario name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "SCRIPT;DRIVER" "ARGS")
    if(NOT arg_SCRIPT)
        set(arg_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/${name}.txt)
    endif()
    if(NOT arg_DRIVER)
        set(arg_DRIVER makeover-script)
    endif()
    add_test(NAME scenario.${name}
        COMMAND ${arg_DRIVER} --seed 7 --check-changes ${arg_ARGS} --out ${CMAKE_CURRENT_BINARY_DIR}/${name}
                ${arg_SCRIPT})
    makeover_test_environment(scenario.${name})
endfunction()
