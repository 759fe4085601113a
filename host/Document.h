// The host's document: a header (magic and version), then for each placed object its id, its rectangle
// and the record that the object's Serialize wrote.
#pragma once

#include <string>
#include <vector>

#include "ExtensionLibrary.h"

struct PlacedObject
{
    int32_t id = 0;
    PvRect rect;
    ExtensionLibrary::ObjectPtr object;

    // The id of the object's element in the published page, which replaces "$ID$".
    std::wstring ElementId() const { return L"Tabulon" + std::to_wstring(id); }
};

class Document
{
public:
    // Reads a document; a damaged one gives a HostError that says so (the objects' archive errors included).
    static Document Load(const ExtensionLibrary& library, const std::wstring& path);
    // Writes every object through its Serialize; the file is replaced only when all of it is written.
    void Save(const std::wstring& path) const;
    std::vector<uint8_t> Store() const;

    std::vector<PlacedObject> objects;
};
