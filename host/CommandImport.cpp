// pagevane import SETTINGS DOC: a document with one object whose settings come from a name=value file.
#include <windows.h>

#include "../platform/StringUtil.h"
#include "Commands.h"
#include "Document.h"
#include "FileIO.h"
#include "../model/SettingsTable.h"
#include "HostError.h"

namespace {

const wchar_t kUsage[] = L"import SETTINGS DOC";
// The rectangle a newly placed object gets on the host's canvas.
const PvRect kPlacedRect = {20, 20, 420, 140};

int RunImport(const Arguments& args)
{
    RequireArgumentCount(args, 2, 2, kUsage);
    const std::vector<uint8_t> bytes = host::ReadFileBytes(args[0]);
    const std::wstring settings = pv::FromUtf8(std::string(bytes.begin(), bytes.end()));

    ExtensionLibrary library;
    // Start from the record of a newly placed object, so that every setting not named keeps its default.
    ExtensionLibrary::ObjectPtr fresh = library.CreateObject();
    fresh->SetID(1);
    CArchive defaults;
    fresh->Serialize(defaults);
    CArchive defaultsReader(defaults.Buffer());
    PvSettings values;
    pv::SerializeSettings(defaultsReader, values);
    std::wstring error;
    if (!pv::ApplySettingsText(values, settings, error))
        throw HostError(error);

    // Open the record as opening a document does: through the object's Serialize.
    CArchive record;
    pv::SerializeSettings(record, values);
    CArchive reader(record.Buffer());
    PlacedObject placed;
    placed.object = library.CreateObject();
    placed.object->Serialize(reader);
    if (reader.Remaining() != 0)
        throw HostError(L"the object did not read back the whole record");
    placed.id = values.m_nID;
    placed.rect = kPlacedRect;
    RECT rect = {kPlacedRect.left, kPlacedRect.top, kPlacedRect.right, kPlacedRect.bottom};
    placed.object->Move(&rect);

    Document doc;
    doc.objects.push_back(std::move(placed));
    doc.Save(args[1]);
    return 0;
}

const CommandRegistration registration(L"import", kUsage, RunImport);

} // namespace
