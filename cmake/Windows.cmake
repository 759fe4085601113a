# The Windows build: Tabulon.upvx, pagevane.exe and the Windows test programs, run by ctest under Wine.
enable_language(RC)

# Text results and archive errors cross the module boundary. On x64 GCC's exceptions unwind through the
# system's own tables, so each module links the whole C++ runtime. On x86 they unwind through tables that each
# copy of GCC's unwinder keeps of its own module's frames only: an error thrown in the DLL would find no handler
# in the host. There the modules share the unwinder's DLL (and the thread library it needs), laid beside them.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(TABULON_WIN_LINK -static -static-libgcc -static-libstdc++)
else()
    set(TABULON_WIN_LINK -static-libstdc++ -shared-libgcc)
    foreach(runtime libgcc_s_dw2-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "The compiler has no ${runtime}")
        endif()
        file(COPY ${path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    endforeach()
endif()
add_compile_definitions(UNICODE _UNICODE WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0600)
set(TABULON_WIN_LIBRARIES comctl32 comdlg32 gdi32 user32 shell32 shlwapi uxtheme ole32 windowscodecs)

# Custom resources made at build time land in TABULON_GENERATED_DIR; targets that make them add themselves
# to TABULON_RESOURCE_TARGETS (see resources/CMakeLists.txt).
add_subdirectory(resources)

# Each source is compiled once: the DLL and the in-process tests link these object libraries. The page object's
# part exports the class; linked into a test program it is simply part of that program.
add_library(tabulon_core OBJECT ${TABULON_CORE_SOURCES})
target_include_directories(tabulon_core PUBLIC ${CMAKE_SOURCE_DIR})
add_library(tabulon_window OBJECT ${TABULON_WINDOW_SOURCES})
target_link_libraries(tabulon_window PUBLIC tabulon_core ${TABULON_WIN_LIBRARIES})
add_library(tabulon_object OBJECT ${TABULON_OBJECT_SOURCES})
target_compile_definitions(tabulon_object PRIVATE TABULON_BUILDING_DLL)
target_link_libraries(tabulon_object PUBLIC tabulon_window)
# The core as an archive, for programs that take only the parts they call (the host: the archive and the
# settings table).
add_library(tabulon_core_archive STATIC $<TARGET_OBJECTS:tabulon_core>)
target_include_directories(tabulon_core_archive PUBLIC ${CMAKE_SOURCE_DIR})

add_library(Tabulon SHARED ${TABULON_DLL_SOURCES} ${CMAKE_SOURCE_DIR}/resources/Tabulon.rc)
target_compile_definitions(Tabulon PRIVATE TABULON_BUILDING_DLL)
target_link_libraries(Tabulon PRIVATE tabulon_object tabulon_window tabulon_core)
target_link_options(Tabulon PRIVATE ${TABULON_WIN_LINK} -Wl,--enable-stdcall-fixup)
set_target_properties(Tabulon PROPERTIES PREFIX "" SUFFIX ".upvx" OUTPUT_NAME "Tabulon")
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/Tabulon.rc PROPERTIES
    OBJECT_DEPENDS "${TABULON_RESOURCE_DEPENDS}")
target_compile_options(Tabulon PRIVATE $<$<COMPILE_LANGUAGE:RC>:-I${TABULON_GENERATED_DIR} -I${CMAKE_SOURCE_DIR}/resources>)
if(TABULON_RESOURCE_TARGETS)
    add_dependencies(Tabulon ${TABULON_RESOURCE_TARGETS})
endif()

# The host's file writing is an object library of its own: its tests link it with its calls replaced.
set(TABULON_HOST_FILE_IO ${CMAKE_SOURCE_DIR}/host/FileIO.cpp)
add_library(pagevane_file_io OBJECT ${TABULON_HOST_FILE_IO})
target_link_libraries(pagevane_file_io PUBLIC tabulon_core_archive)
file(GLOB TABULON_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/*.cpp)
list(REMOVE_ITEM TABULON_HOST_SOURCES ${TABULON_HOST_FILE_IO})
add_executable(pagevane ${TABULON_HOST_SOURCES})
target_compile_options(pagevane PRIVATE -municode)
target_link_options(pagevane PRIVATE ${TABULON_WIN_LINK} -municode)
target_link_libraries(pagevane PRIVATE pagevane_file_io tabulon_core_archive gdi32 user32 comctl32 ole32 windowscodecs shell32)
add_dependencies(pagevane Tabulon)

# The help document beside the DLL, which the sheet's Help button opens.
add_subdirectory(help)
