// The font name list: the TrueType faces installed on the machine, filled when the list is attached.
#pragma once

#include <windows.h>

#include "../platform/win32/ComboBox.h"
#include "../platform/win32/SubclassWindow.h"

// Attach fills the combo box (a sorted drop-down list) once; the list is not refreshed while attached.
class CFontComboBox : public pv::CComboBoxT<pv::CSubclassWindow>
{
protected:
    void PreSubclassWindow() override;

private:
    static int CALLBACK OnFont(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM self);
};
