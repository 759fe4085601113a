# Which sources make the extension. New files are picked up by the globs of their folders: the portable core
# builds natively as well; the window layer and the page object with its editor need Windows; the DLL adds its
# entry point and exports. A file in a portable folder that needs Windows is named in TABULON_OBJECT_ONLY below.
set(S ${CMAKE_SOURCE_DIR})
set(TABULON_DLL_SOURCES ${S}/extension/DllMain.cpp ${S}/extension/Exports.cpp)
set(TABULON_OBJECT_ONLY
    ${S}/extension/PagevaneExtension.cpp
    ${S}/extension/ExtensionWindows.cpp
    ${S}/publish/DesignPicture.cpp
    ${S}/publish/PublishFiles.cpp)

file(GLOB TABULON_CORE_SOURCES CONFIGURE_DEPENDS
    ${S}/platform/*.cpp ${S}/model/*.cpp ${S}/extension/*.cpp ${S}/generate/*.cpp ${S}/publish/*.cpp)
list(REMOVE_ITEM TABULON_CORE_SOURCES ${TABULON_DLL_SOURCES} ${TABULON_OBJECT_ONLY})
file(GLOB TABULON_WINDOW_SOURCES CONFIGURE_DEPENDS ${S}/platform/win32/*.cpp ${S}/controls/*.cpp)
file(GLOB TABULON_OBJECT_SOURCES CONFIGURE_DEPENDS ${S}/editor/*.cpp)
list(APPEND TABULON_OBJECT_SOURCES ${TABULON_OBJECT_ONLY})
