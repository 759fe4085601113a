# Which sources make the extension, one file a line. The portable core builds natively as well; the window
# layer and the page object with its editor need Windows; the DLL adds its entry point and exports.
set(TABULON_CORE_SOURCES
    platform/Archive.cpp
    platform/StringUtil.cpp
    extension/FieldDefinition.cpp
    extension/SettingsTable.cpp
    generate/CssValues.cpp
    generate/PageCode.cpp
    generate/ScriptBlock.cpp
    generate/StyleSheet.cpp
    generate/TextLiteral.cpp
    publish/PublishFolders.cpp)
set(TABULON_WINDOW_SOURCES
    platform/win32/DataExchange.cpp
    platform/win32/Dialog.cpp
    platform/win32/DialogInit.cpp
    platform/win32/ListView.cpp
    platform/win32/Module.cpp
    platform/win32/PropertyPage.cpp
    platform/win32/PropertySheet.cpp
    platform/win32/SubclassWindow.cpp
    platform/win32/Window.cpp
    controls/ColorPicker.cpp
    controls/ColorPopup.cpp
    controls/FontComboBox.cpp
    controls/ThemeHelper.cpp)
set(TABULON_OBJECT_SOURCES
    extension/PagevaneExtension.cpp
    extension/ExtensionWindows.cpp
    publish/DesignPicture.cpp
    publish/PublishFiles.cpp
    editor/FieldDialog.cpp
    editor/GeneralPage.cpp
    editor/HelpDocument.cpp
    editor/LanguagePage.cpp
    editor/OptionDialog.cpp
    editor/Properties.cpp
    editor/StylePage.cpp)
set(TABULON_DLL_SOURCES
    extension/DllMain.cpp
    extension/Exports.cpp)

foreach(list TABULON_CORE_SOURCES TABULON_WINDOW_SOURCES TABULON_OBJECT_SOURCES TABULON_DLL_SOURCES)
    list(TRANSFORM ${list} PREPEND ${CMAKE_SOURCE_DIR}/)
endforeach()
