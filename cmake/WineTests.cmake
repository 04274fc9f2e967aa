# Test programs of the Windows build run under Wine (the toolchain's emulator), all in one
# Wine session that a fixture starts before the first and stops after the last. Every one of
# them depends on a second process (the wineserver) and most on windows or ports, so all carry
# the label "timing".
# The 32-bit build's prefixes are win32 ones, which only the 32-bit loader runs: every program
# that ctest starts, the test listings' included, finds the architecture in WINEARCH.
if(TRELVIK_WINEARCH)
    set(trelvik_wine_arch_script ${CMAKE_BINARY_DIR}/wine-arch.cmake)
    file(WRITE ${trelvik_wine_arch_script} "set(ENV{WINEARCH} ${TRELVIK_WINEARCH})\n")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND
                 PROPERTY TEST_INCLUDE_FILES ${trelvik_wine_arch_script})
endif()

add_test(NAME wine_session_start
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-session start ${CMAKE_BINARY_DIR}/wine)
add_test(NAME wine_session_stop
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-session stop ${CMAKE_BINARY_DIR}/wine)
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session TIMEOUT 300
    LABELS timing)
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session LABELS timing)

# A second session, in a prefix of its own whose screen has 144 DPI, for the window's scaling.
set(TRELVIK_WINE_144DPI_PREFIX ${CMAKE_BINARY_DIR}/wine-144dpi)
add_test(NAME wine_session_144dpi_start
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-session start ${TRELVIK_WINE_144DPI_PREFIX} 144)
add_test(NAME wine_session_144dpi_stop
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-session stop ${TRELVIK_WINE_144DPI_PREFIX})
set_tests_properties(wine_session_144dpi_start
                     PROPERTIES FIXTURES_SETUP wine_session_144dpi TIMEOUT 300 LABELS timing)
set_tests_properties(wine_session_144dpi_stop
                     PROPERTIES FIXTURES_CLEANUP wine_session_144dpi LABELS timing)

# Registers every test case of `target` as its own CTest entry. The cases are listed when
# ctest starts rather than after each link, so building needs no Wine. SESSION names the
# session's fixture, `wine_session` unless given.
function(trelvik_add_wine_tests target)
    cmake_parse_arguments(arg "" "TIMEOUT;TEST_PREFIX;SESSION" "PROPERTIES" ${ARGN})
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()
    if(NOT arg_SESSION)
        set(arg_SESSION wine_session)
    endif()
    gtest_discover_tests(${target}
        TEST_PREFIX "${arg_TEST_PREFIX}"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES FIXTURES_REQUIRED ${arg_SESSION} LABELS timing TIMEOUT ${arg_TIMEOUT}
                   ${arg_PROPERTIES})
endfunction()
