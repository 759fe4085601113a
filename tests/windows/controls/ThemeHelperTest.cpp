// The theme helper against a counting stand-in module, and once against the system's own library.
#include <gtest/gtest.h>

#include <windows.h>

#include "controls/ThemeHelper.h"

namespace {

// Checks how the theme helper holds, reuses and releases one theme, by reading the call counts of
// ThemeCounter.dll after each step. The fixture loads that module itself, clears its counters and
// makes two windows of different classes. Each test then builds a helper on the same module, so
// both share its globals, and Get takes a snapshot of them. Two further tests go without the
// fixture: one names a library that does not exist, the other uses the system's own.
struct Counts
{
    int opens = 0;
    int closes = 0;
    int draws = 0;
    HTHEME lastClosed = nullptr;
    HWND lastWindow = nullptr;
    std::wstring lastClassList;
};

class ThemeHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Holds a reference for the whole test, so the counters outlive the helpers and can still
        // be read after a helper is destroyed.
        m_module = LoadLibraryW(L"ThemeCounter.dll");
        ASSERT_NE(m_module, nullptr);
        m_reset = reinterpret_cast<void (*)(BOOL, BOOL)>(reinterpret_cast<void*>(GetProcAddress(m_module, "ThemeCounterReset")));
        m_counts = reinterpret_cast<CountsProc>(reinterpret_cast<void*>(GetProcAddress(m_module, "ThemeCounterCounts")));
        ASSERT_TRUE(m_reset && m_counts);
        m_reset(TRUE, FALSE);
        m_first = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        m_second = CreateWindowW(L"BUTTON", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(m_first);
        DestroyWindow(m_second);
        // The test's own reference; the helpers of the tests have let theirs go.
        if (m_module != nullptr)
            FreeLibrary(m_module);
    }
    Counts Get() const
    {
        Counts counts;
        const wchar_t* classList = nullptr;
        m_counts(&counts.opens, &counts.closes, &counts.draws, &counts.lastClosed, &counts.lastWindow, &classList);
        // Copied into a string, because the pointer leads into the module's buffer, which later
        // calls change.
        counts.lastClassList = classList;
        return counts;
    }
    void Reset(bool themed, bool fault) { m_reset(themed, fault); }

    typedef void (*CountsProc)(int*, int*, int*, HTHEME*, HWND*, const wchar_t**);
    HMODULE m_module = nullptr;
    void (*m_reset)(BOOL, BOOL) = nullptr;
    CountsProc m_counts = nullptr;
    HWND m_first = nullptr;
    HWND m_second = nullptr;
};

TEST_F(ThemeHelperTest, SameWindowAndClassListOpenOnce)
{
    CThemeHelper helper(L"ThemeCounter.dll");
    HTHEME first = helper.OpenThemeData(m_first, L"COMBOBOX");
    HTHEME again = helper.OpenThemeData(m_first, L"COMBOBOX");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(Get().opens, 1);
    EXPECT_EQ(Get().closes, 0);
}

TEST_F(ThemeHelperTest, ClassListComparesAsWholeNameWithoutCase)
{
    struct Case
    {
        const wchar_t* second;
        bool reused;
    };
    // A list that only begins the held one names another class: "COMBO" and "C" open a theme of their own.
    const Case cases[] = {{L"COMBO", false}, {L"combobox", true}, {L"C", false}, {L"COMBOBOXEX", false}, {L"BUTTON", false}};
    for (const Case& c : cases)
    {
        // Safe to restart the counts here: the helper of the previous round has already been
        // destroyed, and its closing call went into the old counts.
        Reset(true, false);
        CThemeHelper helper(L"ThemeCounter.dll");
        HTHEME first = helper.OpenThemeData(m_first, L"COMBOBOX");
        HTHEME second = helper.OpenThemeData(m_first, c.second);
        EXPECT_EQ(second == first, c.reused) << c.second;
        // A reused theme leaves one open and no close. Any other list closes the held theme and
        // opens a second, while the new theme itself is still held when the counts are read.
        EXPECT_EQ(Get().opens, c.reused ? 1 : 2) << c.second;
        EXPECT_EQ(Get().closes, c.reused ? 0 : 1) << c.second;
    }
}

TEST_F(ThemeHelperTest, AnotherWindowClosesTheHeldThemeFirst)
{
    CThemeHelper helper(L"ThemeCounter.dll");
    HTHEME first = helper.OpenThemeData(m_first, L"COMBOBOX");
    HTHEME second = helper.OpenThemeData(m_second, L"COMBOBOX");
    Counts counts = Get();
    EXPECT_NE(second, first);
    EXPECT_EQ(counts.opens, 2);
    EXPECT_EQ(counts.closes, 1);
    // The closed handle is the first window's, which shows that the old theme was let go and not
    // the new one.
    EXPECT_EQ(counts.lastClosed, first);
    EXPECT_EQ(counts.lastWindow, m_second);
}

TEST_F(ThemeHelperTest, NoClassListMeansTheWindowsClassName)
{
    CThemeHelper helper(L"ThemeCounter.dll");
    helper.OpenThemeData(m_second, nullptr);
    // The window was created as "BUTTON", but the system reports the class name as it was
    // registered, "Button".
    EXPECT_EQ(Get().lastClassList, L"Button");
    helper.OpenThemeData(m_second, L"");
    // An empty list resolves to the same class name as a null one, so the held theme is reused and
    // no second open happens.
    EXPECT_EQ(Get().opens, 1);
}

TEST_F(ThemeHelperTest, CloseKeepsOrClosesAndContainsAFault)
{
    {
        CThemeHelper helper(L"ThemeCounter.dll");
        HTHEME theme = helper.OpenThemeData(m_first, L"COMBOBOX");
        // With true the theme stays held, and the next open for the same window and list returns
        // the same handle without a new call.
        EXPECT_EQ(helper.CloseThemeData(true), S_OK);
        EXPECT_EQ(Get().closes, 0);
        EXPECT_EQ(helper.OpenThemeData(m_first, L"COMBOBOX"), theme);
        // 0x22 is the module's own return value, which proves that the result is passed through.
        EXPECT_EQ(helper.CloseThemeData(false), 0x22);
        EXPECT_EQ(Get().closes, 1);
        EXPECT_EQ(helper.CloseThemeData(false), S_OK) << "nothing is held any more";
        EXPECT_EQ(Get().closes, 1);
    }
    Reset(true, true);
    {
        CThemeHelper helper(L"ThemeCounter.dll");
        helper.OpenThemeData(m_first, L"COMBOBOX");
        // With the fault switched on the helper answers 1 in place of the module's result. The
        // count still rises, because the module counts before it faults.
        EXPECT_EQ(helper.CloseThemeData(false), 1);
        EXPECT_EQ(Get().closes, 1);
        // The helper goes on working after the fault.
        EXPECT_NE(helper.OpenThemeData(m_first, L"COMBOBOX"), nullptr);
        // A second open shows that the helper gave up the handle although closing it failed.
        EXPECT_EQ(Get().opens, 2);
        EXPECT_EQ(helper.CloseThemeData(false), 1);
    }
    EXPECT_EQ(Get().closes, 2) << "the destructor had nothing left to close";
}

TEST_F(ThemeHelperTest, ThemeOfAWindowThatIsGoneIsDroppedWithoutTheCall)
{
    CThemeHelper helper(L"ThemeCounter.dll");
    HWND window = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    helper.OpenThemeData(window, L"COMBOBOX");
    DestroyWindow(window);
    // S_OK instead of 0x22, together with a close count of 0, shows that the module was not called
    // for the destroyed window.
    EXPECT_EQ(helper.CloseThemeData(false), S_OK);
    EXPECT_EQ(Get().closes, 0);
    helper.OpenThemeData(m_first, L"COMBOBOX");
    // The dropped theme is not reused either, so this window gets an open of its own.
    EXPECT_EQ(Get().opens, 2);
}

TEST_F(ThemeHelperTest, ForwardsIsAppThemedAndDrawing)
{
    CThemeHelper helper(L"ThemeCounter.dll");
    EXPECT_TRUE(helper.IsAppThemed());
    Reset(false, false);
    EXPECT_FALSE(helper.IsAppThemed());
    RECT rect = {0, 0, 5, 5};
    // 0x33 comes from the module, so the call went through. The rectangle must be a real one, as
    // the module copies it.
    EXPECT_EQ(helper.DrawThemeBackground(nullptr, 1, 1, &rect, &rect), 0x33);
    EXPECT_EQ(Get().draws, 1);
}

TEST_F(ThemeHelperTest, DestructionClosesTheHeldTheme)
{
    HTHEME theme;
    {
        CThemeHelper helper(L"ThemeCounter.dll");
        theme = helper.OpenThemeData(m_first, L"COMBOBOX");
    }
    // The count is read only after the inner scope has ended, since the destructor makes the
    // closing call.
    EXPECT_EQ(Get().closes, 1);
    EXPECT_EQ(Get().lastClosed, theme);
}

TEST_F(ThemeHelperTest, FreesOnlyTheModuleItLoadedItself)
{
    // Loaded here: the helper finds it and leaves it loaded.
    {
        CThemeHelper helper(L"ThemeCounter.dll");
    }
    EXPECT_NE(GetModuleHandleW(L"ThemeCounter.dll"), nullptr);
    // Not loaded: the helper loads it and frees it again.
    FreeLibrary(m_module);
    // Keeps TearDown from freeing the module a second time. From here on Get and Reset must not be
    // called, because their function pointers lead into unloaded code.
    m_module = nullptr;
    // Holds only if the fixture's reference was the last one, so it also catches a reference left
    // behind by the helper above.
    ASSERT_EQ(GetModuleHandleW(L"ThemeCounter.dll"), nullptr);
    {
        CThemeHelper helper(L"ThemeCounter.dll");
        EXPECT_NE(GetModuleHandleW(L"ThemeCounter.dll"), nullptr);
        EXPECT_TRUE(helper.IsAppThemed());
    }
    EXPECT_EQ(GetModuleHandleW(L"ThemeCounter.dll"), nullptr);
}

TEST(ThemeHelperWithoutLibrary, DrawsClassicallyOrNotAtAll)
{
    CThemeHelper helper(L"NoSuchThemeLibrary.dll");
    HWND window = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(helper.IsAppThemed());
    EXPECT_EQ(helper.OpenThemeData(window, L"COMBOBOX"), nullptr);
    RECT rect = {0, 0, 5, 5};
    // Without a library drawing answers 1, while closing gives S_OK because no theme was ever
    // held.
    EXPECT_EQ(helper.DrawThemeBackground(nullptr, 1, 1, &rect, &rect), 1);
    EXPECT_EQ(helper.CloseThemeData(false), S_OK);
    DestroyWindow(window);
}

TEST(ThemeHelperWithSystemLibrary, AgreesWithTheLibraryAndLeavesItLoaded)
{
    // The test's own reference keeps `isAppThemed` callable and lets the check after the helper's
    // end notice a reference released once too often.
    HMODULE library = LoadLibraryW(L"UxTheme.dll");
    ASSERT_NE(library, nullptr);
    auto isAppThemed = reinterpret_cast<BOOL(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(library, "IsAppThemed")));
    ASSERT_NE(isAppThemed, nullptr);
    HWND window = CreateWindowW(L"BUTTON", L"", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr, nullptr, nullptr);
    {
        CThemeHelper helper;
        EXPECT_EQ(helper.IsAppThemed() != FALSE, isAppThemed() != FALSE);
        HTHEME theme = helper.OpenThemeData(window, L"COMBOBOX");
        // Also holds when the system has no theme to give and both calls return null, so the test
        // does not depend on the machine's visual style.
        EXPECT_EQ(helper.OpenThemeData(window, L"COMBOBOX"), theme);
        // Any HRESULT that is not negative counts as success.
        EXPECT_GE(helper.CloseThemeData(true), 0);
        std::printf("system library: themed %d, theme for COMBOBOX %p\n", (int)helper.IsAppThemed(), (void*)theme);
    }
    EXPECT_NE(GetModuleHandleW(L"UxTheme.dll"), nullptr);
    DestroyWindow(window);
    FreeLibrary(library);
}

} // namespace
