# The native build: the portable core under AddressSanitizer and UndefinedBehaviorSanitizer, and a fuzzer.
set(TABULON_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${TABULON_SANITIZE})
add_link_options(${TABULON_SANITIZE})
add_compile_definitions(TABULON_STATIC)

add_library(tabulon_core STATIC ${TABULON_PORTABLE_SOURCES})
target_include_directories(tabulon_core PUBLIC ${CMAKE_SOURCE_DIR})

if(BUILD_TESTING)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(t gtest gtest_main gmock gmock_main)
        target_compile_options(${t} PRIVATE -Wno-error)
    endforeach()
    add_subdirectory(tests/unit)
endif()
