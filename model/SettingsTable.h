// The one description of the archived settings: each member with its name, its kind and its default, in
// record order. The record, the defaults, the host's settings text and the property sheet go through it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "../platform/Archive.h"
#include "Settings.h"

namespace pv {

enum class SettingKind { integer, colour, text, textArray };

typedef std::variant<int32_t PvSettings::*, PvColor PvSettings::*, std::wstring PvSettings::*, PvStringArray PvSettings::*>
    SettingMember;

struct Setting
{
    // The member's name in the code, which the host's settings text uses as well.
    const wchar_t* name;
    SettingKind kind;
    SettingMember member;
    // A setting without a default (the connection, the filter, the fields, the id, who may change what) keeps
    // its value in SetDefaults. The default is `number` for integers and colours, `text` for texts.
    bool hasDefault;
    uint32_t number;
    const wchar_t* text;
    // The record version that first stored the setting. A setting added after 100 has the value that a record
    // of an earlier version stands for in `number` or `text` (an array: empty), whether or not it has a default.
    int32_t version;
    // A setting that means something only while the others are so (null: always): while it does not, it
    // stands for its earlier value in the record and takes a new object's value when settled.
    bool (*inUse)(const PvSettings& settings) = nullptr;
};

// The record versions this object reads: 100 is the first layout, each later one appends its settings.
const int32_t kFirstRecordVersion = 100;
const int32_t kNewestRecordVersion = 104;

// Every archived member, in the order of the record.
std::span<const Setting> AllSettings();
// The row of that name, or null.
const Setting* FindSetting(const std::wstring& name);
// The row of that member, or null.
const Setting* FindSetting(const SettingMember& member);

// Gives every setting that has a default its default and leaves the others alone.
void ApplyDefaults(PvSettings& settings);
// Whether a setting holds the value that a record from before its version stands for, or means nothing now.
bool HoldsEarlierValue(const Setting& setting, const PvSettings& settings);
// Gives each setting that means nothing with these settings the value a new object has, so that it means what
// a new object's does once the others make it count. Loading and applying a settings text end with it.
void SettleIdleSettings(PvSettings& settings);
// The lowest record version that holds every setting of these settings: 100 unless a later one is in use.
int32_t RecordVersion(const PvSettings& settings);
// Writes or reads the record: the version, then the settings of that version in table order. Storing writes
// RecordVersion. Loading reads a version up to 100 as 100, and refuses one above the newest with the archive's
// newerVersion error before any member changes; the settings the version lacks get the values it stands for.
// Loading assigns each value right after reading it, so an archive error leaves the later members as they were.
// Loading ends by settling the idle settings.
void SerializeSettings(CArchive& ar, PvSettings& settings);

// The settings as text, one "name=value" line per setting in record order (one per element for an array):
// integers as signed decimal numbers, colours as "#RRGGBB" (or "0x" and eight digits when the top byte is set),
// texts as they are. A value with a CR or LF is written as "name\=value" with "\\", "\n" and "\r" in it for a
// backslash, LF and CR, so that it stays one line and one setting.
std::wstring FormatSettingsText(const PvSettings& settings);
// Applies such a text: a first byte order mark, CR before LF, empty lines and lines starting with "#" are
// skipped; settings not named keep their values; the lines of an array replace it as a whole; "name\=" lines are
// unescaped. False with `error` naming the line for an unknown name, a value that cannot be read or a bad escape; the settings read before it keep
// their new values. A text applied whole ends by settling the idle settings.
bool ApplySettingsText(PvSettings& settings, const std::wstring& text, std::wstring& error);

} // namespace pv
