# Cross-compiling toolchain: Windows through MinGW-w64 with the posix thread model, run under Wine. 64-bit by
# default; a toolchain file that sets TABULON_MINGW_PROCESSOR to i686 first and includes this one is 32-bit.
if(NOT DEFINED TABULON_MINGW_PROCESSOR)
    set(TABULON_MINGW_PROCESSOR x86_64)
endif()
set(TABULON_MINGW_TRIPLET ${TABULON_MINGW_PROCESSOR}-w64-mingw32)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TABULON_MINGW_PROCESSOR})
set(CMAKE_C_COMPILER ${TABULON_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TABULON_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TABULON_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TABULON_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# ctest starts the Windows test programs through Wine (scripts/wine-run sets the prefix and display).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
