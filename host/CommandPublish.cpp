// pagevane publish DOC FOLDER: the host's publishing of one page into a folder that a PHP web server can serve.
#include <windows.h>

#include "../platform/StringUtil.h"
#include "../publish/PublishFolders.h"
#include "Commands.h"
#include "Document.h"
#include "FileIO.h"
#include "HostError.h"
#include "PublishedPage.h"

namespace {

const wchar_t kUsage[] = L"publish DOC FOLDER [--folders LIST] [--page NAME] [--title TEXT]";

// The page's file name: NAME.php in the folder itself, so a name may not reach outside it.
std::wstring PageFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L".." || name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos)
        throw HostError(L"the page name '" + name + L"' is not a plain file name");
    return pv::EndsWith(pv::ToLower(name), L".php") ? name : name + L".php";
}

void CopyHostFile(const std::wstring& name, const std::wstring& folder)
{
    const std::wstring source = host::ExecutableFolder() + L"\\" + name;
    const std::wstring target = folder + L"\\" + name;
    if (!CopyFileW(source.c_str(), target.c_str(), FALSE))
        throw HostError(L"cannot copy " + source + L" to " + target + L": " + host::LastErrorText());
}

int RunPublish(const Arguments& arguments)
{
    Arguments args = arguments;
    const PvStringArray folders = host::ParsePublishFolders(TakeOption(args, L"--folders", L""));
    const std::wstring pageName = PageFileName(TakeOption(args, L"--page", L"index"));
    // The page's name as a visitor reads it; without one, the file's name stands for it as before.
    const std::wstring title = TakeOption(args, L"--title", pageName.substr(0, pageName.size() - 4));
    RequireArgumentCount(args, 2, 2, kUsage);

    ExtensionLibrary library;
    const Document doc = Document::Load(library, args[0]);
    std::wstring folder = host::WindowsPath(args[1]);
    while (folder.size() > 3 && folder.back() == L'\\')
        folder.pop_back();
    host::MakeFolders(folder);

    PvStringArray hostScripts, fonts;
    // The host's scripts go where its list puts script files: the folder that the object's lookup finds too,
    // so that they land beside the object's plug-in. The lookup lowers the list it searches: a copy.
    PvStringArray lookup = folders;
    const std::wstring scriptFolder = pv::PublishSubFolder(lookup, L"x.js");
    for (const PlacedObject& placed : doc.objects)
    {
        placed.object->SetPublishFolders(folders);
        placed.object->IncludeResource(hostScripts);
        // The stand-in host serves no web fonts; it collects the names as a host does.
        placed.object->IncludeFonts(fonts);
    }

    const std::wstring page = host::BuildPage(doc, title, hostScripts, scriptFolder);
    const std::string bytes = pv::ToUtf8(page);
    host::WriteFileAtomically(folder + L"\\" + pageName, std::vector<uint8_t>(bytes.begin(), bytes.end()));

    // A host hands over the publish folder with its closing separator.
    const std::wstring folderArgument = pv::EndsWith(folder, L"\\") ? folder : folder + L"\\";
    // An object that could not write its files leaves a page that fails on the server: the rest is still
    // published, and the command then fails naming the objects and the files the page misses.
    std::wstring incomplete;
    for (const PlacedObject& placed : doc.objects)
        if (!placed.object->CopyFiles(folderArgument, std::wstring()))
            incomplete += (incomplete.empty() ? L"" : L", ") + placed.ElementId();

    std::wstring scriptTarget = folder;
    if (!scriptFolder.empty())
    {
        scriptTarget += L"\\" + pv::ReplaceAll(scriptFolder, L"/", L"\\");
        host::MakeFolders(scriptTarget);
    }
    for (const std::wstring& script : hostScripts)
        CopyHostFile(script, scriptTarget);
    if (!incomplete.empty())
    {
        std::wstring missing;
        for (const std::wstring& file : host::MissingPageFiles(page, folder))
            missing += (missing.empty() ? L"" : L", ") + file;
        throw HostError(L"not every file of " + incomplete + L" could be written into " + folder +
                        (missing.empty() ? std::wstring(L" (the page finds its files there from before)")
                                         : L"; the page needs " + missing + L", missing"));
    }
    return 0;
}

const CommandRegistration registration(L"publish", kUsage, RunPublish);

} // namespace
