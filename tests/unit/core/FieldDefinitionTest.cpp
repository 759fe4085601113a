// Reading and writing field definition records, and the type index and name rules; a field's lookup element.
#include <gtest/gtest.h>

#include "model/FieldDefinition.h"
#include "model/FieldLookup.h"

namespace {

// Checks the text forms of field definitions, whose parts are separated by "|", and of lookup
// elements, which are split at tabs. Tables of cases go through Parse, and the resulting members,
// or the text that Format builds from them, are compared with the expected values. Text that Parse
// does not recognise still has to survive: it reads as a fallback value, such as type index 0 or a
// false flag, while the stored text stays until somebody assigns it. The lookup tests add the
// search through a list of elements for one field.
typedef std::vector<std::wstring> Strings;

TEST(FieldDefinition, ReadingRules)
{
    struct Case
    {
        const wchar_t* record;
        const wchar_t* name;
        const wchar_t* title;
        const wchar_t* description;
        bool required;
        const wchar_t* type;
        int32_t typeIndex;
        bool listview;
        const wchar_t* extra;
        Strings options;
    };
    // A record's parts are name, title, description, required, type, listview and extra, in this
    // order; typeIndex is derived from the type and is no part. In the first row the last part,
    // "11", is therefore expected in extra and also as the only option.
    const Case cases[] = {
        {L"id|ID|Key|yes|editbox|yes|11", L"id", L"ID", L"Key", true, L"editbox", 0, true, L"11", {L"11"}},
        // Two parts: the rest is empty, the empty type counts as index 0.
        {L"name|Name", L"name", L"Name", L"", false, L"", 0, false, L"", {}},
        {L"", L"", L"", L"", false, L"", 0, false, L"", {}},
        // Flags are exactly "yes"; everything else is false.
        {L"a|A||Yes|textarea|YES|200", L"a", L"A", L"", false, L"textarea", 2, false, L"200", {L"200"}},
        {L"a|A|| yes|checkbox|no|", L"a", L"A", L"", false, L"checkbox", 3, false, L"", {}},
        // Options skip empty items and keep the others in order, unchanged.
        {L"c|C||no|combobox|yes|,a,,b", L"c", L"C", L"", false, L"combobox", 1, true, L",a,,b", {L"a", L"b"}},
        {L"c|C||no|combobox|yes| x ,y", L"c", L"C", L"", false, L"combobox", 1, true, L" x ,y", {L" x ", L"y"}},
        // Type names are compared exactly; other texts give 0 but are kept as stored.
        {L"d|D||no|date|yes|", L"d", L"D", L"", false, L"date", 4, true, L"", {}},
        {L"e|E||no|Combobox|yes|x", L"e", L"E", L"", false, L"Combobox", 0, true, L"x", {L"x"}},
        // Text after a seventh separator belongs to no part.
        {L"f|F|G|yes|editbox|yes|5|extra|more", L"f", L"F", L"G", true, L"editbox", 0, true, L"5", {L"5"}},
    };
    for (const Case& c : cases)
    {
        // Copying each wide character into a char is enough for the trace because the records here
        // are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.record, c.record + wcslen(c.record)));
        const FieldDefinition f = FieldDefinition::Parse(c.record);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.title, c.title);
        EXPECT_EQ(f.description, c.description);
        EXPECT_EQ(f.required, c.required);
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.TypeIndex(), c.typeIndex);
        EXPECT_EQ(f.listview, c.listview);
        EXPECT_EQ(f.extra, c.extra);
        // MaxLength hands back the last part as text and Options splits the same part, both
        // whatever the type: ",a,,b" of the combo box is its MaxLength too.
        EXPECT_EQ(f.MaxLength(), c.extra);
        EXPECT_EQ(f.Options(), c.options);
    }
}

TEST(FieldDefinition, WritingGivesSevenPartsAndReadsBack)
{
    FieldDefinition f;
    f.name = L"state";
    f.title = L"State";
    f.required = true;
    f.type = FieldDefinition::TypeName(FieldDefinition::combobox);
    f.extra = FieldDefinition::JoinOptions({L"open", L"closed"});
    EXPECT_EQ(f.Format(), L"state|State||yes|combobox|no|open,closed");

    // A new definition writes "no" for both flags, whereas a parsed record with empty flag parts
    // keeps them empty: Parse(L"") gives "||||||", as the next test expects.
    FieldDefinition empty;
    EXPECT_EQ(empty.Format(), L"|||no||no|");

    // A "date" record that nobody edits is written back unchanged.
    const std::wstring date = L"when|When|day|no|date|yes|";
    EXPECT_EQ(FieldDefinition::Parse(date).Format(), date);
    // The first Format call already gives the final form, so reading it and writing it again must
    // change nothing.
    const FieldDefinition back = FieldDefinition::Parse(f.Format());
    EXPECT_EQ(back.Format(), f.Format());
}

TEST(FieldDefinition, SevenPartsComeBackByteForByteAndOthersInSevenParts)
{
    // Each pair is a record and what Format gives for it. Fewer than seven parts are filled up to
    // six separators, so "id|Id" gains five; parts after the seventh are dropped.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        // Flag texts that are not "yes" stay as they were read while nobody assigns the flag.
        {L"k|K||Yes|Combobox|no|5", L"k|K||Yes|Combobox|no|5"},
        {L"a|||| yes|x|", L"a|||| yes|x|"},
        {L"||||||", L"||||||"},
        {L"id|Id", L"id|Id|||||"},
        {L"", L"||||||"},
        {L"a|b|c|yes|textarea|no|80|extra|more", L"a|b|c|yes|textarea|no|80"},
    };
    for (const auto& [record, written] : cases)
    {
        EXPECT_EQ(FieldDefinition::Parse(record).Format(), written);
        // ToParts has to agree with Format. Starting from parts[0] puts a separator only between
        // parts, six for seven parts.
        const FieldDefinition::Parts parts = FieldDefinition::Parse(record).ToParts();
        std::wstring joined = parts[0];
        for (size_t i = 1; i < parts.size(); ++i)
            joined += L"|" + parts[i];
        EXPECT_EQ(joined, written) << "the parts are the record's";
    }
}

TEST(FieldDefinition, AssigningAFlagWritesYesOrNo)
{
    // Both flags read as false here, but for different texts: "Yes" with a capital, and an empty
    // part.
    FieldDefinition f = FieldDefinition::Parse(L"k|K||Yes|editbox||5");
    EXPECT_FALSE(f.required);
    EXPECT_FALSE(f.listview);
    // The value was false already, yet the assignment counts: it replaces the kept text "Yes" by
    // "no". Skipping assignments of an equal value would leave "Yes" in the record.
    f.required = false;
    f.listview = true;
    EXPECT_EQ(f.Format(), L"k|K||no|editbox|yes|5");
    EXPECT_EQ(f.required.Text(), L"no");
}

TEST(FieldDefinition, TypeIndexAndNameRules)
{
    // Indexes outside 0 to 4 fall back to "editbox", shown here by -1 and 5.
    const std::pair<int32_t, const wchar_t*> names[] = {{-1, L"editbox"}, {0, L"editbox"}, {1, L"combobox"}, {2, L"textarea"},
                                                        {3, L"checkbox"}, {4, L"date"},    {5, L"editbox"}};
    for (const auto& [index, name] : names)
        EXPECT_EQ(FieldDefinition::TypeName(index), name) << index;
    // Going from a name to its index and back can lose the name: "DATE" gives 0, and 0 gives
    // "editbox".
    const std::pair<const wchar_t*, int32_t> indexes[] = {{L"editbox", 0}, {L"combobox", 1}, {L"textarea", 2}, {L"checkbox", 3},
                                                          {L"date", 4},    {L"DATE", 0},     {L"", 0},         {L"text area", 0}};
    for (const auto& [name, index] : indexes)
        EXPECT_EQ(FieldDefinition::TypeIndexOf(name), index);
}

TEST(FieldLookup, ElementsSplitAtTabsAndTheFirstForAFieldCounts)
{
    struct Case
    {
        const wchar_t* element;
        const wchar_t* field;
        FieldLookup lookup;
        bool complete;
    };
    // The text before the first tab is the field, the next three are table, key and shown, and a
    // fifth is ignored. Blanks are kept, so the last row yields " t ", an empty key and " s",
    // which is not complete.
    const Case cases[] = {
        {L"author_id\tauthors\tid\tname", L"author_id", {L"authors", L"id", L"name"}, true},
        {L"author_id\tauthors", L"author_id", {L"authors", L"", L""}, false},
        {L"x\tt\tk\ts\textra", L"x", {L"t", L"k", L"s"}, true},
        {L"", L"", {}, false},
        {L"a b\t t \t\t s", L"a b", {L" t ", L"", L" s"}, false},
    };
    for (const Case& c : cases)
    {
        // Parse returns the field through this argument. The starting text shows that it is
        // overwritten even when the element is empty.
        std::wstring field = L"before";
        const FieldLookup lookup = FieldLookup::Parse(c.element, field);
        EXPECT_EQ(field, c.field) << testing::PrintToString(std::wstring(c.element));
        EXPECT_EQ(lookup, c.lookup) << testing::PrintToString(std::wstring(c.element));
        EXPECT_EQ(lookup.Complete(), c.complete);
        // Empty needs all three texts to be empty, so it is not the opposite of Complete:
        // "author_id\tauthors" is neither.
        EXPECT_EQ(lookup.Empty(), c.lookup.table.empty() && c.lookup.key.empty() && c.lookup.shown.empty());
    }
    // A lookup does not hold its field's name, so Format takes it as an argument. Three tabs are
    // written even for a lookup without any text.
    EXPECT_EQ((FieldLookup{L"authors", L"id", L"name"}).Format(L"author_id"), L"author_id\tauthors\tid\tname");
    EXPECT_EQ(FieldLookup().Format(L"f"), L"f\t\t\t");

    // "genre" occurs twice with different tables, so taking the last match instead of the first
    // would give "kinds".
    const Strings elements = {L"genre\tgenres\tid\tname", L"author\tpeople\tid\tname", L"genre\tkinds\tcode\tlabel"};
    EXPECT_EQ(FieldLookup::Of(elements, L"genre"), (FieldLookup{L"genres", L"id", L"name"}));
    EXPECT_EQ(FieldLookup::Of(elements, L"author"), (FieldLookup{L"people", L"id", L"name"}));
    EXPECT_TRUE(FieldLookup::Of(elements, L"Genre").Empty()) << "names compare exactly";
    EXPECT_TRUE(FieldLookup::Of({}, L"genre").Empty());
}

} // namespace
