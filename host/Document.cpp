// Reading and writing the host's document.
#include "Document.h"

#include <cstring>

#include "FileIO.h"
#include "HostError.h"

namespace {

const uint8_t kMagic[4] = {'P', 'V', 'D', 'C'};
// Load accepts this number alone and Store writes it, so a change to the layout needs a new number
// and a decision on reading files with the old one.
const int32_t kFormatVersion = 1;
// More objects than this on one page means the count is damaged.
const int32_t kMaxObjects = 100000;

// Widens char by char with no decoding, so it suits ASCII messages only.
std::wstring Widen(const char* text)
{
    return std::wstring(text, text + std::strlen(text));
}

} // namespace

// The returned objects are freed through a function of the extension DLL, so `library` must
// outlive the document; callers declare it first.
Document Document::Load(const ExtensionLibrary& library, const std::wstring& path)
{
    CArchive ar(host::ReadFileBytes(path));
    Document doc;
    try
    {
        uint8_t magic[4];
        ar.ReadBytes(magic, sizeof magic);
        if (std::memcmp(magic, kMagic, sizeof magic) != 0)
            throw HostError(path + L" is not a Pagevane document");
        int32_t version = 0, count = 0;
        ar >> version >> count;
        if (version != kFormatVersion)
            throw HostError(path + L" has document format " + std::to_wstring(version) + L", which this host does not read");
        // Checked before the loop, so a damaged count creates no objects; 0 is valid and gives an
        // empty document.
        if (count < 0 || count > kMaxObjects)
            throw HostError(path + L" is damaged: it claims " + std::to_wstring(count) + L" objects");
        for (int32_t i = 0; i < count; ++i)
        {
            PlacedObject placed;
            ar >> placed.id >> placed.rect.left >> placed.rect.top >> placed.rect.right >> placed.rect.bottom;
            placed.object = library.CreateObject();
            // No record length is stored: Serialize must consume exactly what it wrote, or the
            // next object's id is read from the wrong place.
            placed.object->Serialize(ar);
            RECT rect = {placed.rect.left, placed.rect.top, placed.rect.right, placed.rect.bottom};
            placed.object->Move(&rect);
            doc.objects.push_back(std::move(placed));
        }
        if (ar.Remaining() != 0)
            throw HostError(path + L" is damaged: " + std::to_wstring(ar.Remaining()) + L" bytes follow the last object");
    }
    catch (const CArchiveException& e)
    {
        // A newer record is sound, only beyond this object: it is not called damaged.
        if (e.GetCause() == CArchiveException::newerVersion)
            throw HostError(path + L" cannot be opened: " + Widen(e.What()));
        throw HostError(path + L" is damaged at byte " + std::to_wstring(e.GetOffset()) + L": " + Widen(e.What()));
    }
    return doc;
}

// The order of fields must match Load. The edit command compares two results byte by byte to
// detect a change, so unchanged objects must give identical bytes.
std::vector<uint8_t> Document::Store() const
{
    CArchive ar;
    ar.WriteBytes(kMagic, sizeof kMagic);
    ar << kFormatVersion << static_cast<int32_t>(objects.size());
    for (const PlacedObject& placed : objects)
    {
        ar << placed.id << placed.rect.left << placed.rect.top << placed.rect.right << placed.rect.bottom;
        placed.object->Serialize(ar);
    }
    return ar.Buffer();
}

void Document::Save(const std::wstring& path) const
{
    // Store finishes before the file is touched, so an exception from an object's Serialize leaves
    // the old document in place.
    host::WriteFileAtomically(path, Store());
}
