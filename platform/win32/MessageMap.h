// Message tables: a class lists, as data, which handler runs for which control id and notification code.
//
// Use, in a class derived from CDialog (or CPropertyPage):
//     header:  static const pv::MessageMapEntry s_messageMap[];
//              pv::MessageMap GetMessageMap() const override { return pv::MakeMessageMap(s_messageMap); }
//              void OnAddField();                         // a WM_COMMAND handler
//              void OnDblClkFields(NMHDR*, LRESULT*);     // a WM_NOTIFY handler; *result is the reply
//     source:  const pv::MessageMapEntry CGeneralPage::s_messageMap[] = {
//                  pv::OnCommand(IDC_ADD_FIELD, BN_CLICKED, &CGeneralPage::OnAddField),
//                  pv::OnNotify(IDC_FIELDS, NM_DBLCLK, &CGeneralPage::OnDblClkFields),
//              };
// (MakeMessageMap needs the array's size: define GetMessageMap in the source file, after the table.)
// The dialog's one dispatcher reads the table for WM_COMMAND and WM_NOTIFY; the first matching entry wins.
#pragma once

#include <windows.h>

#include <cstddef>

namespace pv {

class CDialog;

// Handlers are stored as members of CDialog; the entry helpers convert a derived class's member, which is
// sound because the dispatcher calls it on that derived object only.
typedef void (CDialog::*CommandHandler)();
typedef void (CDialog::*NotifyHandler)(NMHDR* header, LRESULT* result);

struct MessageMapEntry
{
    UINT message;  // WM_COMMAND or WM_NOTIFY
    int controlId;
    UINT code;     // BN_CLICKED, CBN_SELCHANGE, NM_DBLCLK, ...
    CommandHandler onCommand;
    NotifyHandler onNotify;
};

struct MessageMap
{
    const MessageMapEntry* entries = nullptr;
    size_t count = 0;
};

template <class T>
MessageMapEntry OnCommand(int controlId, UINT code, void (T::*handler)())
{
    return {WM_COMMAND, controlId, code, static_cast<CommandHandler>(handler), nullptr};
}

template <class T>
MessageMapEntry OnNotify(int controlId, UINT code, void (T::*handler)(NMHDR*, LRESULT*))
{
    return {WM_NOTIFY, controlId, code, nullptr, static_cast<NotifyHandler>(handler)};
}

template <size_t N>
MessageMap MakeMessageMap(const MessageMapEntry (&entries)[N])
{
    return {entries, N};
}

} // namespace pv
