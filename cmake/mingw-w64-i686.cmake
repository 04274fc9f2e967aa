# Cross-builds the 32-bit Windows program, which runs on 32-bit and 64-bit Windows alike, and
# runs its test programs under a 32-bit Wine (a win32 prefix of the build's own).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TRELVIK_MINGW_TRIPLET i686-w64-mingw32)
set(TRELVIK_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
