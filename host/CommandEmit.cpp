// pagevane emit DOC start|body|head|css: one of the texts the object gives the host, as UTF-8, byte for byte.
#include "../platform/StringUtil.h"
#include "Commands.h"
#include "Document.h"
#include "FileIO.h"
#include "HostError.h"
#include "PublishedPage.h"

namespace {

// Joins one kind of text from the document's objects. The arguments are checked before the
// extension is loaded, then each object in document order gets the publish folders and is asked
// for the chosen part, and the joined result is written in one go.
const wchar_t kUsage[] = L"emit DOC start|body|head|css [--folders LIST]";

int RunEmit(const Arguments& arguments)
{
    Arguments args = arguments;
    const PvStringArray folders = host::ParsePublishFolders(TakeOption(args, L"--folders", L""));
    // Counted after --folders is taken, so the two that remain are the document and the part.
    RequireArgumentCount(args, 2, 2, kUsage);
    const std::wstring& part = args[1];
    if (part != L"start" && part != L"body" && part != L"head" && part != L"css")
        throw HostError(L"emit gives start, body, head or css, not '" + part + L"'");

    ExtensionLibrary library;
    const Document doc = Document::Load(library, args[0]);
    std::wstring out;
    // Nothing is put between the texts of two objects; a document without objects gives empty
    // output and still returns 0.
    for (const PlacedObject& placed : doc.objects)
    {
        CPagevaneExtension& object = *placed.object;
        object.SetPublishFolders(folders);
        if (part == L"start")
            out += object.GetStartofPageHTML();
        else if (part == L"body")
            out += object.GetHtml(std::wstring());
        else if (part == L"head")
            out += object.GetHeaderHtml();
        else
            out += object.GetCSS();
    }
    host::WriteStdout(out);
    return 0;
}

const CommandRegistration registration(L"emit", kUsage, RunEmit);

} // namespace
