// The General page: the MySQL connection, the filter, and the list of fields with its buttons.
#pragma once

#include <string>
#include <vector>

#include "../model/FieldDefinition.h"
#include "../platform/win32/ListView.h"
#include "SettingsPage.h"

class CGeneralPage : public CSettingsPage
{
public:
    explicit CGeneralPage(PvSettings& settings);

    static std::span<const pv::SettingBinding> Table();

    // The fields are read into m_fields when the page opens and written from it on OK.
    pv::CListView m_lvFields;

protected:
    pv::MessageMap GetMessageMap() const override;
    void DoDataExchange(pv::CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    // The commit on OK: the fields array from the list.
    void OnOK() override;

private:
    static const pv::MessageMapEntry s_messageMap[];

    void OnAddField();
    void OnEditField();
    void OnDeleteField();
    void OnMoveUp();
    void OnMoveDown();
    void OnDblClkFields(NMHDR* header, LRESULT* result);

    void MoveSelectedRow(int by);
    // Draws the list from m_fields, one row of the record's seven parts per field, and selects `selected`.
    void ShowFields(int selected);
    void SizeColumns();

    // The page's state of the fields while it is open, in page order.
    std::vector<FieldDefinition> m_fields;
};
