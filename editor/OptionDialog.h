// The "Option" dialog: edits the text of one option of a combobox field.
#pragma once

#include <string>

#include "../platform/win32/Dialog.h"

class COptionDialog : public pv::CDialog
{
public:
    COptionDialog();

    std::wstring m_strValue;

protected:
    void DoDataExchange(pv::CDataExchange& dx) override;
    // Refuses a value holding "," or "|", which the field record cannot carry inside an option.
    void OnOK() override;
};
