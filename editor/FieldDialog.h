// The "Edit Field" dialog: edits one field's name, title, description, flags, type, and its maximum length
// or options. It takes and gives plain values; the General page turns them into a record.
#pragma once

#include <cstdint>
#include <string>

#include "../platform/win32/Dialog.h"
#include "../platform/win32/ListBox.h"

class CFieldDialog : public pv::CDialog
{
public:
    CFieldDialog();

    // The options as one text, items separated by ","; read when the dialog opens, rebuilt on OK.
    std::wstring m_strOptions;
    pv::CListBox m_lbOptions;
    std::wstring m_strDescription;
    std::wstring m_strName;
    int32_t m_bRequired = 0;
    std::wstring m_strTitle;
    int32_t m_bListview = 0;
    std::wstring m_strMaxLength;
    // The type index: the selected item of the type list, -1 when none is selected.
    int32_t m_nType = 0;

protected:
    pv::MessageMap GetMessageMap() const override;
    void DoDataExchange(pv::CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    static const pv::MessageMapEntry s_messageMap[];

    void OnAddOption();
    void OnEditOption();
    void OnDeleteOption();
    void OnTypeChanged();
    // Shows the options group for "combobox", the maximum length for "editbox" and "textarea", else neither.
    void ShowTypeControls(int32_t type);
    // Refuses a "|" in a text that goes into the record; true when the texts can be taken.
    bool CheckRecordTexts();
};
