// Linked into every Windows test program. In the checked runs (TABULON_HEAP_CHECK=1, under Wine's heap
// checking) every heap of the process is validated after each test: Wine fills the tail of each block and each
// freed block, but it looks at those fills only when a heap is validated, so without this a block written past
// its end or after its free would go unseen. The first test after which a heap is damaged fails the run.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// True when every heap of the process validates; Wine names each damaged block on its heap channel.
bool HeapsAreWhole()
{
    std::vector<HANDLE> heaps(16);
    DWORD count = 0;
    while ((count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data())) > heaps.size())
        heaps.resize(count);
    bool whole = true;
    for (DWORD i = 0; i < count; ++i)
        whole = HeapValidate(heaps[i], 0, nullptr) && whole;
    return whole;
}

// The test after which a heap was first found damaged; empty while all is well. Once damaged a heap stays so,
// so the later tests are not blamed for it.
std::string g_firstDamaged;

class ValidateAfterEachTest : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo& test) override
    {
        if (g_firstDamaged.empty() && !HeapsAreWhole())
            g_firstDamaged = std::string(test.test_suite_name()) + "." + test.name();
    }
};

// A failure of the whole program, after the last test, naming the test that left the damage.
class ReportHeapDamage : public testing::Environment
{
    void TearDown() override
    {
        EXPECT_EQ(g_firstDamaged, "") << "a heap was damaged by the end of this test (Wine's heap lines name the block)";
    }
};

[[maybe_unused]] const bool g_registered = [] {
    const char* checked = std::getenv("TABULON_HEAP_CHECK");
    if (checked == nullptr || std::string(checked) != "1")
        return false;
    testing::UnitTest::GetInstance()->listeners().Append(new ValidateAfterEachTest);
    testing::AddGlobalTestEnvironment(new ReportHeapDamage);
    return true;
}();

} // namespace
