// pagevane settings DOC: every archived member of each object in the document, as name=value lines.
#include "../model/SettingsTable.h"
#include "Commands.h"
#include "Document.h"
#include "FileIO.h"

namespace {

int RunSettings(const Arguments& args)
{
    RequireArgumentCount(args, 1, 1, L"settings DOC");
    ExtensionLibrary library;
    const Document doc = Document::Load(library, args[0]);
    std::wstring out;
    for (const PlacedObject& placed : doc.objects)
    {
        // The object's own archive record is the only input here: writing it and reading it back
        // through SerializeSettings yields the members without asking the object for each one.
        CArchive record;
        placed.object->Serialize(record);
        CArchive reader(record.Buffer());
        // A document with a single object gives bare name=value lines, with no heading.
        if (doc.objects.size() > 1)
            out += L"# object " + std::to_wstring(placed.id) + L"\n";
        PvSettings values;
        pv::SerializeSettings(reader, values);
        out += pv::FormatSettingsText(values);
    }
    // Written only after the loop, so an error in a later object leaves standard output empty.
    host::WriteStdout(out);
    return 0;
}

const CommandRegistration registration(L"settings", L"settings DOC", RunSettings);

} // namespace
