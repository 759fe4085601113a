# GoogleTest, built once for the whole tree, and the one function that adds a test program.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE -Wno-error)
endforeach()

if(WIN32)
    # Validates every heap after each test in the checked runs (tests/windows/heapcheck/HeapValidation.cpp).
    add_library(tabulon_heap_validation OBJECT ${CMAKE_SOURCE_DIR}/tests/windows/heapcheck/HeapValidation.cpp)
    target_link_libraries(tabulon_heap_validation PRIVATE gtest)
endif()

# tabulon_add_test(NAME SOURCES file... [LIBRARIES lib...] [DEFINITIONS def...] [DEPENDS target...] [GUI] [SERIAL])
# A GoogleTest program run from the bin folder. GUI: it opens real windows, which Wine then handles itself
# (tests/windows/run-unmanaged). SERIAL: it holds the shared display's foreground, capture or cursor, so no other
# test runs beside it. On Windows each program runs a second time under Wine's heap checking (NAME_heap), where
# a heap warning fails it, and every heap is validated after each test.
function(tabulon_add_test name)
    cmake_parse_arguments(T "GUI;SERIAL" "" "SOURCES;LIBRARIES;DEFINITIONS;DEPENDS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE ${T_DEFINITIONS})
    target_link_libraries(${name} PRIVATE ${T_LIBRARIES} gtest_main gtest)
    if(T_DEPENDS)
        add_dependencies(${name} ${T_DEPENDS})
    endif()
    # A target name as the command gets the cross-compiling emulator (scripts/wine-run); a GUI program goes
    # through run-unmanaged, which starts it through that script itself.
    set(command ${name})
    if(T_GUI)
        set(command ${CMAKE_SOURCE_DIR}/tests/windows/run-unmanaged $<TARGET_FILE:${name}>)
    endif()
    set(runs ${name})
    if(WIN32)
        target_link_options(${name} PRIVATE ${TABULON_WIN_LINK})
        target_link_libraries(${name} PRIVATE tabulon_heap_validation)
        list(APPEND runs ${name}_heap)
    endif()
    foreach(run ${runs})
        add_test(NAME ${run} COMMAND ${command} WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
        # The two runs of one program use the same temporary files and output folders: never side by side.
        set_tests_properties(${run} PROPERTIES RESOURCE_LOCK ${name})
        if(T_SERIAL)
            set_tests_properties(${run} PROPERTIES RUN_SERIAL TRUE)
        endif()
    endforeach()
    if(WIN32)
        set_tests_properties(${name}_heap PROPERTIES ENVIRONMENT TABULON_HEAP_CHECK=1)
    endif()
endfunction()
