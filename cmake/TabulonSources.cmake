# Which sources make the extension. New files are picked up by the globs of their folders. In the portable
# folders a source that needs Windows is named `…_win.cpp`; every other source there is the portable core,
# which builds natively as well. win32/ and editor/ need Windows as a whole. The window layer (win32/ and the
# controls) carries the page object and its editor; the DLL adds its entry point and exports.
set(S ${CMAKE_SOURCE_DIR})
set(TABULON_DLL_SOURCES ${S}/extension/DllMain_win.cpp ${S}/extension/Exports_win.cpp)

file(GLOB TABULON_CORE_SOURCES CONFIGURE_DEPENDS
    ${S}/platform/*.cpp ${S}/controls/*.cpp ${S}/model/*.cpp ${S}/generate/*.cpp ${S}/publish/*.cpp ${S}/extension/*.cpp)
list(FILTER TABULON_CORE_SOURCES EXCLUDE REGEX "_win\\.cpp$")
file(GLOB TABULON_WINDOW_SOURCES CONFIGURE_DEPENDS
    ${S}/platform/win32/*.cpp ${S}/platform/*_win.cpp ${S}/controls/*_win.cpp)
file(GLOB TABULON_OBJECT_SOURCES CONFIGURE_DEPENDS
    ${S}/editor/*.cpp ${S}/model/*_win.cpp ${S}/generate/*_win.cpp ${S}/publish/*_win.cpp ${S}/extension/*_win.cpp)
list(REMOVE_ITEM TABULON_OBJECT_SOURCES ${TABULON_DLL_SOURCES})
