// CToolTip: a tooltip window over an owner's tools, one-line forwards of the TTM_ messages.
//
// Use: tip.Create(owner); tip.AddTool(owner, id, rect, L"text"); the owner relays its mouse messages
// with RelayEvent (or TTF_SUBCLASS on the tool lets the tooltip watch them itself).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "Window.h"

namespace pv {

class CToolTip : public CWindow
{
public:
    using CWindow::CWindow;
    ~CToolTip() override
    {
        if (m_bOwned && IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
    }
    // Creates a tooltip owned by `owner`, destroyed with this object; false when it could not be created.
    bool Create(HWND owner)
    {
        InitCommonControlsOnce();
        m_hWnd = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                 nullptr, nullptr);
        m_bOwned = m_hWnd != nullptr;
        return m_bOwned;
    }
    BOOL AddTool(HWND owner, UINT_PTR id, const RECT& rect, const std::wstring& text, UINT flags = TTF_SUBCLASS) const
    {
        TTTOOLINFOW info = MakeInfo(owner, id, flags);
        info.rect = rect;
        info.lpszText = const_cast<wchar_t*>(text.c_str());
        return static_cast<BOOL>(Send(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
    }
    void DelTool(HWND owner, UINT_PTR id) const
    {
        TTTOOLINFOW info = MakeInfo(owner, id, 0);
        Send(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    void UpdateTipText(HWND owner, UINT_PTR id, const std::wstring& text) const
    {
        TTTOOLINFOW info = MakeInfo(owner, id, 0);
        info.lpszText = const_cast<wchar_t*>(text.c_str());
        Send(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    }
    void Activate(bool active) const { Send(TTM_ACTIVATE, active ? TRUE : FALSE); }
    void RelayEvent(const MSG& message) const { Send(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message)); }
    int SetMaxTipWidth(int width) const { return static_cast<int>(Send(TTM_SETMAXTIPWIDTH, 0, width)); }

private:
    static TTTOOLINFOW MakeInfo(HWND owner, UINT_PTR id, UINT flags)
    {
        TTTOOLINFOW info = {};
        // The size that every version of the control accepts: the structure without the fields that
        // later versions added.
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.uFlags = flags;
        info.hwnd = owner;
        info.uId = id;
        return info;
    }

    bool m_bOwned = false;
};

} // namespace pv
