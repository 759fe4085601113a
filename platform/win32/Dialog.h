// CDialog: a dialog built on a numbered template of the DLL's own module (pv::ModuleHandle()).
//
// Use: derive, pass the template id to the constructor, and override what the dialog needs:
//     DoDataExchange  the member <-> control exchanges (DataExchange.h); OnInitDialog runs it to load
//     OnInitDialog    call the base first (it loads the controls), then fill lists etc.; return TRUE
//     OnOK            the base saves the controls (UpdateData(true)) and ends with IDOK unless refused
//     OnCancel        the base ends with IDCANCEL (Cancel, Escape and the close box)
//     GetMessageMap   the class's table of handlers (MessageMap.h)
//     OnNotify / OnMessage  for what a table cannot say
// Run it with DoModal(owner): IDOK or IDCANCEL, or -1 when the template could not be shown. Without an
// owner the dialog is owned by the thread's active window, which it disables while it runs. The object
// lives on the caller's stack for one modal run; it is not copyable.
//
// The one static dialog procedure finds the object (WM_INITDIALOG's lParam, then GWLP_USERDATA), applies
// the template's dialog-init data before OnInitDialog, reflects control notifications (Reflect.h) before
// the message table sees them, and never lets an exception out.
#pragma once

#include <windows.h>

#include "DataExchange.h"
#include "MessageMap.h"
#include "Window.h"

namespace pv {

class CDialog : public CWindow
{
public:
    explicit CDialog(UINT templateId) : m_nTemplateId(templateId) {}
    ~CDialog() override;

    INT_PTR DoModal(HWND owner = nullptr);
    // Runs DoDataExchange in one direction; false when an exchange refused (saving only).
    bool UpdateData(bool saveAndValidate);
    void EndDialog(INT_PTR result);
    UINT TemplateId() const { return m_nTemplateId; }

protected:
    virtual MessageMap GetMessageMap() const { return MessageMap(); }
    virtual void DoDataExchange(CDataExchange& dx);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // WM_COMMAND: reflection, the message table, then IDOK and IDCANCEL.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: reflection, then the message table; *result is the notification's reply.
    virtual bool OnNotify(WPARAM wParam, NMHDR* header, LRESULT* result);
    // Sees every message but WM_INITDIALOG first; true when handled, with the reply in result.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Reflection and the message table, without the OK and Cancel defaults (property pages use this).
    bool RouteCommand(WPARAM wParam, LPARAM lParam);
    // The object that WM_INITDIALOG's lParam names: the dialog itself for DialogBoxParamW, the page for a
    // property page's PROPSHEETPAGEW.
    typedef CDialog* (*InitParamObject)(LPARAM lParam);
    // The one dialog procedure of dialogs and property pages: binds the object on WM_INITDIALOG, then routes
    // every message to it; no exception ever leaves it. Each kind's entry point only names its InitParamObject.
    static INT_PTR DialogProc(InitParamObject object, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static CDialog* FromHandle(HWND window);

private:
    static INT_PTR CALLBACK ModalDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Route(UINT message, WPARAM wParam, LPARAM lParam);
    bool DispatchMessageMap(UINT message, int controlId, UINT code, NMHDR* header, LRESULT* result);

    UINT m_nTemplateId;
    bool m_bModal = false;
};

// Sends kReflectBase + message to a child control of `owner`; true when the control handled it, with the
// control's reply in `result` (left alone otherwise).
bool ReflectToControl(HWND owner, HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

} // namespace pv
