// pagevane import SETTINGS... DOC: a document with one object for each name=value file, in their order.
#include <windows.h>

#include <limits>

#include "../platform/StringUtil.h"
#include "Commands.h"
#include "Document.h"
#include "FileIO.h"
#include "../model/SettingsTable.h"
#include "HostError.h"

namespace {

const wchar_t kUsage[] = L"import SETTINGS... DOC";
// The rectangle a newly placed object gets on the host's canvas; each further one is placed under the one before.
const PvRect kPlacedRect = {20, 20, 420, 140};

// The object of one settings file, the `number`-th of the page (from 1), with the id a host would give it.
PlacedObject ImportedObject(ExtensionLibrary& library, const std::wstring& path, int32_t number)
{
    const std::vector<uint8_t> bytes = host::ReadFileBytes(path);
    const std::wstring settings = pv::FromUtf8(std::string(bytes.begin(), bytes.end()));

    // Start from the record of a newly placed object, so that every setting not named keeps its default.
    ExtensionLibrary::ObjectPtr fresh = library.CreateObject();
    fresh->SetID(number);
    CArchive defaults;
    fresh->Serialize(defaults);
    CArchive defaultsReader(defaults.Buffer());
    PvSettings values;
    pv::SerializeSettings(defaultsReader, values);
    std::wstring error;
    if (!pv::ApplySettingsText(values, settings, error))
        throw HostError(number > 1 ? path + L": " + error : error);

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
    const int32_t below = (number - 1) * (kPlacedRect.bottom - kPlacedRect.top + kPlacedRect.top);
    placed.rect = {kPlacedRect.left, kPlacedRect.top + below, kPlacedRect.right, kPlacedRect.bottom + below};
    RECT rect = {placed.rect.left, placed.rect.top, placed.rect.right, placed.rect.bottom};
    placed.object->Move(&rect);
    return placed;
}

int RunImport(const Arguments& args)
{
    RequireArgumentCount(args, 2, std::numeric_limits<size_t>::max(), kUsage);
    ExtensionLibrary library;
    Document doc;
    for (size_t i = 0; i + 1 < args.size(); ++i)
        doc.objects.push_back(ImportedObject(library, args[i], static_cast<int32_t>(i + 1)));
    doc.Save(args.back());
    return 0;
}

const CommandRegistration registration(L"import", kUsage, RunImport);

} // namespace
