// The Language page: the fifteen texts of the published page's buttons, links and prompts, one edit each; the
// page's language, whose pick fills every text with its translation; and the page's other texts in a list, each
// edited in the edit under it.
#pragma once

#include <string>
#include <vector>

#include "../platform/win32/ComboBox.h"
#include "../platform/win32/ListView.h"
#include "SettingsPage.h"

class CLanguagePage : public CSettingsPage
{
public:
    explicit CLanguagePage(PvSettings& settings);

    static std::span<const pv::SettingBinding> Table();

    // The bundled languages in table order.
    pv::CComboBox m_cbLanguage;
    // The other texts: the English text and the page's, a row each in catalogue order.
    pv::CListView m_lvTexts;

protected:
    pv::MessageMap GetMessageMap() const override;
    void DoDataExchange(pv::CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    static const pv::MessageMapEntry s_messageMap[];

    // A language picked fills every edit and every row of the list with its text.
    void OnSelChangeLanguage();
    void OnItemChangedTexts(NMHDR* header, LRESULT* result);
    void OnChangeText();
    void ShowTexts();

    // While the page is open, the other texts as it shows them (PageTextsOf), in catalogue order.
    std::vector<std::wstring> m_texts;
    // Set while the edit is filled from the list, whose change is then not the designer's.
    bool m_bShowingText = false;
};
