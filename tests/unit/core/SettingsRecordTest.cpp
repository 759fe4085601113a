// Defaults, SetDefaults, and the object's record in the document: round trips, golden bytes, damage. Built
// natively over the settings table, and for Windows over the page object of the DLL (RecordSubject.h).
#include <gtest/gtest.h>

#include <memory>

#include "RecordSubject.h"

namespace {

// Checks the defaults of the page settings and the binary record that keeps them in a document.
// Store and Load run the same Serialize method through a writing or a reading archive, and Record
// builds the expected bytes independently of it. A record starts with its version, and every
// layout from 101 to 104 appends its settings to the one before; Store picks the lowest version
// that can hold the object's values. Customise and RestrictAccess fill an object step by step, so
// that the tests can compare one layout with the next. The last tests cover records that are too
// new or cut short.
typedef std::vector<uint8_t> Bytes;

// An archive made without bytes is a writing one, so Serialize appends the record to its buffer.
Bytes Store(RecordSubject& object)
{
    CArchive ar;
    object.Serialize(ar);
    return ar.Buffer();
}

// An archive made over bytes is a reading one. The check for remaining bytes catches a layout that
// reads less than Store wrote; reading too far raises CArchiveException, which is not caught here
// and fails the calling test.
void Load(RecordSubject& object, const Bytes& bytes)
{
    CArchive ar(bytes);
    object.Serialize(ar);
    EXPECT_EQ(ar.Remaining(), 0u) << "the record was not read to its end";
}

// The test's own encoders, written from the byte forms; their output is pinned by the archive tests.
struct Record
{
    Bytes bytes;
    // Appends four bytes, the lowest first: 100 becomes 64 00 00 00 in hexadecimal. Returning the
    // record lets the calls be chained in the order of the layout.
    Record& I(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // Appends the marker FF FE FF, the number of characters in one byte, then two bytes for each
    // character: "OK" becomes FF FE FF 02 4F 00 4B 00. The high byte is always 0, so this is for
    // ASCII only, and the text must stay below 255 characters, since longer ones need another
    // length form.
    Record& S(const char* ascii)
    {
        const size_t n = strlen(ascii);
        bytes.insert(bytes.end(), {0xFF, 0xFE, 0xFF, static_cast<uint8_t>(n)});
        for (size_t i = 0; i < n; ++i)
            bytes.insert(bytes.end(), {static_cast<uint8_t>(ascii[i]), 0});
        return *this;
    }
    // An empty string array is only its two-byte count. The tests write arrays with elements as a
    // count such as {2, 0} followed by calls of S.
    Record& A0()
    {
        bytes.insert(bytes.end(), {0, 0});
        return *this;
    }
};

// Reads the last four bytes, lowest first; in a 104 record they are m_bOptionTexts. The buffer
// must hold at least four bytes, or the subtraction wraps around. The top byte is converted before
// its shift because as a signed int a value from 0x80 on would not fit.
uint32_t LastInteger(const Bytes& bytes)
{
    const size_t at = bytes.size() - 4;
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// These values are also what decides the record's version: the settings that came after the first
// layout have to start at the values which a version 100 record stands for, or a new object would
// be stored as a later version.
TEST(Settings, NewObjectHasTheDefaults)
{
    RecordSubject o;
    for (const std::wstring* s : {&o.m_strServer, &o.m_strUsername, &o.m_strPassword, &o.m_strDatabase, &o.m_strTable,
                                  &o.m_strPrimaryKey, &o.m_strFilter})
        EXPECT_TRUE(s->empty());
    EXPECT_TRUE(o.m_arrFields.empty());
    EXPECT_EQ(o.m_nID, 0);
    EXPECT_EQ(o.m_bAllowAdd, 1);
    EXPECT_EQ(o.m_bAllowEdit, 1);
    EXPECT_EQ(o.m_bAllowDelete, 1);
    EXPECT_TRUE(o.m_arrReadOnlyFields.empty());
    EXPECT_TRUE(o.m_strChangeCondition.empty());
    EXPECT_TRUE(o.m_strRowCondition.empty());
    EXPECT_EQ(o.m_strLanguage, L"en");
    EXPECT_EQ(o.m_bOptionTexts, 1);
#ifdef TABULON_RECORD_THROUGH_DLL
    EXPECT_TRUE(o.m_arrPublishFolders.empty());
    EXPECT_EQ(o.m_nDisplayMode, 1);
    EXPECT_FALSE(o.m_bPositionSet);
#endif
    EXPECT_EQ(o.m_strFontName, L"Arial");
    EXPECT_EQ(o.m_nFontSize, 8);
    const std::pair<PvColor, PvColor> colours[] = {
        {o.m_crHeader, 0xF9F9F9}, {o.m_crHeaderText, 0x333333}, {o.m_crRow, 0xFFFFFF}, {o.m_crRowAlternate, 0xF9F9F9},
        {o.m_crBorder, 0xDDDDDD}, {o.m_crText, 0x454545}, {o.m_crRequired, 0x97F8FF}, {o.m_crFocus, 0xE9AF66},
        {o.m_crButtonBackground, 0x5CB85C}, {o.m_crButtonText, 0xFFFFFF}, {o.m_crButtonBorder, 0x4CAE4C},
        {o.m_crButtonUpdateBackground, 0x1F97EC}, {o.m_crButtonUpdateBorder, 0x1285D5},
        {o.m_crButtonDeleteBackground, 0x2C30C9}, {o.m_crButtonDeleteBorder, 0x2529AC}, {o.m_crEditorBackground, 0xFFFFFF},
        {o.m_crEditorText, 0x555555}, {o.m_crEditorBorder, 0xCCCCCC}};
    for (size_t i = 0; i < std::size(colours); ++i)
        EXPECT_EQ(colours[i].first, colours[i].second) << "colour " << i;
    const std::pair<int32_t, int32_t> numbers[] = {
        {o.m_nButtonBorderWidth, 1}, {o.m_nButtonBorderRadius, 4}, {o.m_nButtonPaddingH, 12}, {o.m_nButtonPaddingV, 6},
        {o.m_nEditorBorderWidth, 1}, {o.m_nEditorBorderRadius, 4}, {o.m_nEditorPaddingH, 12}, {o.m_nEditorPaddingV, 6},
        {o.m_nCellPadding, 10}, {o.m_nSpare1, 0}, {o.m_nRowsPerPage, 10}, {o.m_nTextareaHeight, 200}, {o.m_nSpare2, 0},
        {o.m_bBorderedTable, 1}};
    for (size_t i = 0; i < std::size(numbers); ++i)
        EXPECT_EQ(numbers[i].first, numbers[i].second) << "number " << i;
    // The blank after "=>" belongs to the default and is compared with the rest.
    const std::pair<std::wstring, const wchar_t*> labels[] = {
        {o.m_strLabelAddRecord, L"Add Record"}, {o.m_strLabelResetSearch, L"Reset search"}, {o.m_strLabelSearch, L"Search"},
        {o.m_strLabelCancel, L"Cancel"}, {o.m_strLabelSave, L"Save"}, {o.m_strLabelSaved, L"Saved"},
        {o.m_strLabelDelete, L"Delete"}, {o.m_strLabelEdit, L"Edit"}, {o.m_strLabelPrevious, L"Previous"},
        {o.m_strLabelNext, L"Next"}, {o.m_strLabelNoResults, L"No result"},
        {o.m_strLabelValidationError, L"Please complete required fields => "},
        {o.m_strLabelConfirmDelete, L"Delete record?"}, {o.m_strLabelDeleted, L"Deleted"}, {o.m_strLabelOk, L"OK"}};
    for (const auto& [value, expected] : labels)
        EXPECT_EQ(value, expected);
}

TEST(Settings, SetDefaultsResetsStyleAndTextsAndKeepsTheRest)
{
    // Settings of both kinds are moved away from their defaults first: those that SetDefaults has
    // to reset, and those it has to leave alone. A setting still at its default would pass either
    // way.
    RecordSubject o;
    o.m_strServer = L"db";
    o.m_strTable = L"t";
    o.m_strFilter = L"'a=1'";
    o.m_arrFields = {L"id|ID|||editbox|yes|"};
#ifdef TABULON_RECORD_THROUGH_DLL
    o.m_arrPublishFolders = {L"js|js"};
#endif
    o.m_nID = 5;
    o.m_strFontName = L"Verdana";
    o.m_crFocus = 0;
    o.m_nSpare1 = 9;
    o.m_bBorderedTable = 0;
    o.m_strLabelOk = L"";
    o.m_bAllowDelete = 0;
    o.m_arrReadOnlyFields = {L"id"};
    o.m_strChangeCondition = L"false";
    o.m_strLanguage = L"de";
    o.SetDefaults();
    // The language goes back to English with the texts.
    EXPECT_EQ(o.m_strLanguage, L"en");
    // Who may change what is the site's like the filter, and stays.
    EXPECT_EQ(o.m_bAllowDelete, 0);
    EXPECT_EQ(o.m_arrReadOnlyFields.size(), 1u);
    EXPECT_EQ(o.m_strChangeCondition, L"false");
    EXPECT_EQ(o.m_strServer, L"db");
    EXPECT_EQ(o.m_strTable, L"t");
    EXPECT_EQ(o.m_strFilter, L"'a=1'");
    EXPECT_EQ(o.m_arrFields.size(), 1u);
#ifdef TABULON_RECORD_THROUGH_DLL
    EXPECT_EQ(o.m_arrPublishFolders.size(), 1u);
#endif
    EXPECT_EQ(o.m_nID, 5);
    EXPECT_EQ(o.m_strFontName, L"Arial");
    EXPECT_EQ(o.m_crFocus, 0xE9AF66u);
    EXPECT_EQ(o.m_nSpare1, 0);
    EXPECT_EQ(o.m_bBorderedTable, 1);
    EXPECT_EQ(o.m_strLabelOk, L"OK");
}

// Pins the first layout byte by byte. Documents hold these bytes, so a changed order or width
// would make stored pages unreadable, even if Store and Load still agreed with each other.
TEST(SettingsRecord, GoldenBytesOfANewObject)
{
    RecordSubject o;
    Record r;
    // Version and m_nID come first, then six strings, the empty field array, and the font's name
    // and size. Of the seven strings that are empty by default, the seventh stands further down,
    // just before "OK".
    r.I(100).I(0).S("").S("").S("").S("").S("").S("").A0().S("Arial").I(8);
    r.I(0xF9F9F9).I(0x333333).I(0xFFFFFF).I(0xF9F9F9).I(0xDDDDDD).I(0x454545).I(0x97F8FF).I(0xE9AF66);
    r.I(10).I(0).I(10).I(200).I(0);
    r.S("Add Record").S("Reset search").S("Search").S("Cancel").S("Save").S("Saved").S("Delete");
    // "Deleted" is stored between "Delete" and "Edit", and "Delete record?" only after "OK" and an
    // integer. The record's order is its own and not that of the lists in the other tests.
    r.S("Deleted");
    r.S("Edit").S("Previous").S("Next").S("No result").S("Please complete required fields => ");
    r.S("").S("OK").I(1).S("Delete record?");
    r.I(0x5CB85C).I(0xFFFFFF).I(0x4CAE4C).I(1).I(4).I(12).I(6);
    r.I(0x1F97EC).I(0x1285D5).I(0x2C30C9).I(0x2529AC).I(0xFFFFFF).I(0x555555).I(0xCCCCCC);
    r.I(1).I(4).I(12).I(6);
    EXPECT_EQ(Store(o), r.bytes);
}

// Every setting different from its default, so that a member read into the wrong place shows.
void Customise(RecordSubject& o)
{
    // Only settings of the first layout are changed here. Access, language, own texts and grid
    // stay at their defaults, so Store gives a version 100 record, which later tests rely on.
    o.m_nID = 42;
    o.m_strServer = L"db.example";
    o.m_strUsername = L"user";
    // A character outside ASCII shows whether strings are stored with their full characters.
    o.m_strPassword = L"p\u00e4ss";
    o.m_strDatabase = L"shop";
    o.m_strTable = L"items";
    o.m_strPrimaryKey = L"id";
    // The record keeps field definitions as plain strings, so "two|parts" must come back as it is
    // and not filled up to seven parts.
    o.m_arrFields = {L"id|ID|||editbox|yes|", L"name|Name|Your name|yes|editbox|yes|40", L"two|parts"};
    o.m_strFontName = L"MS Sans Serif";
    o.m_nFontSize = 12;
    // Counting up gives the eighteen colours the values 0x010203 to 0x010214. As no two are equal,
    // two members swapped in the record are noticed.
    PvColor c = 0x010203;
    for (PvColor* p : {&o.m_crHeader, &o.m_crHeaderText, &o.m_crRow, &o.m_crRowAlternate, &o.m_crBorder, &o.m_crText,
                       &o.m_crRequired, &o.m_crFocus, &o.m_crButtonBackground, &o.m_crButtonText, &o.m_crButtonBorder,
                       &o.m_crButtonUpdateBackground, &o.m_crButtonUpdateBorder, &o.m_crButtonDeleteBackground,
                       &o.m_crButtonDeleteBorder, &o.m_crEditorBackground, &o.m_crEditorText, &o.m_crEditorBorder})
        *p = c++;
    // The thirteen numbers run from -7 to 5, which covers negative values as well.
    // m_nEditorPaddingV gets 0, unlike its default of 6; the truncation test needs that
    // difference.
    int32_t n = -7;
    for (int32_t* p : {&o.m_nButtonBorderWidth, &o.m_nButtonBorderRadius, &o.m_nButtonPaddingH, &o.m_nButtonPaddingV,
                       &o.m_nEditorBorderWidth, &o.m_nEditorBorderRadius, &o.m_nEditorPaddingH, &o.m_nEditorPaddingV,
                       &o.m_nCellPadding, &o.m_nSpare1, &o.m_nRowsPerPage, &o.m_nTextareaHeight, &o.m_nSpare2})
        *p = n++;
    o.m_bBorderedTable = 0;
    int k = 0;
    for (std::wstring* p : {&o.m_strLabelAddRecord, &o.m_strLabelResetSearch, &o.m_strLabelSearch, &o.m_strLabelCancel,
                            &o.m_strLabelSave, &o.m_strLabelSaved, &o.m_strLabelDelete, &o.m_strLabelEdit,
                            &o.m_strLabelPrevious, &o.m_strLabelNext, &o.m_strLabelNoResults, &o.m_strLabelValidationError,
                            &o.m_strLabelConfirmDelete, &o.m_strLabelDeleted, &o.m_strLabelOk})
        *p = L"label " + std::to_wstring(k++);
    // Replaces "label 7" by an empty text, which has to come back empty and not as the default
    // "Edit".
    o.m_strLabelEdit = L"";  // a label the designer emptied
    o.m_strFilter = L"\"`state` = 'open'\"";
}

TEST(SettingsRecord, RoundTripsKeepEverySetting)
{
    RecordSubject fresh, freshCopy;
    Load(freshCopy, Store(fresh));
    EXPECT_EQ(Store(freshCopy), Store(fresh));
    EXPECT_TRUE(freshCopy.m_strServer.empty());
    EXPECT_TRUE(freshCopy.m_arrFields.empty());

    RecordSubject custom;
    Customise(custom);
    RecordSubject back;
    // Loading has to replace the array. If it appended, this old element would still be there when
    // the fields are compared.
    back.m_arrFields = {L"old|Old"};
#ifdef TABULON_RECORD_THROUGH_DLL
    back.m_arrPublishFolders = {L"js|scripts"};
#endif
    Load(back, Store(custom));
    EXPECT_EQ(Store(back), Store(custom));
    EXPECT_EQ(back.m_nID, 42);
    EXPECT_EQ(back.m_arrFields, custom.m_arrFields);
    EXPECT_EQ(back.m_strLabelEdit, L"");
    EXPECT_EQ(back.m_nRowsPerPage, custom.m_nRowsPerPage);
    EXPECT_EQ(back.m_strPassword, L"p\u00e4ss");
#ifdef TABULON_RECORD_THROUGH_DLL
    // Host state is not in the record.
    EXPECT_EQ(back.m_arrPublishFolders, std::vector<std::wstring>{L"js|scripts"});
#endif
    EXPECT_EQ(Store(custom).size() > Store(fresh).size(), true);
}

TEST(SettingsRecord, LongStringsAndManyFieldsSurvive)
{
    RecordSubject o;
    // These lengths lie where the archive's string form changes its length field: 254 still fits
    // into the single byte, 255 is that byte's escape value, and 65534 (0xFFFE) can no longer
    // stand in the two-byte length, where it is the Unicode marker.
    for (size_t n : {254u, 255u, 65534u, 70000u})
    {
        o.m_strFilter = std::wstring(n, L'f');
        o.m_strServer = std::wstring(n, L'\u00fc');
        RecordSubject back;
        Load(back, Store(o));
        EXPECT_EQ(back.m_strFilter, o.m_strFilter) << n;
        EXPECT_EQ(back.m_strServer, o.m_strServer) << n;
    }
    o.m_arrFields.clear();
    // 10000 is 0x2710, so both bytes of the array's count are needed.
    for (int i = 0; i < 10000; ++i)
        o.m_arrFields.push_back(L"col" + std::to_wstring(i) + L"|Column " + std::to_wstring(i) + L"||no|editbox|yes|50");
    RecordSubject back;
    Load(back, Store(o));
    EXPECT_EQ(back.m_arrFields, o.m_arrFields);
}

TEST(SettingsRecord, VersionsUpTo100AreReadWithTheFirstLayoutAndWrittenAs100)
{
    RecordSubject custom;
    Customise(custom);
    Bytes bytes = Store(custom);
    ASSERT_EQ(bytes[0], 100);
    // The last two values are negative when taken as signed 32-bit numbers, and so count as
    // versions up to 100. An unsigned comparison would refuse them as newer.
    for (uint32_t v : {0u, 99u, 100u, 0x80000000u, 0xFFFFFFFFu})
    {
        Record version;
        version.I(v);
        // Only the four version bytes are overwritten; the settings behind them stay those of the
        // first layout.
        std::copy(version.bytes.begin(), version.bytes.end(), bytes.begin());
        RecordSubject back;
        // The object starts with values that the record does not contain. Loading must reset them,
        // or settings of a previously loaded page would remain in force.
        back.m_bAllowEdit = 0;
        back.m_arrReadOnlyFields = {L"stale"};
        back.m_strChangeCondition = L"false";
        Load(back, bytes);
        // A record of the first layout is today's page: every later setting at the value it stands for.
        EXPECT_EQ(back.m_bAllowEdit, 1) << v;
        EXPECT_TRUE(back.m_arrReadOnlyFields.empty()) << v;
        EXPECT_TRUE(back.m_strChangeCondition.empty()) << v;
        // Whatever version was read, the object is written back as 100.
        EXPECT_EQ(Store(back), Store(custom)) << v;
    }
}

// The settings of version 101, all different from what a version-100 record stands for.
void RestrictAccess(RecordSubject& o)
{
    // The three values are not all alike, so the 2 in the middle shows a mix-up with its
    // neighbours. It also shows that the number is stored as it is and not reduced to 0 or 1.
    o.m_bAllowAdd = 0;
    o.m_bAllowEdit = 2;
    o.m_bAllowDelete = 0;
    o.m_arrReadOnlyFields = {L"name", L"state"};
    o.m_strChangeCondition = L"!empty($_SESSION['staff'])";
    o.m_strRowCondition = L"\"owner_id = \" . (int)$_SESSION['uid']";
}

TEST(SettingsRecord, Version101AppendsItsSettingsAfterTheFirstLayout)
{
    RecordSubject custom;
    Customise(custom);
    // Stored before the access settings change, so this is the version 100 record of the same
    // object and serves as the start of the expected bytes.
    const Bytes first = Store(custom);
    RestrictAccess(custom);
    const Bytes bytes = Store(custom);
    Record expected;
    expected.I(101);
    // Skips the four version bytes. Everything after them must be the same in both layouts,
    // because a new layout may only append.
    expected.bytes.insert(expected.bytes.end(), first.begin() + 4, first.end());
    // Adding, editing and deleting come first, then the two read-only fields behind their count,
    // then the change condition and the row condition.
    expected.I(0).I(2).I(0);
    expected.bytes.insert(expected.bytes.end(), {2, 0});
    expected.S("name").S("state").S("!empty($_SESSION['staff'])").S("\"owner_id = \" . (int)$_SESSION['uid']");
    EXPECT_EQ(bytes, expected.bytes);

    RecordSubject back;
    Load(back, bytes);
    EXPECT_EQ(Store(back), bytes);
    EXPECT_EQ(back.m_bAllowAdd, 0);
    EXPECT_EQ(back.m_bAllowEdit, 2);
    EXPECT_EQ(back.m_arrReadOnlyFields, (PvStringArray{L"name", L"state"}));
    EXPECT_EQ(back.m_strRowCondition, custom.m_strRowCondition);
    EXPECT_EQ(back.m_strLabelOk, custom.m_strLabelOk);
}

TEST(SettingsRecord, AnyOneSettingOf101MakesA101RecordAndNoneKeeps100)
{
    // Each case changes one setting of an otherwise version 100 object. A setting forgotten when
    // the version is chosen would be stored as 100 and lost without any error.
    const struct
    {
        const char* what;
        void (*change)(RecordSubject&);
    } cases[] = {
        {"adding off", [](RecordSubject& o) { o.m_bAllowAdd = 0; }},
        {"editing off", [](RecordSubject& o) { o.m_bAllowEdit = 0; }},
        {"deleting off", [](RecordSubject& o) { o.m_bAllowDelete = 0; }},
        {"a read-only field", [](RecordSubject& o) { o.m_arrReadOnlyFields = {L""}; }},
        {"a change condition", [](RecordSubject& o) { o.m_strChangeCondition = L"false"; }},
        {"a row condition", [](RecordSubject& o) { o.m_strRowCondition = L"'1 = 0'"; }},
    };
    RecordSubject plain;
    Customise(plain);
    const Bytes first = Store(plain);
    for (const auto& c : cases)
    {
        RecordSubject o;
        Customise(o);
        c.change(o);
        const Bytes bytes = Store(o);
        // The first byte is the lowest of the version, which is all of it for the small versions
        // written here.
        EXPECT_EQ(bytes[0], 101) << c.what;
        EXPECT_GT(bytes.size(), first.size()) << c.what;
        RecordSubject back;
        Load(back, bytes);
        EXPECT_EQ(Store(back), bytes) << c.what;
    }
}

TEST(SettingsRecord, Version102AppendsTheLanguageAfter101AndEarlierRecordsReadAsEnglish)
{
    RecordSubject custom;
    Customise(custom);
    const Bytes first = Store(custom);
    // The language alone makes a 102 record, which carries 101's settings at their values before it.
    custom.m_strLanguage = L"de";
    const Bytes bytes = Store(custom);
    // The 101 settings are written at the values an older record stands for: three times 1, an
    // empty array and two empty conditions. Without them the language would be read from the wrong
    // place.
    Record expected;
    expected.I(102);
    expected.bytes.insert(expected.bytes.end(), first.begin() + 4, first.end());
    expected.I(1).I(1).I(1).A0().S("").S("").S("de");
    EXPECT_EQ(bytes, expected.bytes);
    RecordSubject back;
    Load(back, bytes);
    EXPECT_EQ(back.m_strLanguage, L"de");
    EXPECT_EQ(Store(back), bytes);

    // English, the language a record before 102 stands for, keeps the record as it was, byte for byte.
    custom.m_strLanguage = L"en";
    EXPECT_EQ(Store(custom), first);
    // With the language back at English the access settings alone decide, so the version falls to
    // 101 and not to 102.
    RestrictAccess(custom);
    const Bytes access = Store(custom);
    EXPECT_EQ(access[0], 101);
    for (const Bytes* earlier : {&first, &access})
    {
        RecordSubject loaded;
        // Starts with another language to show that loading a record without one sets English and
        // does not keep what the object had.
        loaded.m_strLanguage = L"ja";
        Load(loaded, *earlier);
        EXPECT_EQ(loaded.m_strLanguage, L"en");
        EXPECT_EQ(Store(loaded), *earlier);
    }
}

TEST(SettingsRecord, Version103AppendsTheDesignersOwnTextsAfter102)
{
    RecordSubject custom;
    Customise(custom);
    custom.m_strLanguage = L"de";
    const Bytes language = Store(custom);
    ASSERT_EQ(language[0], 102);
    custom.m_arrTexts = {L"close=Zu", L"yes=Jawohl"};
    const Bytes bytes = Store(custom);
    Record expected;
    expected.I(103);
    expected.bytes.insert(expected.bytes.end(), language.begin() + 4, language.end());
    // Own texts are stored as a string array: the count in two bytes, then each "id=text" element.
    expected.bytes.insert(expected.bytes.end(), {2, 0});
    expected.S("close=Zu").S("yes=Jawohl");
    EXPECT_EQ(bytes, expected.bytes);
    RecordSubject back;
    Load(back, bytes);
    EXPECT_EQ(back.m_arrTexts, custom.m_arrTexts);
    EXPECT_EQ(Store(back), bytes);
    // A 102 record has none of the designer's own; SetDefaults drops them with the other texts.
    RecordSubject earlier;
    // A text left over from before must not survive the loading of a record that has none.
    earlier.m_arrTexts = {L"stale=x"};
    Load(earlier, language);
    EXPECT_TRUE(earlier.m_arrTexts.empty());
    back.SetDefaults();
    EXPECT_TRUE(back.m_arrTexts.empty());
}

TEST(SettingsRecord, Version104AppendsTheGridAfter103AndSetDefaultsKeepsIt)
{
    // Fills the object up to version 103, so that a step to 104 can only come from the grid
    // setting that a case changes.
    const auto customise = [](RecordSubject& o) {
        Customise(o);
        o.m_strLanguage = L"de";
        o.m_arrTexts = {L"close=Zu"};
    };
    RecordSubject custom;
    customise(custom);
    const Bytes texts = Store(custom);
    ASSERT_EQ(texts[0], 103);
    // Any one grid setting away from today's page makes a 104 record; each back at today's value keeps 103.
    const struct
    {
        const char* what;
        void (*apply)(PvSettings&);
    } features[] = {
        {"lookup", [](PvSettings& s) { s.m_arrLookups = {L"state\tstates\tcode\tname"}; }},
        {"foreign keys", [](PvSettings& s) { s.m_bForeignKeyLookups = 1; }},
        {"export", [](PvSettings& s) { s.m_bAllowExport = 1; }},
        {"no byte order mark", [](PvSettings& s) { s.m_bExportBom = 0; }},
        {"every column", [](PvSettings& s) { s.m_bSearchAllColumns = 1; }},
        {"choices", [](PvSettings& s) { s.m_bSearchChoices = 1; }},
        {"ranges", [](PvSettings& s) { s.m_bSearchRanges = 1; }},
        {"page size", [](PvSettings& s) { s.m_bPageSizeChoice = 1; }},
        {"bulk delete", [](PvSettings& s) { s.m_bBulkDelete = 1; }},
        {"undo", [](PvSettings& s) { s.m_nUndoSeconds = 60; }},
        {"cards", [](PvSettings& s) { s.m_bPhoneCards = 1; }},
    };
    for (const auto& feature : features)
    {
        RecordSubject one;
        customise(one);
        feature.apply(one);
        const Bytes bytes = Store(one);
        ASSERT_EQ(bytes[0], 104) << feature.what;
        // Compares as many bytes as the 103 record has after its version. What the 104 record has
        // beyond them is the appended grid.
        EXPECT_TRUE(std::equal(texts.begin() + 4, texts.end(), bytes.begin() + 4)) << feature.what;
        RecordSubject back;
        Load(back, bytes);
        EXPECT_EQ(Store(back), bytes) << feature.what;
    }
    custom.m_arrLookups = {L"state\tstates\tcode\tname", L"owner\tpeople\tid\tname"};
    custom.m_bExportBom = 0;
    custom.m_nUndoSeconds = 60;
    const Bytes bytes = Store(custom);
    Record expected;
    // After the two lookups come eleven integers. The third is m_bExportBom at 0, the ninth
    // m_nUndoSeconds at 60 and the last m_bOptionTexts at 1; the others are switches left off.
    expected.I(104);
    expected.bytes.insert(expected.bytes.end(), texts.begin() + 4, texts.end());
    expected.bytes.insert(expected.bytes.end(), {2, 0});
    expected.S("state\tstates\tcode\tname").S("owner\tpeople\tid\tname");
    // The options' reading last: a new object's, which no option with "=" makes count.
    expected.I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(60).I(0).I(1);
    EXPECT_EQ(bytes, expected.bytes);
    RecordSubject back;
    Load(back, bytes);
    EXPECT_EQ(back.m_arrLookups, custom.m_arrLookups);
    EXPECT_EQ(back.m_bExportBom, 0);
    EXPECT_EQ(back.m_nUndoSeconds, 60);
    // The grid says what visitors may do, as who may change what does: SetDefaults keeps it.
    back.SetDefaults();
    EXPECT_EQ(back.m_arrLookups, custom.m_arrLookups);
    EXPECT_EQ(back.m_nUndoSeconds, 60);
    // A 103 record stands for today's page.
    RecordSubject earlier;
    earlier.m_bBulkDelete = 1;
    earlier.m_arrLookups = {L"stale"};
    Load(earlier, texts);
    EXPECT_EQ(earlier.m_bBulkDelete, 0);
    EXPECT_TRUE(earlier.m_arrLookups.empty());
    EXPECT_EQ(earlier.m_bExportBom, 1);
}

TEST(SettingsRecord, OptionsWithEqualsKeepTheirMeaningInEveryRecordVersion)
{
    // Both records describe the same combo box. In the second, "a=Apple" can be read as the value
    // "a" shown as "Apple" or as one plain value, and m_bOptionTexts says which.
    const std::wstring plain = L"kind|Kind||no|combobox|yes|a,b", equals = L"kind|Kind||no|combobox|yes|a=Apple,b";
    // A new object's options without "=" need no 104 record; with one, its "value=Text" reading is stored.
    RecordSubject fresh;
    fresh.m_arrFields = {plain};
    const Bytes plain100 = Store(fresh);
    ASSERT_EQ(plain100[0], 100);
    fresh.m_arrFields = {equals};
    const Bytes texts104 = Store(fresh);
    ASSERT_EQ(texts104[0], 104);
    // Compared from the end, because the fields and styles before it do not matter here. The tail
    // has 46 bytes: two for the empty lookup array and four for each of eleven integers.
    Record tail;
    tail.A0().I(0).I(0).I(1).I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(1);
    EXPECT_TRUE(std::equal(tail.bytes.rbegin(), tail.bytes.rend(), texts104.rbegin()));
    RecordSubject back;
    Load(back, texts104);
    EXPECT_EQ(back.m_bOptionTexts, 1);
    EXPECT_EQ(Store(back), texts104);

    // A record from before 104 with such an option read it as a value: it stays so, and stays a 100 record.
    RecordSubject older;
    // This is the state of a page from before 104. An option with "=" and the reading 0 is just
    // what a version 100 record stands for, so no later version is needed.
    older.m_arrFields = {equals};
    older.m_bOptionTexts = 0;
    const Bytes old100 = Store(older);
    ASSERT_EQ(old100[0], 100);
    // "=Apple" adds six characters of two bytes each, and the length still fits into one byte, so
    // nothing else grows.
    ASSERT_EQ(old100.size(), plain100.size() + 12) << "the same record with \"=Apple\" in its options";
    RecordSubject old;
    Load(old, old100);
    EXPECT_EQ(old.m_arrFields, PvStringArray{equals});
    // The object started with 1. Loading has to turn it to 0, since otherwise the stored "a=Apple"
    // would change its meaning when an old document is opened.
    EXPECT_EQ(old.m_bOptionTexts, 0);
    EXPECT_EQ(Store(old), old100);
    old.SetDefaults();
    EXPECT_EQ(old.m_bOptionTexts, 0) << "SetDefaults keeps what the fields mean";
    // Once it counts (another 104 setting stored beside it), the plain reading is stored as 0.
    old.m_bBulkDelete = 1;
    const Bytes old104 = Store(old);
    ASSERT_EQ(old104[0], 104);
    EXPECT_EQ(LastInteger(old104), 0u);
    RecordSubject reopened;
    Load(reopened, old104);
    EXPECT_EQ(reopened.m_bOptionTexts, 0);

    // Without an option holding "=" the reading means nothing, and a loaded record takes a new object's: a
    // 100 record of plain options, a 104 record that says 0, and "=" outside a combo box's options.
    RecordSubject earlier;
    Load(earlier, plain100);
    EXPECT_EQ(earlier.m_bOptionTexts, 1);
    // In the second field "=" belongs to an edit box and in the third to the title. Looking for
    // "=" anywhere in the record would wrongly keep the reading at 0 for both.
    for (const wchar_t* field : {L"kind|Kind||no|combobox|yes|a,b", L"kind|Kind||no|editbox|yes|a=b", L"kind|a=b"})
    {
        RecordSubject saysPlain;
        saysPlain.m_arrFields = {field};
        // Bulk delete forces a 104 record. Without it these objects would be stored as 100, and
        // the 0 would never reach the bytes.
        saysPlain.m_bBulkDelete = 1;
        saysPlain.m_bOptionTexts = 0;
        Bytes bytes = Store(saysPlain);
        ASSERT_EQ(bytes[0], 104);
        ASSERT_EQ(LastInteger(bytes), 0u);
        RecordSubject loaded;
        Load(loaded, bytes);
        EXPECT_EQ(loaded.m_bOptionTexts, 1) << testing::PrintToString(field);
        // Saving the loaded object writes 1, so this is a case where a record does not come back
        // byte for byte.
        EXPECT_EQ(LastInteger(Store(loaded)), 1u);
    }
}

TEST(SettingsRecord, ANewerVersionIsRefusedBeforeAnyMemberChanges)
{
    // Each later layout gets a setting away from its default, so a reader that went on despite the
    // version would find values to change in all of them.
    RecordSubject custom;
    Customise(custom);
    RestrictAccess(custom);
    custom.m_strLanguage = L"ar";
    custom.m_arrTexts = {L"close=x"};
    custom.m_bBulkDelete = 1;
    Bytes bytes = Store(custom);
    ASSERT_EQ(bytes[0], 104);
    // A version 105 record would carry more after 104's settings; the object must not guess at any of it.
    bytes.insert(bytes.end(), {0xFF, 0xFE, 0xFF, 0x00});
    // 0x7FFFFFFF is the largest version that counts as newer; the next value up is negative as a
    // signed number and is read as an old record.
    for (uint32_t v : {105u, 1000u, 0x7FFFFFFFu})
    {
        Record version;
        version.I(v);
        std::copy(version.bytes.begin(), version.bytes.end(), bytes.begin());
        RecordSubject target;
        // The stored bytes stand for the object's state, so one comparison afterwards covers all
        // the settings in its record.
        const Bytes before = Store(target);
        CArchive ar(bytes);
        // Load would let the exception escape, and its cause, offset and text are examined here,
        // so the archive is used directly.
        try
        {
            target.Serialize(ar);
            ADD_FAILURE() << "version " << v << " was read";
        }
        catch (const CArchiveException& e)
        {
            EXPECT_EQ(e.GetCause(), CArchiveException::newerVersion) << v;
            // The error names the start of the record, where the version stands, and not the
            // position after reading it.
            EXPECT_EQ(e.GetOffset(), 0u) << v;
            EXPECT_NE(std::string(e.What()).find("newer Tabulon"), std::string::npos);
        }
        EXPECT_EQ(Store(target), before) << "version " << v << " changed a member";
    }
}

TEST(SettingsRecord, EveryTruncationRaisesTheArchiveErrorAndKeepsWhatWasRead)
{
    RecordSubject custom;
    Customise(custom);
    const Bytes full = Store(custom);
    const RecordSubject defaults;
    // Runs over every length short of the whole record, from no byte at all to all but the last.
    for (size_t n = 0; n < full.size(); ++n)
    {
        RecordSubject target;
        CArchive ar(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
        ASSERT_THROW(target.Serialize(ar), CArchiveException) << "cut at " << n;
        // Members are assigned as they are read and are not rolled back. After a cut the object is
        // a mixture: m_nID is already 42 while later members keep their old values.
        if (n >= 8)  // version and m_nID were read completely
        {
            ASSERT_EQ(target.m_nID, 42) << "cut at " << n;
        }
        // The last member is read last: it keeps its old value whatever the cut.
        ASSERT_EQ(target.m_nEditorPaddingV, defaults.m_nEditorPaddingV) << "cut at " << n;
    }
    RestrictAccess(custom);
    const Bytes longer = Store(custom);
    // At the first of these cuts the first layout is complete, but the version already says 101,
    // so the absent access settings must raise the error and not be taken as defaults.
    for (size_t n = full.size(); n < longer.size(); ++n)
    {
        RecordSubject target;
        CArchive ar(Bytes(longer.begin(), longer.begin() + static_cast<std::ptrdiff_t>(n)));
        ASSERT_THROW(target.Serialize(ar), CArchiveException) << "cut at " << n;
        // Now the first layout has been read to its end, so its last member holds the customised 0
        // and not the default 6.
        ASSERT_EQ(target.m_nEditorPaddingV, custom.m_nEditorPaddingV) << "cut at " << n;
        // The row condition is the last setting of a 101 record. It stays empty even when only its
        // final byte is cut off, so no half-read text is assigned.
        ASSERT_EQ(target.m_strRowCondition, L"") << "cut at " << n;
    }
}

} // namespace
