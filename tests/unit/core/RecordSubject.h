// What the record tests read and write: natively the settings through their table, and in the Windows build
// the page object itself, made and serialized by the DLL across its boundary.
#pragma once

#ifdef TABULON_RECORD_THROUGH_DLL
#include "extension/PagevaneExtension.h"

typedef CPagevaneExtension RecordSubject;
#else
#include "model/SettingsTable.h"

// The settings with the two operations of the object that the table carries out.
struct RecordSubject : PvSettings
{
    RecordSubject() { SetDefaults(); }
    void SetDefaults() { pv::ApplyDefaults(*this); }
    void Serialize(CArchive& ar) { pv::SerializeSettings(ar, *this); }
};
#endif
