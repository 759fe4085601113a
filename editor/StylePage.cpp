// The Style page: its table, attaching its controls, the font lists and the spin ranges.
#include "StylePage.h"

#include <string>

#include "../model/FontSizes.h"
#include "../resources/resource.h"

namespace {

// Builds and runs a settings page for colours, sizes and the font. The rows of kBindings drive
// most of it: the constructor makes a control object for each row that needs one, DoDataExchange
// attaches those objects, and OnInitDialog sets the spin ranges. The passes pair objects with rows
// by position alone, so they must apply the same tests in the same order. The two font lists stand
// outside the table: OnInitDialog fills in the sizes and selects the stored choices, and the two
// handlers write straight into m_settings.
typedef PvSettings S;
using pv::CheckBox;
using pv::Picker;
using pv::SpinEdit;

// Integers first, in the order their refusals are met, then the check box and the colours.
const pv::SettingBinding kBindings[] = {
    SpinEdit(&S::m_nCellPadding, IDC_CELL_PADDING, IDC_SPIN_CELL_PADDING, 0, 99),
    SpinEdit(&S::m_nRowsPerPage, IDC_ROWS_PER_PAGE, IDC_SPIN_ROWS_PER_PAGE, 0, 99),
    SpinEdit(&S::m_nTextareaHeight, IDC_TEXTAREA_HEIGHT, IDC_SPIN_TEXTAREA_HEIGHT, 0, 999),
    SpinEdit(&S::m_nButtonBorderWidth, IDC_BUTTON_BORDER_WIDTH, IDC_SPIN_BUTTON_BORDER_WIDTH, 0, 100),
    SpinEdit(&S::m_nButtonBorderRadius, IDC_BUTTON_BORDER_RADIUS, IDC_SPIN_BUTTON_BORDER_RADIUS, 0, 100),
    SpinEdit(&S::m_nButtonPaddingH, IDC_BUTTON_PADDING_H, IDC_SPIN_BUTTON_PADDING_H, 0, 100),
    SpinEdit(&S::m_nEditorPaddingH, IDC_EDITOR_PADDING_H, IDC_SPIN_EDITOR_PADDING_H, 0, 100),
    SpinEdit(&S::m_nEditorBorderWidth, IDC_EDITOR_BORDER_WIDTH, IDC_SPIN_EDITOR_BORDER_WIDTH, 0, 100),
    SpinEdit(&S::m_nEditorBorderRadius, IDC_EDITOR_BORDER_RADIUS, IDC_SPIN_EDITOR_BORDER_RADIUS, 0, 100),
    SpinEdit(&S::m_nButtonPaddingV, IDC_BUTTON_PADDING_V, IDC_SPIN_BUTTON_PADDING_V, 0, 100),
    SpinEdit(&S::m_nEditorPaddingV, IDC_EDITOR_PADDING_V, IDC_SPIN_EDITOR_PADDING_V, 0, 100),
    CheckBox(&S::m_bBorderedTable, IDC_BORDERED_TABLE),
    Picker(&S::m_crBorder, IDC_COLOR_BORDER),
    Picker(&S::m_crHeader, IDC_COLOR_HEADER),
    Picker(&S::m_crHeaderText, IDC_COLOR_HEADER_TEXT),
    Picker(&S::m_crText, IDC_COLOR_TEXT),
    Picker(&S::m_crRow, IDC_COLOR_ROW),
    Picker(&S::m_crRowAlternate, IDC_COLOR_ROW_ALTERNATE),
    Picker(&S::m_crButtonBackground, IDC_COLOR_BUTTON_BACKGROUND),
    Picker(&S::m_crRequired, IDC_COLOR_REQUIRED),
    Picker(&S::m_crButtonBorder, IDC_COLOR_BUTTON_BORDER),
    Picker(&S::m_crButtonText, IDC_COLOR_BUTTON_TEXT),
    Picker(&S::m_crEditorBackground, IDC_COLOR_EDITOR_BACKGROUND),
    Picker(&S::m_crEditorBorder, IDC_COLOR_EDITOR_BORDER),
    Picker(&S::m_crEditorText, IDC_COLOR_EDITOR_TEXT),
    Picker(&S::m_crButtonUpdateBackground, IDC_COLOR_BUTTON_UPDATE_BACKGROUND),
    Picker(&S::m_crButtonUpdateBorder, IDC_COLOR_BUTTON_UPDATE_BORDER),
    Picker(&S::m_crButtonDeleteBackground, IDC_COLOR_BUTTON_DELETE_BACKGROUND),
    Picker(&S::m_crButtonDeleteBorder, IDC_COLOR_BUTTON_DELETE_BORDER),
    Picker(&S::m_crFocus, IDC_COLOR_FOCUS),
};

// Goes by the type of the member pointer in the row, so a row needs no separate kind flag. The
// test compiles only while the variant lists that pointer type exactly once.
bool IsColour(const pv::SettingBinding& row)
{
    return std::holds_alternative<PvColor PvSettings::*>(row.member);
}

} // namespace

// Windows sends CBN_SELCHANGE for a choice by the user, not for SetCurSel, so the selections made
// in OnInitDialog do not write to the settings.
const pv::MessageMapEntry CStylePage::s_messageMap[] = {
    pv::OnCommand(IDC_FONT_NAME, CBN_SELCHANGE, &CStylePage::OnFontNameChanged),
    pv::OnCommand(IDC_FONT_SIZE, CBN_SELCHANGE, &CStylePage::OnFontSizeChanged),
};

CStylePage::CStylePage(PvSettings& settings) : CSettingsPage(IDD_STYLE, settings, kBindings)
{
    // The objects must exist before the first exchange, which indexes both vectors without a
    // bounds check. Holding them by pointer keeps their addresses fixed while the vectors grow.
    for (const pv::SettingBinding& row : kBindings)
    {
        if (IsColour(row))
            m_pickers.push_back(std::make_unique<CColorPicker>());
        if (row.spinId != 0)
            m_spins.push_back(std::make_unique<pv::CSpinButton>());
    }
}

std::span<const pv::SettingBinding> CStylePage::Table()
{
    return kBindings;
}

pv::MessageMap CStylePage::GetMessageMap() const
{
    return pv::MakeMessageMap(s_messageMap);
}

void CStylePage::DoDataExchange(pv::CDataExchange& dx)
{
    // Attaching is done once: DDX_Control leaves a control that is already attached alone.
    size_t picker = 0;
    // Each vector has its own counter because a row's place in the table is not its place in the
    // vector: the border colour is the thirteenth row but uses m_pickers[0].
    size_t spin = 0;
    for (const pv::SettingBinding& row : kBindings)
    {
        if (IsColour(row))
            pv::DDX_Control(dx, row.controlId, *m_pickers[picker++]);
        if (row.spinId != 0)
            pv::DDX_Control(dx, row.spinId, *m_spins[spin++]);
    }
    pv::DDX_Control(dx, IDC_FONT_SIZE, m_cbFontSize);
    pv::DDX_Control(dx, IDC_FONT_NAME, m_cbFontName);
    // Comes after the attaching, so the base exchange finds the control objects already bound to
    // their windows.
    CSettingsPage::DoDataExchange(dx);
}

BOOL CStylePage::OnInitDialog()
{
    // Everything below works through attached controls, so the exchange that attaches them must
    // have run by the time this call returns.
    CPropertyPage::OnInitDialog();

    // The stored name is shown by the first name that begins with it; a name that no installed face begins
    // with is shown as an item of its own, so the sheet shows what the page will ask for. The stored name
    // itself stays as it is.
    const std::wstring& stored = m_settings.m_strFontName;
    int font = m_cbFontName.FindString(-1, stored.c_str());
    if (font == CB_ERR && !stored.empty())
        font = m_cbFontName.AddString(stored);
    // Reached with an empty stored name that matched nothing, or when the list could not take the
    // new item. The search starts after item 0 but wraps round, so item 0 is covered too.
    if (font == CB_ERR || font == CB_ERRSPACE)
        font = m_cbFontName.FindString(0, L"Arial");
    if (font >= 0)
        m_cbFontName.SetCurSel(font);

    int selected = CB_ERR;
    for (const pv::FontSize& size : pv::FontSizes())
    {
        // The index comes from AddString rather than from counting, so it also holds if the list
        // sorts its items. A stored size that is not in the table leaves the list without a
        // selection and the setting unchanged.
        const int index = m_cbFontSize.AddString(std::to_wstring(size.points));
        if (size.points == m_settings.m_nFontSize)
            selected = index;
    }
    if (selected != CB_ERR)
        m_cbFontSize.SetCurSel(selected);

    // The range limits what the arrows can reach; it does not stop a larger number from being
    // typed into the edit.
    size_t spin = 0;
    for (const pv::SettingBinding& row : kBindings)
        if (row.spinId != 0)
            m_spins[spin++]->SetRange32(row.lower, row.upper);
    return TRUE;
}

void CStylePage::OnFontNameChanged()
{
    const int index = m_cbFontName.GetCurSel();
    // Reads the list item, since the edit part of a combo box may still show the old text during
    // this notification.
    if (index != CB_ERR)
        m_settings.m_strFontName = m_cbFontName.GetLBText(index);
}

void CStylePage::OnFontSizeChanged()
{
    const int index = m_cbFontSize.GetCurSel();
    // std::stoi throws on text that is not a number; the items OnInitDialog adds come from
    // std::to_wstring, so they convert back.
    if (index != CB_ERR)
        m_settings.m_nFontSize = std::stoi(m_cbFontSize.GetLBText(index));
}
