// The "Edit Field" dialog: edits one field's name, title, description, flags, type, its maximum length or
// options, and its lookup. It takes one field with its lookup and gives them back as edited.
#pragma once

#include <cstdint>
#include <string>

#include "../model/FieldDefinition.h"
#include "../model/FieldLookup.h"
#include "../platform/win32/Dialog.h"
#include "../platform/win32/ListBox.h"

class CFieldDialog : public pv::CDialog
{
public:
    explicit CFieldDialog(FieldDefinition field = FieldDefinition(), FieldLookup lookup = FieldLookup());

    // The field given; after OK, the field as edited (read it only then): the texts and flags from their controls; the type
    // chosen, or the one given when none is (a "date" field, which the list does not offer); as extra the
    // maximum length or the options for the types that have them, else the extra given.
    const FieldDefinition& Field() const { return m_field; }
    // The lookup given; after OK, the three texts as typed: all empty for none, else all given.
    const FieldLookup& Lookup() const { return m_lookup; }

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
    // Refuses a "|" in a text that goes into the record, a TAB in a lookup's text, and a lookup given in part;
    // true when the texts can be taken.
    bool CheckRecordTexts();

    FieldDefinition m_field;
    FieldLookup m_lookup;
    pv::CListBox m_lbOptions;
    // What the controls show beside the field's own texts: the check boxes, the type index (-1 when none is
    // selected) and the maximum length.
    int32_t m_bRequired;
    int32_t m_bListview;
    int32_t m_nType;
    std::wstring m_strMaxLength;
};
