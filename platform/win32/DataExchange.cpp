// The exchange functions: each one moves one value between a member and a control, in the direction the
// exchange object gives.
#include "DataExchange.h"

#include <commctrl.h>

#include <limits>
#include <stdexcept>

#include "Button.h"
#include "ComboBox.h"
#include "Edit.h"
#include "Window.h"

namespace pv {

// Moves dialog values through a CDataExchange whose Saving() flag decides whether a DDX function
// reads its control or writes it. The functions look controls up through Control(), which throws
// on a missing id, so no exchange goes on with a null handle. Refuse shows its message and then
// throws DataExchangeStopped to end the pass; values saved by earlier exchanges stay saved, as
// nothing rolls them back.
const wchar_t kEnterIntegerMessage[] = L"Please enter an integer.";

HWND CDataExchange::Control(int id) const
{
    HWND control = GetDlgItem(m_hDialog, id);
    if (control == nullptr)
        throw std::logic_error("data exchange with a control the dialog does not have");
    return control;
}

void ShowRefusal(HWND dialog, HWND control, const std::wstring& message)
{
    // The root window owns the message box, so the whole top-level window is disabled while it
    // shows, even when the dialog is a child inside it.
    HWND top = GetAncestor(dialog, GA_ROOT);
    const std::wstring caption = GetWindowString(top);
    MessageBoxW(top, message.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    ::SetFocus(control);
    CEdit(control).SelectAll();
}

void CDataExchange::Refuse(HWND control, const std::wstring& message) const
{
    ShowRefusal(m_hDialog, control, message);
    throw DataExchangeStopped();
}

void DDX_Text(CDataExchange& dx, int id, std::wstring& value)
{
    HWND control = dx.Control(id);
    if (dx.Saving())
        value = GetWindowString(control);
    else
        SetWindowTextW(control, value.c_str());
}

void DDX_Check(CDataExchange& dx, int id, int32_t& value)
{
    const CButton button(dx.Control(id));
    if (dx.Saving())
        value = button.GetCheck();
    else
        button.SetCheck(value);
}

void DDX_CBIndex(CDataExchange& dx, int id, int32_t& index)
{
    const CComboBox list(dx.Control(id));
    if (dx.Saving())
        index = list.GetCurSel();
    else
        list.SetCurSel(index);  // no such item: no selection
}

bool ParseInteger(const std::wstring& text, int32_t& value)
{
    size_t i = 0;
    const size_t n = text.size();
    auto blank = [&](size_t k) { return text[k] == L' ' || text[k] == L'\t'; };
    while (i < n && blank(i))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    const size_t firstDigit = i;
    int64_t number = 0;
    for (; i < n && text[i] >= L'0' && text[i] <= L'9'; ++i)
    {
        number = number * 10 + (text[i] - L'0');
        // The bound is 2147483648, one above the int32_t maximum, so that the digits of
        // -2147483648 get through. Testing after each digit also keeps the 64-bit number from
        // overflowing on long input.
        if (number > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    // Catches the empty text, blanks alone and a sign without digits.
    if (i == firstDigit)
        return false;
    while (i < n && blank(i))
        ++i;
    if (i != n)
        return false;
    if (negative)
        number = -number;
    // The sign decides the one value still open: 2147483648 fails here, -2147483648 passes.
    if (number > std::numeric_limits<int32_t>::max() || number < std::numeric_limits<int32_t>::min())
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

void DDX_Int(CDataExchange& dx, int id, int32_t& value)
{
    HWND control = dx.Control(id);
    if (!dx.Saving())
    {
        SetWindowTextW(control, std::to_wstring(value).c_str());
        return;
    }
    int32_t parsed = 0;
    if (!ParseInteger(GetWindowString(control), parsed))
        dx.Refuse(control, kEnterIntegerMessage);
    // Refuse never returns, so refused text leaves the member as it was.
    value = parsed;
}

void DDX_Control(CDataExchange& dx, int id, CWindow& control)
{
    HWND window = dx.Control(id);
    // Later passes over the same dialog end here, so the wrapper is attached once per window.
    if (control.GetHwnd() == window)
        return;
    control.Detach();
    if (!control.Attach(window))
        throw std::runtime_error("a dialog control could not be subclassed");
}

} // namespace pv
