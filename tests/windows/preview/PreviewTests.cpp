// The design-time picture, drawn by the real DLL on a bitmap, and `pagevane preview` run as a program.
#include <windows.h>
#include <wincodec.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "extension/PagevaneExtension.h"

namespace {

// The three channels are equal, so the value reads the same as 0xRRGGBB and as a COLORREF, whose
// red and blue are swapped.
const uint32_t kFrame = 0xC0C0C0;
// A light background that is neither white nor grey, so a fill or a wrong colour shows.
const uint32_t kBackground = 0xF0E0D0;
// The flags the reference drawing in the narrow-rectangle test uses. That test compares pixel for
// pixel, so any difference from the DLL's own layout shows as a failure.
const UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
// The caption as the tests expect it from the DLL. It is measured for the centring check and
// redrawn for the ellipsis check, so a change of the caption in the DLL must be repeated here.
const wchar_t kCaption[] = L"Tabulon (Create-Read-Update-Delete)";

// Returns the folder with its trailing separator, so a file name can be appended directly:
// C:\t\a.exe gives C:\t\. With no separator in the path, npos + 1 wraps to 0 and the result is
// empty.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The DLL loaded as the host loads it, and objects made and freed by its exports.
class Extension
{
public:
    // On failure the pointers stay null instead of an exception being thrown; Loaded() reports it
    // and the fixture's SetUp stops the test before Create() could call a null pointer.
    Extension()
    {
        m_module = LoadLibraryW((ProgramFolder() + L"Tabulon.upvx").c_str());
        if (!m_module)
            return;
        // The step through void* allows the cast from FARPROC to an unrelated function type
        // without a compiler warning about mismatched signatures.
        m_create = reinterpret_cast<PFN_CreateExtensionObject>(reinterpret_cast<void*>(GetProcAddress(m_module, "CreateExtensionObject")));
        m_delete = reinterpret_cast<PFN_DeleteExtensionObject>(reinterpret_cast<void*>(GetProcAddress(m_module, "DeleteExtensionObject")));
    }
    // Unloading takes away the code that Deleter calls, so each Object has to be gone by then.
    // Objects are locals or temporaries of a test body and the Extension is a member of the
    // fixture, which gives that order.
    ~Extension()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    bool Loaded() const { return m_create && m_delete; }

    // Frees an object through the DLL's own export, so that allocation and release happen in the
    // same module. unique_ptr skips the call when the pointer is null.
    struct Deleter
    {
        PFN_DeleteExtensionObject destroy;
        void operator()(CPagevaneExtension* object) const { destroy(object); }
    };
    typedef std::unique_ptr<CPagevaneExtension, Deleter> Object;
    // Call only after Loaded() has returned true. Used as a temporary, as in Create()->Draw(...),
    // the object lives to the end of that full expression and is freed there.
    Object Create() const { return Object(m_create(), Deleter{m_delete}); }

private:
    HMODULE m_module = nullptr;
    PFN_CreateExtensionObject m_create = nullptr;
    PFN_DeleteExtensionObject m_delete = nullptr;
};

// A 32-bit top-down bitmap selected into a memory context; pixels read as 0xRRGGBB.
class Canvas
{
public:
    // Draws nothing itself: it gives GDI a bitmap whose memory the test can read directly, already
    // filled with kBackground so that a changed pixel can be told from an untouched one.
    Canvas(int width, int height) : m_width(width), m_height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory. With the usual positive height, row
        // 0 would be the bottom one and Pixel(x, y) would read the picture upside down.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        // Four bytes a pixel also keep each row a multiple of four bytes, so rows have no padding
        // and y * width + x is the right index.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // The pixel memory belongs to the bitmap, so m_bits is valid until DeleteObject. In a
        // 32-bit BI_RGB bitmap blue is the lowest byte, which makes a pixel read as 0x00RRGGBB.
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        // The bitmap that came with the context is kept, because it has to be selected back before
        // ours can be deleted.
        m_previous = SelectObject(m_dc, m_bitmap);
        Fill(kBackground);
    }
    ~Canvas()
    {
        // The order matters: GDI does not delete a bitmap properly while it is selected into a
        // context, so the old one goes back first. A leak here would also disturb the count of GDI
        // objects.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    // A copy would hold the same handles, and both destructors would delete them.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return m_dc; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void Fill(uint32_t rgb)
    {
        // GDI may batch drawing calls. Without the flush, an earlier call could land on top of the
        // pixels written here.
        GdiFlush();
        for (int i = 0; i < m_width * m_height; ++i)
            m_bits[i] = rgb;
    }
    uint32_t Pixel(int x, int y) const
    {
        // Waits for batched drawing to reach the memory; otherwise a pixel could be read before
        // the text or frame is in it.
        GdiFlush();
        // The top byte carries no colour and drawing may leave different values in it, so it is
        // masked off before any comparison.
        return m_bits[y * m_width + x] & 0xFFFFFF;
    }
    // A copy of the whole picture with the unused byte cleared, so two canvases of equal size can
    // be compared with ==.
    std::vector<uint32_t> Pixels() const
    {
        GdiFlush();
        std::vector<uint32_t> all(m_bits, m_bits + m_width * m_height);
        for (uint32_t& p : all)
            p &= 0xFFFFFF;
        return all;
    }

private:
    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
    uint32_t* m_bits = nullptr;
};

// The right and bottom of a RECT are exclusive: for left 10 and right 410 the edge columns are 10
// and 409. Only the lines are tested, not their ends, so the point must already lie inside `r`.
bool OnEdge(const RECT& r, int x, int y)
{
    return x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
}

// Half-open like GDI's own rectangles: left and top belong to the rectangle, right and bottom do
// not.
bool Inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Text pixels: black glyphs on `background`, maybe smoothed, are never lighter than it in any channel.
bool DarkerOrEqual(uint32_t pixel, uint32_t background)
{
    // Checks blue, green and red in turn at bits 0, 8 and 16. On 0xF0E0D0 the half-dark 0x787068
    // passes, while 0xF0E0D1 fails because its blue is one step lighter.
    for (int shift = 0; shift <= 16; shift += 8)
        if (((pixel >> shift) & 0xFF) > ((background >> shift) & 0xFF))
            return false;
    return true;
}

// What InkInside gathers in one pass. The box starts inside out, so the first changed pixel sets
// all four sides; with a count of 0 it stays that way and means nothing, so check the count first.
struct Ink
{
    int count = 0;
    bool black = false;
    bool onlyDarker = true;
    RECT box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
};

// The changed pixels strictly inside the frame of `r`.
Ink InkInside(const Canvas& c, const RECT& r, uint32_t background)
{
    Ink ink;
    // The bounds leave out one pixel on each side, where the frame is; otherwise its grey would
    // count as ink.
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
        for (int x = r.left + 1; x < r.right - 1; ++x)
        {
            const uint32_t p = c.Pixel(x, y);
            if (p == background)
                continue;
            ++ink.count;
            ink.black = ink.black || p == 0;
            ink.onlyDarker = ink.onlyDarker && DarkerOrEqual(p, background);
            ink.box.left = std::min<LONG>(ink.box.left, x);
            ink.box.top = std::min<LONG>(ink.box.top, y);
            // One past the pixel keeps the box half-open: a single pixel at x = 50 gives left 50
            // and right 51.
            ink.box.right = std::max<LONG>(ink.box.right, x + 1);
            ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
        }
    return ink;
}

// Pixels outside `r` that differ from the background.
int ChangedOutside(const Canvas& c, const RECT& r, uint32_t background)
{
    // Checks the whole canvas, so tests that rely on this leave a margin around the rectangle.
    int changed = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (!Inside(r, x, y) && c.Pixel(x, y) != background)
                ++changed;
    return changed;
}

// GDI objects of this process. Wine 8's GetGuiResources is a stub that fails with
// ERROR_CALL_NOT_IMPLEMENTED; there the process's GDI handle table (PEB::GdiSharedHandleTable, 16384
// entries of 24 bytes, a non-zero type byte for a live object) is counted instead.
#pragma pack(push, 1)
struct GdiHandleEntry
{
    // The fields add up to 8 + 2 + 2 + 2 + 1 + 1 + 8 = 24 bytes. Both pointer-sized values are
    // held as 64-bit, so the layout is the same in a 32-bit build.
    uint64_t object;
    uint16_t processId;
    uint16_t count;
    uint16_t unique;
    uint8_t type;
    uint8_t flags;
    uint64_t user;
};
#pragma pack(pop)
// The table is walked by array index, so a wrong size would shift every entry after the first.
static_assert(sizeof(GdiHandleEntry) == 24);

// Returns -1 when neither source gives a count. The absolute number may include objects that exist
// in any process, so the tests compare two counts instead of expecting a certain value.
int GdiObjectCount()
{
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // Zero is the failure value of GetGuiResources, so it leads on to the table instead of being
    // returned as a count.
    if (reported != 0)
        return static_cast<int>(reported);
    // The function is looked up in ntdll at run time, so the test needs no import library for it
    // and a failed lookup becomes -1.
    typedef NTSTATUS(NTAPI * QueryProcess)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const QueryProcess query = reinterpret_cast<QueryProcess>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic = {};
    // An NTSTATUS of 0 is success; anything else leaves `basic` unusable.
    if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
        return -1;
    const uint8_t* peb = reinterpret_cast<const uint8_t*>(basic.PebBaseAddress);
    // The table's entries are 24 bytes on both; the PEB holds its address at 0xF8 (64-bit) or 0x94 (32-bit).
    const size_t tableOffset = sizeof(void*) == 8 ? 0xF8 : 0x94;
    const GdiHandleEntry* table = *reinterpret_cast<const GdiHandleEntry* const*>(peb + tableOffset);
    if (!table)
        return -1;
    // The table keeps only 16 bits of the process id, so ours is cut to the same width before
    // comparing.
    const uint16_t self = static_cast<uint16_t>(GetCurrentProcessId());
    int live = 0;
    // An entry counts when it is live and either names this process or names none. The ones
    // without a process add the same amount to both counts of a comparison as long as they do not
    // change.
    for (int i = 0; i < 16384; ++i)
        if (table[i].type != 0 && (table[i].processId == 0 || table[i].processId == self))
            ++live;
    return live;
}

// Loads the DLL anew for each test. When SetUp's assertion fails, googletest skips the test body,
// so the bodies call Create() without checking again.
class DesignPicture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(extension.Loaded()) << "Tabulon.upvx or its exports not found"; }
    Extension extension;
};

TEST_F(DesignPicture, FrameOnTheOutermostPixelsCaptionCentredInsideNotFilled)
{
    // The canvas is 10 pixels larger than the rectangle on every side, which gives ChangedOutside
    // something to look at.
    Canvas canvas(420, 140);
    const RECT r = {10, 10, 410, 130};
    extension.Create()->Draw(canvas.Dc(), &r);

    int wrongFrame = 0;
    // Counts wrong pixels instead of expecting each one, so a missing frame gives one message and
    // not a thousand.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (OnEdge(r, x, y) && canvas.Pixel(x, y) != kFrame)
                ++wrongFrame;
    EXPECT_EQ(wrongFrame, 0) << "every pixel of the rectangle's edges is 0xC0C0C0";
    EXPECT_EQ(ChangedOutside(canvas, r, kBackground), 0) << "nothing is drawn outside the rectangle";

    // The ring just inside the frame and the corners keep the background: the inside is not filled.
    for (int x = r.left + 1; x < r.right - 1; ++x)
    {
        EXPECT_EQ(canvas.Pixel(x, r.top + 1), kBackground) << x;
        EXPECT_EQ(canvas.Pixel(x, r.bottom - 2), kBackground) << x;
    }
    EXPECT_EQ(canvas.Pixel(r.left + 1, r.top + 1), kBackground);
    EXPECT_EQ(canvas.Pixel(r.right - 2, r.bottom - 2), kBackground);

    const Ink ink = InkInside(canvas, r, kBackground);
    // An assertion, because the box used further down has no meaning when nothing was drawn.
    ASSERT_GT(ink.count, 100) << "the caption is drawn";
    EXPECT_TRUE(ink.black) << "the text is black";
    EXPECT_TRUE(ink.onlyDarker) << "only dark glyphs, no background behind them";
    // Centred: the caption's extent in the default interface font sits in the middle, and the glyphs lie
    // within that extent (their side bearings make the ink a little narrower).
    LOGFONTW lf = {};
    // The text is measured with a font made from the stock font's description, in the same context
    // that was drawn on.
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    SIZE extent = {};
    GetTextExtentPoint32W(canvas.Dc(), kCaption, lstrlenW(kCaption), &extent);
    // The font has to leave the context before it is deleted, as with the bitmap in Canvas.
    SelectObject(canvas.Dc(), old);
    DeleteObject(font);
    // Left edge of centred text: with the rectangle from 10 to 410, an extent of 300 would start
    // at (420 - 300) / 2 = 60.
    const int start = (r.left + r.right - extent.cx) / 2;
    printf("caption extent %ld x %ld, expected from x=%d; ink from %ld to %ld, rows %ld to %ld\n", extent.cx,
           extent.cy, start, ink.box.left, ink.box.right, ink.box.top, ink.box.bottom);
    // One pixel of slack covers rounding of the half; up to three on the other side cover the
    // blank space before the first glyph.
    EXPECT_GE(ink.box.left, start - 1);
    EXPECT_LE(ink.box.left, start + 3);
    EXPECT_LE(ink.box.right, start + extent.cx + 1);
    EXPECT_GE(ink.box.right, start + extent.cx - 8) << "the closing parenthesis ends within its advance";
    // The middle of the rectangle is (10 + 130) / 2 = 70. The ink's middle may be 3 rows off,
    // since ascenders and descenders do not fill the line evenly.
    EXPECT_NEAR((ink.box.top + ink.box.bottom) / 2, (r.top + r.bottom) / 2, 3);
    EXPECT_LT(ink.box.bottom - ink.box.top, 20) << "one line";
}

TEST_F(DesignPicture, NarrowRectangleCutsTheCaptionWithAnEllipsisInsideTheRectangle)
{
    // 100 pixels wide, too narrow for the caption, with free canvas on all sides where an overrun
    // would show.
    const RECT r = {20, 10, 120, 50};
    Canvas drawn(200, 60);
    extension.Create()->Draw(drawn.Dc(), &r);
    EXPECT_EQ(ChangedOutside(drawn, r, kBackground), 0) << "the caption does not run outside the rectangle";
    const Ink ink = InkInside(drawn, r, kBackground);
    ASSERT_GT(ink.count, 50);
    EXPECT_TRUE(ink.black);

    // The same caption laid out by DrawText in the default interface font, once cut with an end ellipsis and
    // once merely clipped: the picture matches the first and not the second.
    auto reference = [&](UINT format) {
        // On the heap because Canvas can be neither copied nor moved, yet the lambda has to hand
        // it back.
        auto canvas = std::make_unique<Canvas>(200, 60);
        LOGFONTW lf = {};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(canvas->Dc(), font);
        SetTextColor(canvas->Dc(), RGB(0, 0, 0));
        // A new context draws text opaque on white, which would fill behind the glyphs and spoil
        // the comparison.
        SetBkMode(canvas->Dc(), TRANSPARENT);
        // DrawTextW takes a rectangle it may write to, so it gets a copy and `r` stays the same
        // for both references.
        RECT copy = r;
        DrawTextW(canvas->Dc(), kCaption, -1, &copy, format);
        SelectObject(canvas->Dc(), old);
        DeleteObject(font);
        return canvas;
    };
    auto textOnly = [&](const Canvas& c) {
        // Leaves out the border pixels, because the references hold text only and have no frame.
        std::vector<uint32_t> inner;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x)
                inner.push_back(c.Pixel(x, y));
        return inner;
    };
    EXPECT_EQ(textOnly(drawn), textOnly(*reference(kCaptionFormat)));
    // Guards the check above: if the rectangle were wide enough for the whole caption, both
    // references would look alike and the match would prove nothing about the ellipsis.
    EXPECT_NE(textOnly(drawn), textOnly(*reference(DT_CENTER | DT_VCENTER | DT_SINGLELINE)));
}

TEST_F(DesignPicture, RectangleLowerThanALineIsClippedAtTopAndBottom)
{
    Canvas canvas(420, 60);
    // Six rows high, 27 to 32, of which the frame takes the first and last. Four rows remain for a
    // line of text that is taller, so it must be cut on both sides.
    const RECT r = {10, 27, 410, 33};
    extension.Create()->Draw(canvas.Dc(), &r);
    EXPECT_EQ(ChangedOutside(canvas, r, kBackground), 0);
    EXPECT_GT(InkInside(canvas, r, kBackground).count, 0) << "the middle of the line shows";
}

TEST_F(DesignPicture, SettingsDoNotChangeThePicture)
{
    // Covers the canvas exactly, so the comparison takes in the frame as well as the text.
    const RECT r = {0, 0, 300, 80};
    Canvas plain(300, 80);
    extension.Create()->Draw(plain.Dc(), &r);

    // Held in a variable, since the settings have to be in the same object that draws.
    Extension::Object styled = extension.Create();
    styled->m_strFontName = L"Courier New";
    styled->m_nFontSize = 40;
    // Settings are COLORREFs with red in the lowest byte, so this is red and the border below it
    // green, unlike the 0xRRGGBB values of Canvas.
    styled->m_crText = 0x0000FF;
    styled->m_crBorder = 0x00FF00;
    styled->m_strTable = L"customers";
    styled->m_arrFields.push_back(L"id|Id||yes|editbox|yes|10");
    Canvas other(300, 80);
    styled->Draw(other.Dc(), &r);
    EXPECT_EQ(plain.Pixels(), other.Pixels());
}

// A snapshot of what drawing text and lines may alter in a context. Objects are compared by
// handle, so even an identical font under another handle counts as a change.
struct DcState
{
    HGDIOBJ font;
    HGDIOBJ pen;
    HGDIOBJ brush;
    COLORREF textColor;
    COLORREF backgroundColor;
    int backgroundMode;
    UINT textAlign;

    static DcState Of(HDC dc)
    {
        return DcState{GetCurrentObject(dc, OBJ_FONT), GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH),
                       GetTextColor(dc), GetBkColor(dc), GetBkMode(dc), GetTextAlign(dc)};
    }
};

TEST_F(DesignPicture, HandsTheDeviceContextBackAsItFoundIt)
{
    // The first case leaves a fresh context's defaults; the others use values that Draw could not
    // restore by just setting defaults.
    struct Case
    {
        const char* name;
        bool ownFont;
        COLORREF textColor;
        int mode;
        COLORREF backgroundColor;
    };
    const Case cases[] = {
        {"the context's default state", false, RGB(0, 0, 0), OPAQUE, RGB(255, 255, 255)},
        {"a font of the host, red text, opaque", true, RGB(255, 0, 0), OPAQUE, RGB(1, 2, 3)},
        {"a font of the host, grey text, transparent", true, RGB(7, 8, 9), TRANSPARENT, RGB(200, 100, 50)},
    };
    const RECT r = {5, 5, 395, 115};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Canvas canvas(400, 120);
        HFONT hostFont = c.ownFont ? CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                                 L"Courier New")
                                   : nullptr;
        // Must come before the snapshot, so that the host's font is the one Draw has to select
        // back.
        if (hostFont)
            SelectObject(canvas.Dc(), hostFont);
        SetTextColor(canvas.Dc(), c.textColor);
        SetBkMode(canvas.Dc(), c.mode);
        SetBkColor(canvas.Dc(), c.backgroundColor);
        const DcState before = DcState::Of(canvas.Dc());

        extension.Create()->Draw(canvas.Dc(), &r);

        const DcState after = DcState::Of(canvas.Dc());
        EXPECT_EQ(after.font, before.font);
        EXPECT_EQ(after.pen, before.pen);
        EXPECT_EQ(after.brush, before.brush);
        EXPECT_EQ(after.textColor, before.textColor);
        EXPECT_EQ(after.backgroundColor, before.backgroundColor);
        EXPECT_EQ(after.backgroundMode, before.backgroundMode);
        EXPECT_EQ(after.textAlign, before.textAlign);
        // Whatever the host's text settings, the caption is black and has no background behind it.
        const Ink ink = InkInside(canvas, r, kBackground);
        EXPECT_TRUE(ink.black);
        EXPECT_TRUE(ink.onlyDarker);
        if (hostFont)
        {
            // The host's font may still be selected, and it must not be when deleted; the stock
            // font takes its place.
            SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
            DeleteObject(hostFont);
        }
    }
}

TEST_F(DesignPicture, AThousandCallsLeaveTheCountOfGdiObjectsUnchanged)
{
    // The count itself must see a change, or an unchanged count would prove nothing.
    const int empty = GdiObjectCount();
    // A count of -1 means no source worked, and comparing two of those would pass without testing
    // anything.
    ASSERT_GE(empty, 0);
    HFONT probe[5];
    for (HFONT& f : probe)
        f = CreateFontW(-12, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    // Five new fonts must raise the count by exactly five, and deleting them must bring it back.
    ASSERT_EQ(GdiObjectCount(), empty + 5);
    for (HFONT f : probe)
        DeleteObject(f);
    ASSERT_EQ(GdiObjectCount(), empty);

    Canvas canvas(400, 120);
    Extension::Object object = extension.Create();
    const RECT r = {0, 0, 400, 120};
    // One call before the first count, so that anything made once and kept from then on is not
    // taken for a leak.
    object->Draw(canvas.Dc(), &r);
    const int before = GdiObjectCount();
    // A single object lost per call would add 1000 to the count, far more than chance could
    // explain.
    for (int i = 0; i < 1000; ++i)
        object->Draw(canvas.Dc(), &r);
    const int after = GdiObjectCount();
    printf("GDI objects of the process: %d before 1000 calls of Draw, %d after\n", before, after);
    // Puts both numbers into googletest's report, where they can be read after a passing run too.
    RecordProperty("gdi_before", before);
    RecordProperty("gdi_after", after);
    EXPECT_EQ(after, before);
}

// ---- pagevane preview, run as the user runs it

struct RunResult
{
    DWORD exitCode = 0;
    std::string errors;
};

// Runs the program to its end and collects its output through a temporary file. A file, unlike a
// pipe, cannot fill up and block the child while this side waits.
RunResult RunHost(const std::wstring& arguments)
{
    RunResult result;
    // TRUE makes the file handle inheritable; the child could not write to it otherwise, whatever
    // STARTUPINFO says.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    wchar_t tempDir[MAX_PATH];
    GetTempPathW(MAX_PATH, tempDir);
    const std::wstring errorsPath = std::wstring(tempDir) + L"preview-test-stderr.txt";
    HANDLE errors = CreateFileW(errorsPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    // Without this flag the three handles below are ignored.
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdError = errors;
    // Both streams go to one file, so `errors` holds ordinary output too.
    si.hStdOutput = errors;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    // The program's path is quoted because its folder may contain spaces. Callers quote their own
    // arguments.
    std::wstring line = L"\"" + ProgramFolder() + L"pagevane.exe\" " + arguments;
    // CreateProcessW may write into the command line, hence data() on a string of our own. The
    // TRUE lets the child inherit the output file.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
    {
        CloseHandle(errors);
        // Differs from both 0 and 1, so a program that did not start passes neither as a success
        // nor as a refusal.
        result.exitCode = 0xFFFFFFFF;
        return result;
    }
    // After 60 seconds the wait gives up. The exit code then reads STILL_ACTIVE, 259, which no
    // test accepts.
    WaitForSingleObject(pi.hProcess, 60000);
    GetExitCodeProcess(pi.hProcess, &result.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // The handle was opened without sharing deletion, so it has to be closed before the file can
    // be deleted below.
    CloseHandle(errors);
    FILE* f = _wfopen(errorsPath.c_str(), L"rb");
    if (f)
    {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            result.errors.append(buffer, n);
        fclose(f);
    }
    DeleteFileW(errorsPath.c_str());
    return result;
}

// Rows follow one another from the top, without gaps. At() does not check its arguments, so
// compare the size first.
struct Picture
{
    UINT width = 0;
    UINT height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB
    uint32_t At(UINT x, UINT y) const { return pixels[y * width + x]; }
};

// Reads a PNG back through the imaging component; an empty picture when it cannot be read.
Picture ReadPng(const std::wstring& path)
{
    Picture picture;
    IWICImagingFactory* factory = nullptr;
    // Needs COM initialised on this thread, which the fixture's SetUp does.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory))))
        return picture;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    GUID container = {};
    // Each step runs only if those before it succeeded, so at the first failure the later pointers
    // are still null and the releases below skip them. The container check matters because the
    // decoder would open a BMP or JPEG named .png as well.
    if (SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetContainerFormat(&container)) && IsEqualGUID(container, GUID_ContainerFormatPng) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(converter->GetSize(&picture.width, &picture.height)))
    {
        // The cast makes the multiplication use size_t instead of 32-bit UINT.
        picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
        // A row takes width * 4 bytes: for 400 x 120 that is 1600 a row and 192000 in all. A
        // failed copy resets the size too, so a half-read picture is not mistaken for a real one.
        if (FAILED(converter->CopyPixels(nullptr, picture.width * 4, static_cast<UINT>(picture.pixels.size() * 4),
                                         reinterpret_cast<BYTE*>(picture.pixels.data()))))
            picture = Picture();
        for (uint32_t& p : picture.pixels)
            p &= 0xFFFFFF;
    }
    if (converter)
        converter->Release();
    if (frame)
        frame->Release();
    if (decoder)
        decoder->Release();
    factory->Release();
    return picture;
}

// Gives each test a folder of its own with a page file made by the program's import command. The
// tests then run preview on that file and look at what it wrote.
class PreviewCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder = std::wstring(temp) + L"preview-test-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        FILE* settings = _wfopen((folder + L"settings.txt").c_str(), L"wb");
        ASSERT_NE(settings, nullptr);
        fputs("m_strTable=customers\nm_strFontName=Courier New\n", settings);
        fclose(settings);
        // The page file comes from the program itself, so a failing import ends the test here with
        // its message instead of as a puzzling preview error.
        const RunResult imported = RunHost(L"import \"" + folder + L"settings.txt\" \"" + folder + L"page.pvd\"");
        ASSERT_EQ(imported.exitCode, 0u) << imported.errors;
    }
    void TearDown() override
    {
        // A new output file must be added to this list: RemoveDirectoryW removes only an empty
        // folder. Deleting a name the test did not create just fails.
        for (const wchar_t* name : {L"settings.txt", L"page.pvd", L"picture.png", L"small.png", L"bad.png"})
            DeleteFileW((folder + name).c_str());
        RemoveDirectoryW(folder.c_str());
        CoUninitialize();
    }
    std::wstring Quoted(const wchar_t* name) const { return L"\"" + folder + name + L"\""; }
    std::wstring folder;
};

TEST_F(PreviewCommand, WritesThePictureOnWhiteAsPng)
{
    const RunResult run = RunHost(L"preview " + Quoted(L"page.pvd") + L" " + Quoted(L"picture.png"));
    ASSERT_EQ(run.exitCode, 0u) << run.errors;
    const Picture picture = ReadPng(folder + L"picture.png");
    // The size used when no --size is given. Asserted, because the loops and At() below depend on
    // it.
    ASSERT_EQ(picture.width, 400u);
    ASSERT_EQ(picture.height, 120u);

    int wrongFrame = 0;
    int ink = 0;
    bool black = false;
    long sumX = 0;
    for (UINT y = 0; y < picture.height; ++y)
        for (UINT x = 0; x < picture.width; ++x)
        {
            const uint32_t p = picture.At(x, y);
            // An edge pixel must be grey and adds 1 when it is not; any other pixel that is not
            // white counts as ink.
            if (x == 0 || y == 0 || x == picture.width - 1 || y == picture.height - 1)
                wrongFrame += p != kFrame;
            else if (p != 0xFFFFFF)
            {
                ++ink;
                sumX += x;
                black = black || p == 0;
            }
        }
    EXPECT_EQ(wrongFrame, 0);
    EXPECT_EQ(picture.At(1, 1), 0xFFFFFFu) << "white inside the frame";
    ASSERT_GT(ink, 100);
    EXPECT_TRUE(black);
    // The mean column of all ink pixels, against the middle of 400. The slack of 8 allows for
    // letters that are not equally dense left and right.
    EXPECT_NEAR(sumX / ink, 200, 8) << "the caption is centred";
}

TEST_F(PreviewCommand, SizeOptionSetsThePictureSize)
{
    const RunResult run =
        RunHost(L"preview " + Quoted(L"page.pvd") + L" " + Quoted(L"small.png") + L" --size 120x14");
    ASSERT_EQ(run.exitCode, 0u) << run.errors;
    const Picture picture = ReadPng(folder + L"small.png");
    ASSERT_EQ(picture.width, 120u);
    ASSERT_EQ(picture.height, 14u);
    EXPECT_EQ(picture.At(0, 0), kFrame);
    // The last pixel of a 120 x 14 picture, so the frame must follow the requested size and not
    // the default one.
    EXPECT_EQ(picture.At(119, 13), kFrame);
}

TEST_F(PreviewCommand, RefusesBadArgumentsAndWritesNothing)
{
    // Each entry breaks the option in one way, while the input file stays valid, so the refusal
    // can only come from the size.
    const struct
    {
        const char* name;
        std::wstring arguments;
    } cases[] = {
        {"zero width", L"--size 0x20"},
        {"no height", L"--size 300x"},
        {"trailing text", L"--size 300x20px"},
        {"too large", L"--size 100000x20"},
        {"missing value", L"--size"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RunResult run = RunHost(L"preview " + Quoted(L"page.pvd") + L" " + Quoted(L"bad.png") + L" " + c.arguments);
        // Exactly 1, the program's own refusal; failing to start or timing out gives other codes.
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_NE(run.errors.find("pagevane: "), std::string::npos) << run.errors;
        // The output must not exist at all, not even empty, so arguments have to be checked before
        // the file is created.
        EXPECT_EQ(GetFileAttributesW((folder + L"bad.png").c_str()), INVALID_FILE_ATTRIBUTES);
    }
    // Here the arguments are well formed and the input is what is missing; again no output may be
    // left behind.
    const RunResult missing = RunHost(L"preview " + Quoted(L"no-such.pvd") + L" " + Quoted(L"bad.png"));
    EXPECT_EQ(missing.exitCode, 1u);
    EXPECT_EQ(GetFileAttributesW((folder + L"bad.png").c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
