// The General page: the MySQL connection, the filter, and the list of fields with its buttons.
#pragma once

#include <string>
#include <vector>

#include "../model/FieldDefinition.h"
#include "../model/FieldLookup.h"
#include "../platform/win32/ListView.h"
#include "SettingsPage.h"

class CGeneralPage : public CSettingsPage
{
public:
    explicit CGeneralPage(PvSettings& settings);

    static std::span<const pv::SettingBinding> Table();

    // The fields are read into m_fields when the page opens and written from it on OK, their lookups likewise.
    pv::CListView m_lvFields;

protected:
    pv::MessageMap GetMessageMap() const override;
    void DoDataExchange(pv::CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    // The commit on OK: the fields array from the list, and the lookups when one has changed.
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

    // The lookups' elements of these fields and lookups, in page order, then the elements that name no field.
    PvStringArray LookupElements() const;
    bool IsFieldName(const std::wstring& name) const;

    // The page's state of the fields while it is open, in page order, and the lookup of each (empty for none).
    std::vector<FieldDefinition> m_fields;
    std::vector<FieldLookup> m_lookups;
    // The elements that named no field when the page opened: kept as they are while no field takes the name.
    PvStringArray m_otherLookups;
    // LookupElements as the page opened: while it is the same, the settings keep their own elements unchanged.
    PvStringArray m_openedLookups;
};
