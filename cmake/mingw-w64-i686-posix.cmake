# Cross-compiling toolchain: 32-bit Windows through MinGW-w64 with the posix thread model, run under Wine.
set(TABULON_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-posix.cmake)
