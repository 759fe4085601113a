# The native build: the portable core under AddressSanitizer and UndefinedBehaviorSanitizer, and a fuzzer.
set(TABULON_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${TABULON_SANITIZE})
add_link_options(${TABULON_SANITIZE})

add_library(tabulon_core OBJECT ${TABULON_CORE_SOURCES})
target_include_directories(tabulon_core PUBLIC ${CMAKE_SOURCE_DIR})
