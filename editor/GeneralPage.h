// The General page: the MySQL connection, the filter, and the list of fields with its buttons.
#pragma once

#include <string>

#include "../extension/PagevaneExtension.h"
#include "../platform/win32/ListView.h"
#include "../platform/win32/PropertyPage.h"

class CGeneralPage : public pv::CPropertyPage
{
public:
    CGeneralPage();

    // Read when the page opens; rebuilt from the list on OK, one record of seven parts per row.
    PvStringArray m_arrFields;
    pv::CListView m_lvFields;
    std::wstring m_strServer;
    std::wstring m_strUsername;
    std::wstring m_strPassword;
    std::wstring m_strDatabase;
    std::wstring m_strTable;
    std::wstring m_strPrimaryKey;
    std::wstring m_strFilter;

protected:
    pv::MessageMap GetMessageMap() const override;
    void DoDataExchange(pv::CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    // The commit on OK: the fields array from the list.
    void OnOK() override;
    void OnHelp() override;

private:
    static const pv::MessageMapEntry s_messageMap[];

    void OnAddField();
    void OnEditField();
    void OnDeleteField();
    void OnMoveUp();
    void OnMoveDown();
    void OnDblClkFields(NMHDR* header, LRESULT* result);

    void MoveSelectedRow(int by);
    void SizeColumns();
};
