// Writes real settings records into a folder, as the fuzzer's seed corpus.
#include <cstdio>
#include <string>

#include "model/SettingsTable.h"

namespace {

// The record is built in memory first and then written in one go. Binary mode matters on Windows,
// where text mode would put a carriage return before each 0x0A byte. The folder must exist
// already, as fopen does not create it.
bool Write(const std::string& folder, const char* name, PvSettings& settings)
{
    CArchive ar;
    pv::SerializeSettings(ar, settings);
    const std::string path = folder + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(ar.Buffer().data(), 1, ar.Buffer().size(), f) == ar.Buffer().size();
    // The file is closed first, so it is released even after a short write, and a failure to flush
    // on closing also counts as an error.
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: archive_corpus FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    PvSettings fresh;
    pv::ApplyDefaults(fresh);
    PvSettings configured = fresh;
    configured.m_nID = 3;
    configured.m_strServer = L"localhost";
    configured.m_strDatabase = L"shop";
    configured.m_strTable = L"items";
    configured.m_strPrimaryKey = L"id";
    configured.m_strFilter = L"\"`state` <> 'gone'\"";
    configured.m_arrFields = {L"id|ID|||editbox|yes|", L"name|Name|Your name|yes|editbox|yes|40",
                              L"state|State||no|combobox|yes|open,closed", L"notes|Notes||no|textarea|no|2000",
                              L"done|Done||no|checkbox|yes|", L"due|Due||no|date|yes|"};
    configured.m_strLabelEdit = L"";
    PvSettings wide = fresh;
    // 300 characters are more than a one-byte length can count, and none of them is ASCII.
    wide.m_strFilter = std::wstring(300, L'\u00e9');
    // Where wchar_t has 16 bits this one character takes two units, a surrogate pair.
    wide.m_strLabelOk = L"\U0001F600";
    for (int i = 0; i < 40; ++i)
        wide.m_arrFields.push_back(L"c" + std::to_wstring(i) + L"|C||no|editbox|yes|9");
    // Each of the next objects starts as a copy of the one before, so a record for a later version
    // also carries the settings of the earlier ones.
    PvSettings restricted = configured;
    restricted.m_bAllowAdd = 0;
    restricted.m_bAllowDelete = 0;
    restricted.m_arrReadOnlyFields = {L"name", L"state"};
    restricted.m_strChangeCondition = L"!empty($_SESSION['staff'])";
    restricted.m_strRowCondition = L"\"owner_id = \" . (int)$_SESSION['uid']";
    PvSettings arabic = restricted;
    arabic.m_strLanguage = L"ar";
    arabic.m_arrTexts = {L"close=\u0625\u063A\u0644\u0627\u0642", L"yes="};
    PvSettings grid = arabic;
    grid.m_arrLookups = {L"state\tstates\tcode\tname", L"owner\tpeople"};
    grid.m_bAllowExport = 1;
    grid.m_bExportBom = 0;
    grid.m_bBulkDelete = 1;
    grid.m_nUndoSeconds = 60;
    // The chain stops at the first file that fails, leaving the later ones unwritten.
    const bool ok = Write(folder, "new-object", fresh) && Write(folder, "configured", configured) && Write(folder, "wide", wide) &&
                    Write(folder, "version-101", restricted) && Write(folder, "version-103", arabic) &&
                    Write(folder, "version-104", grid);
    if (!ok)
        std::perror(folder.c_str());
    return ok ? 0 : 1;
}
