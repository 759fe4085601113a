// Publishing benchmark: the body block, the script block, the stylesheet and the settings record (store and
// load) for 10, 1,000 and 10,000 fields, through the DLL as the host loads it. Prints the time per call and
// the growth from one size to the next; the cost must grow linearly (ten times the fields in at most twelve
// times the time). Exits 1 when a growth factor is above that bound.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "extension/PagevaneExtension.h"

namespace {

struct Deleter
{
    void operator()(CPagevaneExtension* object) const { DeleteExtensionObject(object); }
};
typedef std::unique_ptr<CPagevaneExtension, Deleter> Object;

const double kMaxGrowth = 12.0;
const int kSizes[] = {10, 1000, 10000};
// Many short rounds, of which the fastest call counts: the machine may be busy with other work, and the fastest
// call is the one it disturbed least.
const int kRounds = 25;
const double kRoundSeconds = 0.02;

// One object with its fields, and the record its Serialize wrote, for the loading runs.
struct Subject
{
    Object object;
    std::vector<uint8_t> record;
};

// Fields of every kind, every other one required, as a designer's page would hold them.
Subject MakeSubject(int fields)
{
    Object o(CreateExtensionObject());
    o->SetPublishFolders({L"js|js", L"css|css"});
    for (int i = 0; i < fields; ++i)
    {
        const std::wstring n = std::to_wstring(i);
        const wchar_t* kinds[] = {L"editbox|yes|64", L"textarea|no|2000", L"combobox|yes|,red,green,blue", L"checkbox|no|"};
        o->m_arrFields.push_back(L"column_" + n + L"|Column " + n + L"|Hint for column " + n + (i % 2 ? L"|yes|" : L"|no|") +
                                 kinds[i % 4]);
    }
    CArchive ar;
    o->Serialize(ar);
    std::vector<uint8_t> record = ar.Buffer();
    return Subject{std::move(o), std::move(record)};
}

typedef std::chrono::steady_clock Clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fastest call of several rounds. Each call returns the seconds of the work it measures, so that setting up
// (a fresh archive and object for a load) stays out of the figure.
double SecondsPerCall(const std::function<double()>& call)
{
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round)
    {
        const Clock::time_point start = Clock::now();
        do
            best = std::min(best, call());
        while (Since(start) < kRoundSeconds);
    }
    return best;
}

// Times one text result; its length is checked so the call cannot be left out.
double TimeText(const std::function<std::wstring()>& make)
{
    const Clock::time_point start = Clock::now();
    const std::wstring text = make();
    const double seconds = Since(start);
    if (text.empty())
        std::printf("(empty text)\n");
    return seconds;
}

} // namespace

int main()
{
    struct Operation
    {
        const char* name;
        std::function<double(Subject&)> run;
    };
    const Operation operations[] = {
        {"GetHtml", [](Subject& s) { return TimeText([&] { return s.object->GetHtml(L""); }); }},
        {"GetHeaderHtml", [](Subject& s) { return TimeText([&] { return s.object->GetHeaderHtml(); }); }},
        {"GetCSS", [](Subject& s) { return TimeText([&] { return s.object->GetCSS(); }); }},
        {"Serialize store", [](Subject& s) {
             CArchive ar;
             const Clock::time_point start = Clock::now();
             s.object->Serialize(ar);
             const double seconds = Since(start);
             if (ar.Buffer().size() != s.record.size())
                 std::printf("(record of another size)\n");
             return seconds;
         }},
        {"Serialize load", [](Subject& s) {
             // A loading archive over its own copy of the record, and a new object, as opening a document makes them.
             CArchive ar(s.record);
             Object target(CreateExtensionObject());
             const Clock::time_point start = Clock::now();
             target->Serialize(ar);
             const double seconds = Since(start);
             if (target->m_arrFields.size() != s.object->m_arrFields.size())
                 std::printf("(fields lost)\n");
             return seconds;
         }},
    };

    // Growth is given per tenfold of the fields: from 10 to 1,000 fields it is the square root of the ratio.
    std::printf("%-16s %10s %14s %14s %12s\n", "operation", "fields", "time/call", "time/field", "growth/10x");
    bool linear = true;
    for (const Operation& op : operations)
    {
        double previous = 0;
        int previousFields = 0;
        for (int fields : kSizes)
        {
            Subject subject = MakeSubject(fields);
            const double seconds = SecondsPerCall([&] { return op.run(subject); });
            char growthText[32] = "";
            if (previous > 0)
            {
                const double tenfolds = std::log10(static_cast<double>(fields) / previousFields);
                const double growth = std::pow(seconds / previous, 1.0 / tenfolds);
                std::snprintf(growthText, sizeof growthText, "%.2fx", growth);
                if (growth > kMaxGrowth)
                    linear = false;
            }
            std::printf("%-16s %10d %11.3f us %11.3f us %12s\n", op.name, fields, seconds * 1e6, seconds * 1e6 / fields, growthText);
            previous = seconds;
            previousFields = fields;
        }
    }
    std::printf("%s: ten times the fields took %s twelve times the time\n", linear ? "linear" : "NOT LINEAR",
                linear ? "at most" : "more than");
    return linear ? 0 : 1;
}
