// The Language page: the texts go to and from their edits unchanged, blanks included.
#include "LanguagePage.h"

#include <windows.h>

#include "../model/PageTexts.h"
#include "../resources/resource.h"

namespace {

// Binds each label setting to its own edit control and leaves all loading and saving to the
// exchange in CSettingsPage.
typedef PvSettings S;
using pv::Edit;

// A new label needs a row here, or its edit is neither filled nor saved. The rows are exchanged in
// this order.
const pv::SettingBinding kBindings[] = {
    Edit(&S::m_strLabelAddRecord, IDC_LABEL_ADD_RECORD),
    Edit(&S::m_strLabelResetSearch, IDC_LABEL_RESET_SEARCH),
    Edit(&S::m_strLabelSearch, IDC_LABEL_SEARCH),
    Edit(&S::m_strLabelCancel, IDC_LABEL_CANCEL),
    Edit(&S::m_strLabelSave, IDC_LABEL_SAVE),
    Edit(&S::m_strLabelSaved, IDC_LABEL_SAVED),
    Edit(&S::m_strLabelDelete, IDC_LABEL_DELETE),
    Edit(&S::m_strLabelEdit, IDC_LABEL_EDIT),
    Edit(&S::m_strLabelPrevious, IDC_LABEL_PREVIOUS),
    Edit(&S::m_strLabelNext, IDC_LABEL_NEXT),
    Edit(&S::m_strLabelNoResults, IDC_LABEL_NO_RESULTS),
    Edit(&S::m_strLabelDeleted, IDC_LABEL_DELETED),
    Edit(&S::m_strLabelValidationError, IDC_LABEL_VALIDATION_ERROR),
    Edit(&S::m_strLabelOk, IDC_LABEL_OK),
    Edit(&S::m_strLabelConfirmDelete, IDC_LABEL_CONFIRM_DELETE),
};

// Which text of the catalogue each edit holds.
const struct
{
    int controlId;
    const wchar_t* textId;
} kEditTexts[] = {
    {IDC_LABEL_ADD_RECORD, L"add_record"}, {IDC_LABEL_RESET_SEARCH, L"reset_search"}, {IDC_LABEL_SEARCH, L"search"},
    {IDC_LABEL_CANCEL, L"cancel"},         {IDC_LABEL_SAVE, L"save"},                 {IDC_LABEL_SAVED, L"saved"},
    {IDC_LABEL_DELETE, L"delete"},         {IDC_LABEL_EDIT, L"edit"},                 {IDC_LABEL_PREVIOUS, L"previous"},
    {IDC_LABEL_NEXT, L"next"},             {IDC_LABEL_NO_RESULTS, L"no_results"},     {IDC_LABEL_DELETED, L"deleted"},
    {IDC_LABEL_VALIDATION_ERROR, L"error_validate"}, {IDC_LABEL_OK, L"ok"},           {IDC_LABEL_CONFIRM_DELETE, L"confirm_delete"},
};

int LanguageIndex(const std::wstring& code)
{
    const auto languages = pv::PageLanguages();
    for (size_t i = 0; i < languages.size(); ++i)
        if (&languages[i] == &pv::PageLanguageOf(code))
            return static_cast<int>(i);
    return 0;
}

} // namespace

const pv::MessageMapEntry CLanguagePage::s_messageMap[] = {
    pv::OnCommand(IDC_LANGUAGE, CBN_SELCHANGE, &CLanguagePage::OnSelChangeLanguage),
    pv::OnNotify(IDC_PAGE_TEXTS, LVN_ITEMCHANGED, &CLanguagePage::OnItemChangedTexts),
    pv::OnCommand(IDC_PAGE_TEXT, EN_CHANGE, &CLanguagePage::OnChangeText),
};

// The base holds a span over the static table, the same rows that Table() returns.
CLanguagePage::CLanguagePage(PvSettings& settings) : CSettingsPage(IDD_LANGUAGE, settings, kBindings) {}

pv::MessageMap CLanguagePage::GetMessageMap() const
{
    return pv::MakeMessageMap(s_messageMap);
}

BOOL CLanguagePage::OnInitDialog()
{
    // The list is filled before the base's exchange selects the page's language in it.
    m_cbLanguage.Attach(GetItem(IDC_LANGUAGE));
    for (const pv::PageLanguage& language : pv::PageLanguages())
        m_cbLanguage.AddString(language.name);
    CSettingsPage::OnInitDialog();
    m_lvTexts.InsertColumn(0, L"Text");
    m_lvTexts.InsertColumn(1, L"Shown as");
    m_lvTexts.SetExtendedStyle(m_lvTexts.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_texts = pv::PageTextsOf(m_settings.m_strLanguage, m_settings.m_arrTexts);
    ShowTexts();
    return TRUE;
}

void CLanguagePage::ShowTexts()
{
    const auto english = pv::TextCatalogue();
    m_lvTexts.DeleteAllItems();
    for (size_t i = 0; i < m_texts.size(); ++i)
    {
        const int row = m_lvTexts.InsertItem(static_cast<int>(i), english[pv::kLabelTextCount + i].text);
        m_lvTexts.SetItemText(row, 1, m_texts[i]);
    }
    // Half the list's width each, the English text first.
    RECT client{};
    GetClientRect(m_lvTexts.GetHwnd(), &client);
    m_lvTexts.SetColumnWidth(0, (client.right - client.left) / 2);
    m_lvTexts.SetColumnWidth(1, (client.right - client.left) / 2);
    m_bShowingText = true;
    SetWindowTextW(GetItem(IDC_PAGE_TEXT), L"");
    m_bShowingText = false;
    EnableWindow(GetItem(IDC_PAGE_TEXT), FALSE);
}

void CLanguagePage::OnItemChangedTexts(NMHDR*, LRESULT*)
{
    const int row = m_lvTexts.GetSelectedItem();
    const bool selected = row >= 0 && static_cast<size_t>(row) < m_texts.size();
    m_bShowingText = true;
    SetWindowTextW(GetItem(IDC_PAGE_TEXT), selected ? m_texts[static_cast<size_t>(row)].c_str() : L"");
    m_bShowingText = false;
    EnableWindow(GetItem(IDC_PAGE_TEXT), selected);
}

void CLanguagePage::OnChangeText()
{
    const int row = m_lvTexts.GetSelectedItem();
    if (m_bShowingText || row < 0 || static_cast<size_t>(row) >= m_texts.size())
        return;
    m_texts[static_cast<size_t>(row)] = pv::GetWindowString(GetItem(IDC_PAGE_TEXT));
    m_lvTexts.SetItemText(row, 1, m_texts[static_cast<size_t>(row)]);
}

void CLanguagePage::DoDataExchange(pv::CDataExchange& dx)
{
    pv::DDX_Control(dx, IDC_PAGE_TEXTS, m_lvTexts);
    CSettingsPage::DoDataExchange(dx);
    const int loaded = LanguageIndex(m_settings.m_strLanguage);
    int32_t index = loaded;
    pv::DDX_CBIndex(dx, IDC_LANGUAGE, index);
    // A tag the list does not hold (a settings text may name any) stays until the designer picks another.
    if (dx.Saving() && index >= 0 && index != loaded)
        m_settings.m_strLanguage = pv::PageLanguages()[static_cast<size_t>(index)].code;
    // Only the texts that differ from the language's translation are the designer's own.
    if (dx.Saving() && !m_texts.empty())
        m_settings.m_arrTexts = pv::OwnTexts(m_settings.m_strLanguage, m_texts);
}

void CLanguagePage::OnSelChangeLanguage()
{
    const int index = m_cbLanguage.GetCurSel();
    if (index < 0)
        return;
    const pv::PageLanguage& language = pv::PageLanguages()[static_cast<size_t>(index)];
    for (const auto& edit : kEditTexts)
        SetWindowTextW(GetItem(edit.controlId), pv::TranslatedText(language, edit.textId));
    m_texts = pv::PageTextsOf(language.code, {});
    ShowTexts();
}

std::span<const pv::SettingBinding> CLanguagePage::Table()
{
    return kBindings;
}
