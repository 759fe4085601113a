// The dialog base: the static dialog procedure, the message routing and the data exchange driver.
#include "Dialog.h"

#include <commctrl.h>

#include "DialogInit.h"
#include "Module.h"
#include "Reflect.h"

namespace pv {

namespace {

// Messages whose reply a dialog procedure returns itself instead of through DWLP_MSGRESULT.
bool RepliesDirectly(UINT message)
{
    switch (message)
    {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ReflectToControl(HWND owner, HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Only a direct child is sent the message; a notification from a window deeper down goes to
    // the dialog's own handling.
    if (control == nullptr || owner == nullptr || ::GetParent(control) != owner)
        return false;
    const LRESULT reply = SendMessageW(control, kReflectBase + message, wParam, lParam);
    // Zero means "not handled". A control that ignores reflected messages normally answers zero,
    // so its notification falls through to the dialog's table; a control that wants to stop that
    // must reply with something else.
    if (reply == 0)
        return false;
    result = reply;
    return true;
}

CDialog::~CDialog()
{
    // A window still bound to a dying object must not call it any more.
    if (m_hWnd != nullptr && FromHandle(m_hWnd) == this)
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
}

INT_PTR CDialog::DoModal(HWND owner)
{
    InitCommonControlsOnce();
    if (owner == nullptr)
    {
        // GetActiveWindow looks only at the calling thread's windows; when there is none, the
        // dialog runs without an owner.
        HWND active = GetActiveWindow();
        owner = active != nullptr ? GetAncestor(active, GA_ROOT) : nullptr;
    }
    // Set before the call because OnInitDialog runs inside DialogBoxParamW and may already want to
    // end the dialog, which EndDialog refuses unless this flag is set.
    m_bModal = true;
    const INT_PTR result = DialogBoxParamW(ModuleHandle(), MAKEINTRESOURCEW(m_nTemplateId), owner,
                                           ModalDialogProc, reinterpret_cast<LPARAM>(this));
    m_bModal = false;
    m_hWnd = nullptr;
    return result;
}

// Only a refusal becomes false. Other exceptions, such as the one for a missing control, pass
// through to the caller, and during a message they end in DialogProc.
bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(m_hWnd, saveAndValidate);
    try
    {
        DoDataExchange(dx);
        return true;
    }
    catch (const DataExchangeStopped&)
    {
        return false;
    }
}

void CDialog::EndDialog(INT_PTR result)
{
    // Does nothing for an object not run by DoModal. The system call only marks the dialog as
    // finished: the handler that called it runs on, with the window still there, until the modal
    // loop notices.
    if (m_bModal && m_hWnd != nullptr)
        ::EndDialog(m_hWnd, result);
}

void CDialog::DoDataExchange(CDataExchange&) {}

BOOL CDialog::OnInitDialog()
{
    UpdateData(false);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

bool CDialog::RouteCommand(WPARAM wParam, LPARAM lParam)
{
    HWND control = reinterpret_cast<HWND>(lParam);
    LRESULT ignored = 0;  // a command has no reply
    // The control comes first: if it takes its own command, the dialog's table is not searched.
    if (control != nullptr && ReflectToControl(m_hWnd, control, WM_COMMAND, wParam, lParam, ignored))
        return true;
    return DispatchMessageMap(WM_COMMAND, LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

bool CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A table entry for IDOK or IDCANCEL with code 0 takes the command here, and OnOK or OnCancel
    // is then not called.
    if (RouteCommand(wParam, lParam))
        return true;
    const UINT code = HIWORD(wParam);
    if (code != BN_CLICKED)  // menu and accelerator commands also arrive with code 0
        return false;
    switch (LOWORD(wParam))
    {
    case IDOK:
        OnOK();
        return true;
    case IDCANCEL:
        OnCancel();
        return true;
    default:
        return false;
    }
}

bool CDialog::OnNotify(WPARAM wParam, NMHDR* header, LRESULT* result)
{
    if (ReflectToControl(m_hWnd, header->hwndFrom, WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(header), *result))
        return true;
    return DispatchMessageMap(WM_NOTIFY, static_cast<int>(header->idFrom), header->code, header, result);
}

bool CDialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

// Runs the first entry that matches message, id and code and has a handler of the right kind; an
// entry without one is passed over and the search goes on. A notification handler that leaves
// *result alone replies with the value already there, 0 when Route started it.
bool CDialog::DispatchMessageMap(UINT message, int controlId, UINT code, NMHDR* header, LRESULT* result)
{
    const MessageMap map = GetMessageMap();
    for (size_t i = 0; i < map.count; ++i)
    {
        const MessageMapEntry& entry = map.entries[i];
        if (entry.message != message || entry.controlId != controlId || entry.code != code)
            continue;
        if (message == WM_COMMAND && entry.onCommand != nullptr)
            (this->*entry.onCommand)();
        else if (message == WM_NOTIFY && entry.onNotify != nullptr)
            (this->*entry.onNotify)(header, result);
        else
            continue;
        return true;
    }
    return false;
}

CDialog* CDialog::FromHandle(HWND window)
{
    return reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

INT_PTR CDialog::Route(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    bool handled = false;
    switch (message)
    {
    // The strings must be in the lists before OnInitDialog loads the members: DDX_CBIndex can
    // select index 2 only when the combo box already has three items.
    case WM_INITDIALOG:
        // A damaged record only leaves a list short; the dialog still opens.
        ApplyDialogInit(m_hWnd, ModuleHandle(), m_nTemplateId);
        // Returned as it is, since TRUE asks the dialog manager to set the default focus and FALSE
        // says that the dialog has set it.
        return OnInitDialog();
    // The last message a window gets. Both links are cut, so the object no longer uses a dead
    // handle and FromHandle finds nothing. It is dealt with before OnMessage, so an override does
    // not see it.
    case WM_NCDESTROY:
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
        return FALSE;
    default:
        break;
    }
    if (OnMessage(message, wParam, lParam, result))
        handled = true;
    else if (message == WM_COMMAND)
        handled = OnCommand(wParam, lParam);
    else if (message == WM_NOTIFY)
        handled = OnNotify(wParam, reinterpret_cast<NMHDR*>(lParam), &result);
    else if (message == WM_DRAWITEM)
    {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // For a menu item hwndItem holds a menu handle, not a window, so it must not be reflected.
        handled = item->CtlType != ODT_MENU && ReflectToControl(m_hWnd, item->hwndItem, message, wParam, lParam, result);
    }
    else if (message == WM_MEASUREITEM)
    {
        // This structure names the control only by its id, so the window is looked up first; a
        // failed lookup gives null, which ReflectToControl turns down.
        const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        handled = item->CtlType != ODT_MENU &&
                  ReflectToControl(m_hWnd, GetDlgItem(m_hWnd, static_cast<int>(item->CtlID)), message, wParam,
                                   lParam, result);
    }
    if (!handled)
        return FALSE;
    if (RepliesDirectly(message))
        return static_cast<INT_PTR>(result);
    // For the remaining messages the return value only says "handled" and the reply travels in
    // this slot: a notification answered with 1 stores 1 and returns TRUE, while a
    // WM_CTLCOLORSTATIC brush was returned directly above. It is written last because messages
    // handled in between may overwrite the slot.
    SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR CDialog::DialogProc(InitParamObject object, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* self = nullptr;
    if (message == WM_INITDIALOG)
    {
        // The object is bound before it is routed to, because filling controls in OnInitDialog
        // sends notifications back here that must find it.
        self = object(lParam);
        self->m_hWnd = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    else
        self = FromHandle(window);
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, and others could follow the
    // unbinding; they get the default handling.
    if (self == nullptr)
        return FALSE;
    try
    {
        return self->Route(message, wParam, lParam);
    }
    catch (...)
    {
        // Nothing may unwind through the system's dialog manager or property sheet: the message gets its
        // default handling.
        return FALSE;
    }
}

INT_PTR CALLBACK CDialog::ModalDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // DoModal passed its this pointer as a CDialog*, so casting back to exactly that type is valid
    // for derived dialogs too.
    return DialogProc([](LPARAM param) { return reinterpret_cast<CDialog*>(param); }, window, message, wParam, lParam);
}

} // namespace pv
