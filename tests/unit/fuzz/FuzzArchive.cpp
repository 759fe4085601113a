// Feeds arbitrary bytes to the page object's record reader: it must read them or raise the archive error,
// without crashing, leaking or reserving memory the data cannot fill.
#include <cstddef>
#include <cstdint>

#include "extension/FieldDefinition.h"
#include "extension/PagevaneExtension.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CArchive ar(std::vector<uint8_t>(data, data + size));
    CPagevaneExtension object;
    try
    {
        object.Serialize(ar);
    }
    catch (const CArchiveException&)
    {
        return 0;
    }
    // A record that reads completely is written back and read again to the same bytes.
    for (const std::wstring& record : object.m_arrFields)
        FieldDefinition::Parse(record).Format();
    CArchive stored;
    object.Serialize(stored);
    CArchive again(stored.Buffer());
    CPagevaneExtension copy;
    copy.Serialize(again);
    CArchive restored;
    copy.Serialize(restored);
    if (restored.Buffer() != stored.Buffer())
        __builtin_trap();
    return 0;
}
