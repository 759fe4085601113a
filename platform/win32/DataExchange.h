// Two-way data exchange between a dialog's members and its controls.
//
// Use: override CDialog::DoDataExchange and list the exchanges in the order they must run:
//     void CFieldDialog::DoDataExchange(pv::CDataExchange& dx)
//     {
//         pv::DDX_Control(dx, IDC_FIELD_OPTIONS, m_lbOptions);   // attaches the wrapper (first exchange)
//         pv::DDX_Text(dx, IDC_FIELD_NAME, m_strName);
//         pv::DDX_Check(dx, IDC_FIELD_REQUIRED, m_bRequired);
//         pv::DDX_CBIndex(dx, IDC_FIELD_TYPE, m_nType);
//         pv::DDX_Int(dx, IDC_CELL_PADDING, m_nCellPadding);     // refuses text that is not an integer
//     }
// CDialog::UpdateData(false) loads the controls (OnInitDialog does it), UpdateData(true) saves them and
// returns false when an exchange refused: the refusing exchange has shown its message, put the focus on
// its control and stopped the pass, so the exchanges after it did not run.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace pv {

class CWindow;

class CDataExchange
{
public:
    CDataExchange(HWND dialog, bool saveAndValidate) : m_hDialog(dialog), m_bSaveAndValidate(saveAndValidate) {}

    bool Saving() const { return m_bSaveAndValidate; }
    HWND Dialog() const { return m_hDialog; }
    // The control with that id; a missing control is a fault of the template and stops the exchange.
    HWND Control(int id) const;
    // Shows `message` over the dialog's top-level window, selects the control's text, gives it the focus
    // and stops the exchange (UpdateData returns false).
    [[noreturn]] void Refuse(HWND control, const std::wstring& message) const;

private:
    HWND m_hDialog;
    bool m_bSaveAndValidate;
};

// Thrown by Refuse and caught by UpdateData; it never leaves the dialog layer.
struct DataExchangeStopped
{
};

void DDX_Text(CDataExchange& dx, int id, std::wstring& value);
// Checked is 1, unchecked 0 (a three-state box gives 2 for indeterminate).
void DDX_Check(CDataExchange& dx, int id, int32_t& value);
// The selected item's index of a combo box: loading selects that index (none when there is no such item),
// saving reads it, -1 when nothing is selected.
void DDX_CBIndex(CDataExchange& dx, int id, int32_t& index);
// A decimal integer: loading writes it, saving accepts an optional sign and digits between blanks, within
// 32 bits; anything else, the empty text included, is refused with "Please enter an integer."
void DDX_Int(CDataExchange& dx, int id, int32_t& value);
// Attaches the wrapper to the control when it is not attached to it yet; a subclassing object takes the
// control over then, and a control that cannot be taken over stops the exchange as a fault.
void DDX_Control(CDataExchange& dx, int id, CWindow& control);

// What a refusal shows, without stopping anything: the message over the dialog's top-level window (with
// that window's caption), then the control's text selected and the focus on it. For checks of a dialog's
// own, such as an OnOK that keeps the dialog open.
void ShowRefusal(HWND dialog, HWND control, const std::wstring& message);

// The integer rule of DDX_Int; false for text it refuses.
bool ParseInteger(const std::wstring& text, int32_t& value);

extern const wchar_t kEnterIntegerMessage[];

} // namespace pv
