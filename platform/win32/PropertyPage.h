// CPropertyPage: one page of a sheet that RunPropertySheet runs, built on a numbered template of the DLL's own
// module.
//
// Use: derive as from CDialog (DoDataExchange, OnInitDialog, GetMessageMap, OnNotify). The sheet talks to
// the page through its notifications, which this class turns into virtuals:
//     PSN_SETACTIVE  -> OnSetActive()   true lets the page be shown
//     PSN_KILLACTIVE -> OnKillActive()  the base saves the controls; false (a refused integer) keeps the
//                                       page selected and the sheet open
//     PSN_APPLY      -> OnApply()       the base calls OnOK(), the page's commit; sent to every page that
//                                       has a window when OK is pressed, after PSN_KILLACTIVE succeeded;
//                                       a page that takes it with OK pressed counts as confirmed
//     PSN_RESET      -> OnCancel()      the base does nothing; the page no longer counts as confirmed
//     PSN_HELP       -> OnHelp()        the base does nothing; SetHelp(true) shows the sheet's Help button
// A page's window exists from the first time its tab is selected until the sheet closes.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "Dialog.h"

namespace pv {

class CPropertyPage : public CDialog
{
public:
    explicit CPropertyPage(UINT templateId) : CDialog(templateId) {}

    void SetHelp(bool hasHelp) { m_bHasHelp = hasHelp; }
    bool HasHelp() const { return m_bHasHelp; }
    // The page's description for PropertySheetW; the sheet fills its array with these. It also starts the
    // page unconfirmed.
    PROPSHEETPAGEW MakePageDescription();
    // Whether the page took the sheet's OK (PSN_APPLY with OK pressed) and no Cancel came after it.
    bool Confirmed() const { return m_bConfirmed; }

protected:
    virtual bool OnSetActive();
    virtual bool OnKillActive();
    virtual bool OnApply();
    virtual void OnHelp();
    // The page's commit on OK, and its reaction to Cancel: nothing unless a page says otherwise.
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The control notifications, then the sheet's PSN_ notifications.
    bool OnNotify(WPARAM wParam, NMHDR* header, LRESULT* result) override;

private:
    static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool m_bHasHelp = false;
    bool m_bConfirmed = false;
};

} // namespace pv
