// Real windows for the control tests.
#include "TestWindows.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "controls/PickerMessages.h"
#include "platform/win32/Dialog.h"

namespace test {

namespace {
// Gives the control tests real windows to act on and ways to see the outcome: messages, resource
// counts, pixels and fonts. The parent window hands owner-draw and command messages back to the
// child they came from and stores picker messages in `received`, so a test can pump and then
// compare. Captures run through a 32-bit bitmap that BeginOffscreen sets up and EndOffscreen
// copies and frees, and SaveBitmap can write the copy to disk. AddPrivateFont reads an installed
// font's bytes, patches its tables in memory and registers the result.
const wchar_t kParentClass[] = L"TabulonTestParent";
}

CRecordingParent::CRecordingParent(int x, int y, int width, int height, DWORD style)
{
    // Win32 takes a system color index plus one in place of a background brush handle. The
    // rectangle wants edges, not sizes: x 10 and width 300 give a right edge of 310.
    Create(kParentClass, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), style, RECT{x, y, x + width, y + height},
           nullptr);
    Pump(20);
}

CRecordingParent::~CRecordingParent()
{
    // Destroyed here, while this class is still whole, so that messages sent during destruction
    // still find this WindowProc and `received`.
    Destroy();
    Pump(10);
}

LRESULT CRecordingParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Filled by the reflection but not passed on: the parent answers with the fixed values below.
    // A message that no control takes falls through to DefWindowProc.
    LRESULT reply = 0;
    switch (message)
    {
    case WM_DRAWITEM:
        // The layer's own reflection, as the dialogs use it.
        if (pv::ReflectToControl(m_hWnd, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem, message, wParam, lParam, reply))
            return TRUE;
        break;
    case WM_COMMAND:
        if (pv::ReflectToControl(m_hWnd, reinterpret_cast<HWND>(lParam), message, wParam, lParam, reply))
            return 0;
        break;
    case PICKER_SELCHANGE:
    case PICKER_DROPDOWN:
    case PICKER_CLOSEUP:
    case PICKER_SELENDOK:
    case PICKER_SELENDCANCEL:
        received.push_back({message, wParam, lParam});
        return TRUE;
    default:
        break;
    }
    return DefWindowProc(message, wParam, lParam);
}

// Each round empties the queue before it looks at the clock, so even 0 milliseconds dispatches
// what is waiting, and slow handlers can make the call last longer than asked.
void Pump(int milliseconds)
{
    const DWORD end = GetTickCount() + (DWORD)milliseconds;
    do
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Gives up the processor between rounds. The signed difference below stays right when the
        // tick count wraps: with an end of 5 and a current tick of 0xFFFFFFFB it is 10, so the
        // loop goes on.
        Sleep(1);
    } while ((int)(end - GetTickCount()) > 0);
}

int CountGdiObjects()
{
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (reported != 0)
        return (int)reported;
    // The PEB keeps the GDI handle table at 0xF8 (64-bit) or 0x94 (32-bit); each entry is 24 bytes on both,
    // with its object type at offset 14, and bit 7 of the byte at 12 marks a stock object.
    const uint8_t* peb = nullptr;
#if defined(__x86_64__)
    asm("movq %%gs:0x60, %0" : "=r"(peb));
    const auto* table = *reinterpret_cast<const uint8_t* const*>(peb + 0xF8);
#else
    asm("movl %%fs:0x30, %0" : "=r"(peb));
    const auto* table = *reinterpret_cast<const uint8_t* const*>(peb + 0x94);
#endif
    if (table == nullptr)
        return -1;
    int count = 0;
    for (int i = 0; i < 0x10000; ++i)
    {
        const uint8_t* entry = table + i * 24;
        if (entry[14] != 0 && (entry[12] & 0x80) == 0)
            ++count;
    }
    return count;
}

int CountThreadWindows()
{
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND, LPARAM counter) CALLBACK -> BOOL {
            ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// The bitmap stores 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so red and blue change places:
// 0x00112233 comes back as 0x00332211. The coordinates are not checked and must lie inside the
// picture.
COLORREF Pixels::At(int x, int y) const
{
    const DWORD value = data[(size_t)y * width + x];
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Hands the caller three things to give back to EndOffscreen: the bitmap, the object it displaced
// in the DC, and the pixel memory, which belongs to the bitmap.
HDC BeginOffscreen(int width, int height, COLORREF background, HBITMAP& bitmap, HGDIOBJ& old, void*& bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down, which is the order Pixels::At counts on.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so the whole picture is width * height consecutive
    // DWORDs.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    return dc;
}

Pixels EndOffscreen(HDC dc, int width, int height, HBITMAP bitmap, HGDIOBJ old, const void* bits)
{
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    const auto* first = static_cast<const DWORD*>(bits);
    // The copy has to come before DeleteObject, which frees the memory behind `bits`.
    // DrawOffscreen calls GdiFlush first, so that batched drawing has reached that memory.
    pixels.data.assign(first, first + (size_t)width * height);
    // A bitmap should not be deleted while a DC has it selected, so the old object goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

Pixels CaptureScreen(const RECT& rect)
{
    // An empty or inverted rectangle still gives a 1 by 1 picture, since a bitmap section cannot
    // have a zero size.
    const int width = std::max<int>(1, rect.right - rect.left);
    const int height = std::max<int>(1, rect.bottom - rect.top);
    HDC screen = GetDC(nullptr);
    Pixels pixels = DrawOffscreen(width, height, RGB(0, 0, 0), [&](HDC dc) {
        BitBlt(dc, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    });
    ReleaseDC(nullptr, screen);
    return pixels;
}

Pixels CaptureWindow(HWND window)
{
    // This one-pixel rectangle stays in use if GetWindowRect fails. The capture is taken from the
    // screen, so anything covering the window is in the picture too.
    RECT rect = {0, 0, 1, 1};
    GetWindowRect(window, &rect);
    return CaptureScreen(rect);
}

namespace {

// This program's folder under the test output folder, made when missing.
std::wstring OutputFolder()
{
    // Widened one char at a time, which is right for ASCII paths; "/a/b" becomes "\a\b".
    std::wstring root;
    for (const char* c = TABULON_TEST_OUTPUT; *c != '\0'; ++c)
        root += (wchar_t)(*c == '/' ? '\\' : *c);
    // One folder for each test program, named after it, so that programs sharing this code keep their files
    // apart. The build folder is a Unix path; Wine maps it through its Z: drive.
    wchar_t module[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring program(module, length);
    // "C:\t\Foo.exe" is cut to "Foo.exe" and then to "Foo". Without a separator npos + 1 is 0,
    // which keeps the whole name.
    program = program.substr(program.find_last_of(L"\\/") + 1);
    program = program.substr(0, program.find_last_of(L'.'));
    const std::wstring folder = L"Z:" + root + L"\\" + program;
    // Makes the last level only, so the output folder itself must exist. The call also fails when
    // the folder is already there, which is why its result is ignored.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

} // namespace

std::wstring SaveBitmap(const Pixels& pixels, const std::wstring& name)
{
    const std::wstring path = OutputFolder() + L"\\" + name;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const int rowBytes = (pixels.width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = pixels.width;
    // A positive height means bottom-up rows, so the loop below reads the last pixel row first.
    info.biHeight = pixels.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = (DWORD)(rowBytes * pixels.height);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;
    // Starts out zeroed, which leaves the padding bytes at zero.
    std::vector<uint8_t> rows(info.biSizeImage);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const DWORD value = pixels.data[(size_t)(pixels.height - 1 - y) * pixels.width + x];
            uint8_t* out = &rows[(size_t)y * rowBytes + x * 3];
            out[0] = value & 0xFF;
            out[1] = (value >> 8) & 0xFF;
            out[2] = (value >> 16) & 0xFF;
        }
    FILE* stream = _wfopen(path.c_str(), L"wb");
    if (stream == nullptr)
        return L"";
    const bool written = fwrite(&file, sizeof(file), 1, stream) == 1 && fwrite(&info, sizeof(info), 1, stream) == 1 &&
                         fwrite(rows.data(), 1, rows.size(), stream) == rows.size();
    // fclose stands first so that the file is closed even after a failed write, and an error that
    // shows up only on closing also gives an empty path.
    return fclose(stream) == 0 && written ? path : L"";
}

namespace {

// TrueType files are big-endian whatever the processor: the bytes 00 01 00 02 read as 65538. None
// of these four helpers checks the range.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}
uint16_t Big16(const std::vector<uint8_t>& b, size_t at)
{
    return (uint16_t)(b[at] << 8 | b[at + 1]);
}
void PutBig16(std::vector<uint8_t>& b, size_t at, uint16_t value)
{
    b[at] = (uint8_t)(value >> 8);
    b[at + 1] = (uint8_t)value;
}
void PutBig32(std::vector<uint8_t>& b, size_t at, uint32_t value)
{
    PutBig16(b, at, (uint16_t)(value >> 16));
    PutBig16(b, at + 2, (uint16_t)value);
}

// The table directory entry of a TrueType file, 0 when it has no such table.
size_t TableEntry(const std::vector<uint8_t>& font, const char* tag)
{
    // The table count is at offset 4 and the directory starts at 12, with 16 bytes an entry: tag,
    // checksum, offset, length. Callers therefore use entry + 8 and entry + 12, and 0 can never be
    // a real entry.
    const int tables = Big16(font, 4);
    for (int i = 0; i < tables; ++i)
        if (memcmp(&font[12 + 16 * i], tag, 4) == 0)
            return 12 + 16 * i;
    return 0;
}

} // namespace

std::wstring AnyTrueTypeFace()
{
    std::wstring face;
    HDC dc = GetDC(nullptr);
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM out) CALLBACK -> int {
            if (type != TRUETYPE_FONTTYPE || font->lfCharSet == SYMBOL_CHARSET || font->lfFaceName[0] == L'@')
                return 1;
            *reinterpret_cast<std::wstring*>(out) = font->lfFaceName;
            return 0;
        },
        reinterpret_cast<LPARAM>(&face), 0);
    ReleaseDC(nullptr, dc);
    return face;
}

HANDLE AddPrivateFont(const std::wstring& source, const std::wstring& name, bool symbol)
{
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW wanted = {};
    // Copies at most 31 characters; the zeroed structure supplies the terminator.
    wcsncpy(wanted.lfFaceName, source.c_str(), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&wanted);
    HGDIOBJ old = SelectObject(dc, font);
    // Table 0 with no buffer asks for the size of the whole font file. GDI_ERROR, the answer for a
    // font without one, becomes an empty vector and then a null result.
    const DWORD size = GetFontData(dc, 0, 0, nullptr, 0);
    std::vector<uint8_t> bytes(size == GDI_ERROR ? 0 : size);
    if (!bytes.empty())
        GetFontData(dc, 0, 0, bytes.data(), (DWORD)bytes.size());
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    // Shorter data has no complete file header, and TableEntry would read past the end.
    if (bytes.size() < 12)
        return nullptr;
    const size_t os2Entry = TableEntry(bytes, "OS/2"), cmapEntry = TableEntry(bytes, "cmap");
    const size_t nameEntry = TableEntry(bytes, "name");
    if (os2Entry == 0 || cmapEntry == 0 || nameEntry == 0)
        return nullptr;
    if (symbol)
    {
        // ulCodePageRange1 and 2: bit 31 only, the symbol character set; the Windows character maps
        // become symbol maps (encoding 0).
        const size_t os2 = Big32(bytes, os2Entry + 8);
        PutBig32(bytes, os2 + 78, 0x80000000u);
        PutBig32(bytes, os2 + 82, 0);
        const size_t cmap = Big32(bytes, cmapEntry + 8);
        // The cmap's encoding records start at offset 4 and take 8 bytes each: platform, encoding,
        // offset. Platform 3 is Windows.
        for (int i = 0, n = Big16(bytes, cmap + 2); i < n; ++i)
            if (Big16(bytes, cmap + 4 + 8 * i) == 3)
                PutBig16(bytes, cmap + 4 + 8 * i + 2, 0);
    }
    // A new name table at the end of the file: family, subfamily, full and PostScript names, Windows
    // platform, US English.
    const std::wstring names[4] = {name, L"Regular", name, name};
    const uint16_t ids[4] = {1, 2, 4, 6};
    std::vector<uint8_t> table(6 + 12 * 4);
    PutBig16(table, 0, 0);
    PutBig16(table, 2, 4);
    // The strings begin right after the 6-byte header and four 12-byte records, at 54.
    PutBig16(table, 4, (uint16_t)table.size());
    uint16_t offset = 0;
    for (int i = 0; i < 4; ++i)
    {
        const size_t record = 6 + 12 * i;
        PutBig16(table, record, 3);
        PutBig16(table, record + 2, 1);
        PutBig16(table, record + 4, 0x409);
        PutBig16(table, record + 6, ids[i]);
        // Lengths and offsets are in bytes, two per UTF-16 unit, and offsets count from the start
        // of the strings. A five-letter name gives the offsets 0, 10, 24 and 34.
        PutBig16(table, record + 8, (uint16_t)(names[i].size() * 2));
        PutBig16(table, record + 10, offset);
        offset = (uint16_t)(offset + names[i].size() * 2);
    }
    for (const std::wstring& text : names)
        for (wchar_t c : text)
        {
            table.push_back((uint8_t)(c >> 8));
            table.push_back((uint8_t)c);
        }
    // Tables must start on a four-byte boundary.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    // Points the directory at the new table; the old one stays in the file, no longer referred to.
    PutBig32(bytes, nameEntry + 8, (uint32_t)bytes.size());
    PutBig32(bytes, nameEntry + 12, (uint32_t)table.size());
    bytes.insert(bytes.end(), table.begin(), table.end());
    DWORD count = 0;
    // The system makes its own copy of the font, so `bytes` may go away on return.
    HANDLE added = AddFontMemResourceEx(bytes.data(), (DWORD)bytes.size(), nullptr, &count);
    return count > 0 ? added : nullptr;
}

} // namespace test
