# GoogleTest for the Windows build, compiled from Debian's source package with the same
# toolchain (there is no prebuilt mingw GoogleTest); its targets GTest::gtest and
# GTest::gtest_main are named as find_package(GTest) names them on Linux.
set(TRELVIK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
if(NOT EXISTS ${TRELVIK_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${TRELVIK_GOOGLETEST_SOURCE} "
                        "(Debian package googletest)")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# GoogleTest is not held to our warning flags.
get_directory_property(trelvik_saved_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${TRELVIK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${trelvik_saved_options}")
# GoogleTest itself defines GTest::gtest and GTest::gtest_main.
