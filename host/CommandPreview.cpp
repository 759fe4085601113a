// pagevane preview DOC PNG [--size WxH]: the object's design-time picture, drawn on white, as a PNG file.
#include <windows.h>
#include <wincodec.h>

#include <cwchar>

#include "Commands.h"
#include "Document.h"
#include "FileIO.h"
#include "HostError.h"

namespace {

// Draws the document's first object into a bitmap in memory and saves the pixels as a PNG. The
// size is checked before the document is loaded, the object paints over a white canvas, and the
// canvas bits are then encoded to a byte vector. The output file is written last, so a failure in
// loading, drawing or encoding that throws leaves it untouched.
const wchar_t kUsage[] = L"preview DOC PNG [--size WxH]";
// Keeps the byte counts within 32 bits: the largest canvas takes 8192 * 8192 * 4 = 268,435,456
// bytes.
const int kMaxSide = 8192;

struct Size
{
    int width;
    int height;
};

Size ParseSize(const std::wstring& text)
{
    int width = 0;
    int height = 0;
    wchar_t rest = 0;
    // The trailing %lc catches leftover text: "400x120" converts two items and passes, "400x120px"
    // converts three and "400" only one, so both are refused.
    if (swscanf(text.c_str(), L"%dx%d%lc", &width, &height, &rest) != 2 || width < 1 || height < 1 ||
        width > kMaxSide || height > kMaxSide)
        throw HostError(L"the size '" + text + L"' is not WxH with both sides from 1 to " + std::to_wstring(kMaxSide));
    return Size{width, height};
}

void Check(HRESULT hr, const wchar_t* what)
{
    // Success codes other than S_OK pass, such as the S_FALSE of CoInitializeEx on a thread where
    // COM is already initialised.
    if (FAILED(hr))
    {
        wchar_t code[16];
        swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
        throw HostError(std::wstring(L"cannot write the picture: ") + what + L" failed (" + code + L")");
    }
}

// Releases a COM pointer when the scope ends.
template <class T> struct ComPtr
{
    T* p = nullptr;
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr()
    {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
    // Hands out the address for calls that return an interface through a parameter. It does not
    // release a pointer already held, so use it only while the pointer is still null.
    T** operator&() { return &p; }
};

struct ComApartment
{
    HRESULT hr;
    ComApartment() : hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment()
    {
        // Each successful CoInitializeEx, S_FALSE included, needs its own CoUninitialize; a failed
        // one must have none.
        if (SUCCEEDED(hr))
            CoUninitialize();
    }
};

// A 32-bit top-down bitmap with a memory context selected onto it; the bits stay readable after drawing.
class CanvasBitmap
{
public:
    explicit CanvasBitmap(Size size) : m_size(size)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size.width;
        // A negative height puts the top row first in memory, the order in which the rows go to
        // the encoder.
        info.bmiHeader.biHeight = -size.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        if (!m_bitmap || !m_dc || !m_bits)
        {
            // The destructor does not run when a constructor throws, so whatever was created is
            // released here.
            Free();
            throw HostError(L"cannot make a bitmap of " + std::to_wstring(size.width) + L" x " +
                            std::to_wstring(size.height) + L" pixels");
        }
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~CanvasBitmap() { Free(); }
    CanvasBitmap(const CanvasBitmap&) = delete;
    CanvasBitmap& operator=(const CanvasBitmap&) = delete;

    HDC Dc() const { return m_dc; }
    const uint8_t* Bits() const
    {
        // GDI may still hold drawing calls in a batch; they must be finished before the pixels are
        // read directly.
        GdiFlush();
        return static_cast<const uint8_t*>(m_bits);
    }
    // Four bytes a pixel always meet the 4-byte row alignment of a DIB, so rows have no padding:
    // 400 pixels give 1600 bytes.
    UINT Stride() const { return static_cast<UINT>(m_size.width) * 4; }

private:
    // The order matters: the bitmap must be out of the context before it can be deleted, so the
    // previous one is selected back first.
    void Free()
    {
        if (m_dc && m_previous)
            SelectObject(m_dc, m_previous);
        if (m_dc)
            DeleteDC(m_dc);
        if (m_bitmap)
            DeleteObject(m_bitmap);
        m_dc = nullptr;
        m_bitmap = nullptr;
    }

    Size m_size;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
    // Points into the section's own memory, which goes away with m_bitmap; it is never freed
    // separately.
    void* m_bits = nullptr;
};

// Encodes 32-bit BGRX pixels as a 24-bit PNG with the Windows Imaging Component and returns the file's bytes.
std::vector<uint8_t> EncodePng(const uint8_t* bits, UINT stride, Size size)
{
    // Declared before the interface pointers so that it is destroyed after them: they must be
    // released while COM is still initialised.
    ComApartment com;
    Check(com.hr, L"CoInitializeEx");
    ComPtr<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(&factory)),
          L"creating the imaging factory");
    ComPtr<IStream> stream;
    // TRUE makes the stream free its memory block on its last release, so the block fetched
    // further down must not be freed here.
    Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream), L"CreateStreamOnHGlobal");
    ComPtr<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder), L"creating the PNG encoder");
    Check(encoder->Initialize(stream.p, WICBitmapEncoderNoCache), L"IWICBitmapEncoder::Initialize");
    ComPtr<IWICBitmapFrameEncode> frame;
    Check(encoder->CreateNewFrame(&frame, nullptr), L"IWICBitmapEncoder::CreateNewFrame");
    Check(frame->Initialize(nullptr), L"IWICBitmapFrameEncode::Initialize");
    Check(frame->SetSize(static_cast<UINT>(size.width), static_cast<UINT>(size.height)), L"SetSize");

    // The encoder may answer a pixel format other than the one asked for; only 24-bit BGR is written here.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    Check(frame->SetPixelFormat(&format), L"SetPixelFormat");
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
        throw HostError(L"cannot write the picture: the PNG encoder does not take 24-bit pixels");

    // Packed rows without padding: a 400 x 120 picture has 1200 bytes a row and 144,000 in all.
    const UINT rowBytes = static_cast<UINT>(size.width) * 3;
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * static_cast<size_t>(size.height));
    for (int y = 0; y < size.height; ++y)
    {
        const uint8_t* from = bits + static_cast<size_t>(y) * stride;
        uint8_t* to = rows.data() + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < size.width; ++x, from += 4, to += 3)
        {
            // Both formats store blue, green, red in that order; the fourth source byte is unused
            // in a BI_RGB bitmap and is dropped.
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    Check(frame->WritePixels(static_cast<UINT>(size.height), rowBytes, static_cast<UINT>(rows.size()), rows.data()),
          L"WritePixels");
    // The frame has to be committed before the encoder, which then completes the file in the
    // stream.
    Check(frame->Commit(), L"committing the frame");
    Check(encoder->Commit(), L"committing the PNG");

    HGLOBAL memory = nullptr;
    Check(GetHGlobalFromStream(stream.p, &memory), L"GetHGlobalFromStream");
    STATSTG stat = {};
    Check(stream->Stat(&stat, STATFLAG_NONAME), L"IStream::Stat");
    // The length comes from the stream because the memory block behind it can be larger than what
    // was written.
    const size_t length = static_cast<size_t>(stat.cbSize.QuadPart);
    const uint8_t* data = static_cast<const uint8_t*>(GlobalLock(memory));
    if (!data)
        throw HostError(L"cannot write the picture: the encoded bytes cannot be read");
    // Copied while the block is locked, since it is freed with the stream when this function
    // returns.
    std::vector<uint8_t> png(data, data + length);
    GlobalUnlock(memory);
    return png;
}

int RunPreview(const Arguments& given)
{
    Arguments args = given;
    const std::wstring sizeText = TakeOption(args, L"--size", L"400x120");
    RequireArgumentCount(args, 2, 2, kUsage);
    const Size size = ParseSize(sizeText);

    ExtensionLibrary library;
    const Document doc = Document::Load(library, args[0]);
    if (doc.objects.empty())
        throw HostError(L"the document holds no object to draw");

    CanvasBitmap canvas(size);
    const RECT all = {0, 0, size.width, size.height};
    // The host's canvas is white where nothing else is painted; the object draws over it.
    FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Only the first object is drawn, with the whole canvas as its rectangle; its own place in the
    // document is not used.
    doc.objects.front().object->Draw(canvas.Dc(), &all);

    host::WriteFileAtomically(args[1], EncodePng(canvas.Bits(), canvas.Stride(), size));
    return 0;
}

const CommandRegistration registration(L"preview", kUsage, RunPreview);

} // namespace
