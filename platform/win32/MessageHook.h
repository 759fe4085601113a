// CMessageHook: a WH_GETMESSAGE hook on the calling thread, held for the object's lifetime.
//
// Use: hook.Set(proc) before relying on it (false: no hook); the procedure passes the message on with
// CallNextHookEx. The hook is removed when the object goes.
#pragma once

#include <windows.h>

namespace pv {

class CMessageHook
{
public:
    CMessageHook() = default;
    CMessageHook(const CMessageHook&) = delete;
    CMessageHook& operator=(const CMessageHook&) = delete;
    ~CMessageHook()
    {
        if (m_hHook != nullptr)
            UnhookWindowsHookEx(m_hHook);
    }

    bool Set(HOOKPROC procedure)
    {
        if (m_hHook == nullptr)
            m_hHook = s_setHook(WH_GETMESSAGE, procedure, nullptr, GetCurrentThreadId());
        return m_hHook != nullptr;
    }

    // The system's call; a test that needs the hook to fail puts another in its place.
    static inline HHOOK(WINAPI* s_setHook)(int, HOOKPROC, HINSTANCE, DWORD) = SetWindowsHookExW;

private:
    HHOOK m_hHook = nullptr;
};

} // namespace pv
