# The Windows build: Tabulon.upvx, pagevane.exe and the Windows test programs, run by ctest under Wine.
enable_language(RC)

# One C++ runtime linked into each module: text results and archive errors cross the module boundary.
set(TABULON_WIN_LINK -static -static-libgcc -static-libstdc++)
add_compile_definitions(UNICODE _UNICODE WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0600)

# Custom resources made at build time land in TABULON_GENERATED_DIR; targets that make them add themselves
# to TABULON_RESOURCE_TARGETS (see resources/CMakeLists.txt).
add_subdirectory(resources)

add_library(Tabulon SHARED ${TABULON_PORTABLE_SOURCES} ${TABULON_WIN32_SOURCES} ${CMAKE_SOURCE_DIR}/resources/Tabulon.rc)
target_compile_definitions(Tabulon PRIVATE TABULON_BUILDING_DLL)
target_include_directories(Tabulon PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(Tabulon PRIVATE ${TABULON_WIN_LINK} -Wl,--enable-stdcall-fixup)
target_link_libraries(Tabulon PRIVATE comctl32 comdlg32 gdi32 user32 shell32 shlwapi uxtheme ole32 windowscodecs)
set_target_properties(Tabulon PROPERTIES PREFIX "" SUFFIX ".upvx" OUTPUT_NAME "Tabulon")
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/Tabulon.rc PROPERTIES
    OBJECT_DEPENDS "${TABULON_RESOURCE_DEPENDS}")
target_compile_options(Tabulon PRIVATE $<$<COMPILE_LANGUAGE:RC>:-I${TABULON_GENERATED_DIR} -I${CMAKE_SOURCE_DIR}/resources>)
if(TABULON_RESOURCE_TARGETS)
    add_dependencies(Tabulon ${TABULON_RESOURCE_TARGETS})
endif()

file(GLOB TABULON_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/*.cpp)
add_executable(pagevane ${TABULON_HOST_SOURCES} ${TABULON_HOST_PLATFORM_SOURCES})
target_include_directories(pagevane PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(pagevane PRIVATE -municode)
target_link_options(pagevane PRIVATE ${TABULON_WIN_LINK} -municode)
target_link_libraries(pagevane PRIVATE gdi32 user32 comctl32 ole32 windowscodecs shell32)
add_dependencies(pagevane Tabulon)

if(BUILD_TESTING)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(t gtest gtest_main gmock gmock_main)
        target_compile_options(${t} PRIVATE -Wno-error)
    endforeach()
    add_subdirectory(tests/windows)
endif()
