// Small owners of GDI objects, selections and device contexts: each frees or restores what it holds when it
// goes out of scope, so that every exit path of a drawing routine leaves the device context as it was.
//
// Use, in the order of making (they are undone in the reverse order, selections before the objects):
//     pv::CWindowDC dc(window);                              // GetDC ... ReleaseDC
//     pv::CBrush brush(CreateSolidBrush(color));             // ... DeleteObject
//     pv::CSelectObject selected(dc, brush);                 // SelectObject ... the previous one back
#pragma once

#include <windows.h>

namespace pv {

// One GDI object (pen, brush, font, bitmap, palette); a null handle holds nothing.
template <class Handle>
class CGdiObject
{
public:
    explicit CGdiObject(Handle handle = nullptr) : m_handle(handle) {}
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    ~CGdiObject() { Reset(); }

    Handle Get() const { return m_handle; }
    operator Handle() const { return m_handle; }
    void Reset(Handle handle = nullptr)
    {
        if (m_handle != nullptr)
            DeleteObject(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle;
};

typedef CGdiObject<HPEN> CPen;
typedef CGdiObject<HBRUSH> CBrush;
typedef CGdiObject<HFONT> CFont;
typedef CGdiObject<HBITMAP> CBitmap;
typedef CGdiObject<HPALETTE> CPalette;

// An object selected into a device context for the holder's lifetime.
class CSelectObject
{
public:
    CSelectObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    CSelectObject(const CSelectObject&) = delete;
    CSelectObject& operator=(const CSelectObject&) = delete;
    ~CSelectObject()
    {
        if (m_previous != nullptr)
            SelectObject(m_dc, m_previous);
    }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A logical palette selected (in the foreground) and realized for the holder's lifetime.
class CSelectPalette
{
public:
    CSelectPalette(HDC dc, HPALETTE palette) : m_dc(dc), m_previous(SelectPalette(dc, palette, FALSE))
    {
        RealizePalette(dc);
    }
    CSelectPalette(const CSelectPalette&) = delete;
    CSelectPalette& operator=(const CSelectPalette&) = delete;
    ~CSelectPalette()
    {
        if (m_previous != nullptr)
            SelectPalette(m_dc, m_previous, FALSE);
    }

private:
    HDC m_dc;
    HPALETTE m_previous;
};

// The device context of a window's client area (GetDC; the screen's for a null window).
class CWindowDC
{
public:
    explicit CWindowDC(HWND window) : m_hWnd(window), m_dc(GetDC(window)) {}
    CWindowDC(const CWindowDC&) = delete;
    CWindowDC& operator=(const CWindowDC&) = delete;
    ~CWindowDC()
    {
        if (m_dc != nullptr)
            ReleaseDC(m_hWnd, m_dc);
    }
    operator HDC() const { return m_dc; }

private:
    HWND m_hWnd;
    HDC m_dc;
};

// The device context of a WM_PAINT, between BeginPaint and EndPaint.
class CPaintDC
{
public:
    explicit CPaintDC(HWND window) : m_hWnd(window), m_dc(BeginPaint(window, &m_paint)) {}
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    ~CPaintDC() { EndPaint(m_hWnd, &m_paint); }
    operator HDC() const { return m_dc; }

private:
    HWND m_hWnd;
    PAINTSTRUCT m_paint = {};
    HDC m_dc;
};

// A memory device context compatible with another one, for drawing off the screen.
class CMemoryDC
{
public:
    explicit CMemoryDC(HDC compatible) : m_dc(CreateCompatibleDC(compatible)) {}
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;
    ~CMemoryDC()
    {
        if (m_dc != nullptr)
            DeleteDC(m_dc);
    }
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
};

} // namespace pv
