# Cross-builds the 64-bit Windows program and runs its test programs under Wine, each in the
# build's own prefix.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TRELVIK_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
