# Which sources make the extension, and which of them are the portable core that also builds natively.
# New files are picked up by the globs; a file that needs Windows and lies outside the Windows-only folders
# is named in TABULON_WINDOWS_ONLY_SOURCES.
set(S ${CMAKE_SOURCE_DIR})

file(GLOB TABULON_PORTABLE_SOURCES CONFIGURE_DEPENDS
    ${S}/platform/*.cpp ${S}/extension/*.cpp ${S}/generate/*.cpp ${S}/publish/*.cpp)
set(TABULON_WINDOWS_ONLY_SOURCES
    ${S}/extension/DllMain.cpp
    ${S}/extension/Exports.cpp
    ${S}/extension/ExtensionWindows.cpp
    ${S}/publish/DesignPicture.cpp
    ${S}/publish/PublishFiles.cpp)
list(REMOVE_ITEM TABULON_PORTABLE_SOURCES ${TABULON_WINDOWS_ONLY_SOURCES})

file(GLOB TABULON_WIN32_SOURCES CONFIGURE_DEPENDS
    ${S}/platform/win32/*.cpp ${S}/editor/*.cpp ${S}/controls/*.cpp)
foreach(f ${TABULON_WINDOWS_ONLY_SOURCES})
    if(EXISTS ${f})
        list(APPEND TABULON_WIN32_SOURCES ${f})
    endif()
endforeach()

# The host links only the archive and the text helpers: everything else it reaches through the DLL.
set(TABULON_HOST_PLATFORM_SOURCES ${S}/platform/Archive.cpp ${S}/platform/StringUtil.cpp)
