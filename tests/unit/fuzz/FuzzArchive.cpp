// Feeds arbitrary bytes to the settings record's reader, of every version it knows and of newer ones: it must
// read them or raise the archive error, without crashing, leaking or reserving memory the data cannot fill.
#include <cstddef>
#include <cstdint>

#include "model/FieldDefinition.h"
#include "model/SettingsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CArchive ar(std::vector<uint8_t>(data, data + size));
    PvSettings settings;
    try
    {
        pv::SerializeSettings(ar, settings);
    }
    catch (const CArchiveException& e)
    {
        // A record of a newer version is refused before it touches a member.
        if (e.GetCause() == CArchiveException::newerVersion && pv::FormatSettingsText(settings) != pv::FormatSettingsText(PvSettings()))
            __builtin_trap();
        return 0;
    }
    // A record that reads completely is written back and read again to the same bytes.
    for (const std::wstring& record : settings.m_arrFields)
        FieldDefinition::Parse(record).Format();
    CArchive stored;
    pv::SerializeSettings(stored, settings);
    CArchive again(stored.Buffer());
    PvSettings copy;
    pv::SerializeSettings(again, copy);
    CArchive restored;
    pv::SerializeSettings(restored, copy);
    if (restored.Buffer() != stored.Buffer())
        __builtin_trap();
    return 0;
}
