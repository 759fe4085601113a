// The Style page: attaching its controls, the exchange in its fixed order, the font lists and spin ranges.
#include "StylePage.h"

#include <string>

#include "../model/FontSizes.h"
#include "../resources/resource.h"
#include "HelpDocument.h"

namespace {

// The colour buttons, in the order their pickers are attached.
const int kPickerIds[18] = {
    IDC_COLOR_BORDER, IDC_COLOR_HEADER, IDC_COLOR_HEADER_TEXT, IDC_COLOR_TEXT, IDC_COLOR_ROW,
    IDC_COLOR_ROW_ALTERNATE, IDC_COLOR_BUTTON_BACKGROUND, IDC_COLOR_REQUIRED, IDC_COLOR_BUTTON_BORDER,
    IDC_COLOR_BUTTON_TEXT, IDC_COLOR_EDITOR_BACKGROUND, IDC_COLOR_EDITOR_BORDER, IDC_COLOR_EDITOR_TEXT,
    IDC_COLOR_BUTTON_UPDATE_BACKGROUND, IDC_COLOR_BUTTON_UPDATE_BORDER, IDC_COLOR_BUTTON_DELETE_BACKGROUND,
    IDC_COLOR_BUTTON_DELETE_BORDER, IDC_COLOR_FOCUS,
};

struct SpinRange
{
    int id;
    int lower;
    int upper;
};

// Each spin button steps the integer edit before it in the template.
const SpinRange kSpins[11] = {
    {IDC_SPIN_CELL_PADDING, 0, 99},          {IDC_SPIN_ROWS_PER_PAGE, 0, 99},
    {IDC_SPIN_TEXTAREA_HEIGHT, 0, 999},      {IDC_SPIN_BUTTON_BORDER_WIDTH, 0, 100},
    {IDC_SPIN_BUTTON_BORDER_RADIUS, 0, 100}, {IDC_SPIN_BUTTON_PADDING_H, 0, 100},
    {IDC_SPIN_BUTTON_PADDING_V, 0, 100},     {IDC_SPIN_EDITOR_BORDER_WIDTH, 0, 100},
    {IDC_SPIN_EDITOR_BORDER_RADIUS, 0, 100}, {IDC_SPIN_EDITOR_PADDING_H, 0, 100},
    {IDC_SPIN_EDITOR_PADDING_V, 0, 100},
};

} // namespace

const pv::MessageMapEntry CStylePage::s_messageMap[] = {
    pv::OnCommand(IDC_FONT_NAME, CBN_SELCHANGE, &CStylePage::OnFontNameChanged),
    pv::OnCommand(IDC_FONT_SIZE, CBN_SELCHANGE, &CStylePage::OnFontSizeChanged),
};

CStylePage::CStylePage() : CPropertyPage(IDD_STYLE) {}

pv::MessageMap CStylePage::GetMessageMap() const
{
    return pv::MakeMessageMap(s_messageMap);
}

void CStylePage::DoDataExchange(pv::CDataExchange& dx)
{
    // Attaching is done once: DDX_Control leaves a control that is already attached alone.
    for (int i = 0; i < 18; ++i)
        pv::DDX_Control(dx, kPickerIds[i], m_pickers[i]);
    for (int i = 0; i < 11; ++i)
        pv::DDX_Control(dx, kSpins[i].id, m_spins[i]);
    pv::DDX_Control(dx, IDC_FONT_SIZE, m_cbFontSize);
    pv::DDX_Control(dx, IDC_FONT_NAME, m_cbFontName);

    pv::DDX_Int(dx, IDC_CELL_PADDING, m_nCellPadding);
    pv::DDX_Int(dx, IDC_ROWS_PER_PAGE, m_nRowsPerPage);
    pv::DDX_Int(dx, IDC_TEXTAREA_HEIGHT, m_nTextareaHeight);
    pv::DDX_Int(dx, IDC_BUTTON_BORDER_WIDTH, m_nButtonBorderWidth);
    pv::DDX_Int(dx, IDC_BUTTON_BORDER_RADIUS, m_nButtonBorderRadius);
    pv::DDX_Int(dx, IDC_BUTTON_PADDING_H, m_nButtonPaddingH);
    pv::DDX_Int(dx, IDC_EDITOR_PADDING_H, m_nEditorPaddingH);
    pv::DDX_Int(dx, IDC_EDITOR_BORDER_WIDTH, m_nEditorBorderWidth);
    pv::DDX_Int(dx, IDC_EDITOR_BORDER_RADIUS, m_nEditorBorderRadius);
    pv::DDX_Int(dx, IDC_BUTTON_PADDING_V, m_nButtonPaddingV);
    pv::DDX_Int(dx, IDC_EDITOR_PADDING_V, m_nEditorPaddingV);

    pv::DDX_Check(dx, IDC_BORDERED_TABLE, m_bBorderedTable);

    DDX_PickerColor(dx, IDC_COLOR_ROW, m_crRow);
    DDX_PickerColor(dx, IDC_COLOR_ROW_ALTERNATE, m_crRowAlternate);
    DDX_PickerColor(dx, IDC_COLOR_REQUIRED, m_crRequired);
    DDX_PickerColor(dx, IDC_COLOR_FOCUS, m_crFocus);
    DDX_PickerColor(dx, IDC_COLOR_HEADER, m_crHeader);
    DDX_PickerColor(dx, IDC_COLOR_TEXT, m_crText);
    DDX_PickerColor(dx, IDC_COLOR_BORDER, m_crBorder);
    DDX_PickerColor(dx, IDC_COLOR_HEADER_TEXT, m_crHeaderText);
    DDX_PickerColor(dx, IDC_COLOR_EDITOR_TEXT, m_crEditorText);
    DDX_PickerColor(dx, IDC_COLOR_BUTTON_TEXT, m_crButtonText);
    DDX_PickerColor(dx, IDC_COLOR_BUTTON_UPDATE_BORDER, m_crButtonUpdateBorder);
    DDX_PickerColor(dx, IDC_COLOR_EDITOR_BORDER, m_crEditorBorder);
    DDX_PickerColor(dx, IDC_COLOR_BUTTON_DELETE_BORDER, m_crButtonDeleteBorder);
    DDX_PickerColor(dx, IDC_COLOR_BUTTON_BORDER, m_crButtonBorder);
    DDX_PickerColor(dx, IDC_COLOR_BUTTON_UPDATE_BACKGROUND, m_crButtonUpdateBackground);
    DDX_PickerColor(dx, IDC_COLOR_EDITOR_BACKGROUND, m_crEditorBackground);
    DDX_PickerColor(dx, IDC_COLOR_BUTTON_DELETE_BACKGROUND, m_crButtonDeleteBackground);
    DDX_PickerColor(dx, IDC_COLOR_BUTTON_BACKGROUND, m_crButtonBackground);
}

BOOL CStylePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();

    // The stored name is shown by the first name that begins with it; failing that by an Arial face,
    // searched from the second item on and then the first. The stored name itself stays as it is.
    int font = m_cbFontName.FindString(-1, m_strFontName.c_str());
    if (font == CB_ERR)
        font = m_cbFontName.FindString(0, L"Arial");
    if (font != CB_ERR)
        m_cbFontName.SetCurSel(font);

    int selected = CB_ERR;
    for (const pv::FontSize& size : pv::FontSizes())
    {
        const int index = m_cbFontSize.AddString(std::to_wstring(size.points));
        if (size.points == m_nFontSize)
            selected = index;
    }
    if (selected != CB_ERR)
        m_cbFontSize.SetCurSel(selected);

    for (int i = 0; i < 11; ++i)
        m_spins[i].SetRange32(kSpins[i].lower, kSpins[i].upper);
    return TRUE;
}

void CStylePage::OnFontNameChanged()
{
    const int index = m_cbFontName.GetCurSel();
    if (index != CB_ERR)
        m_strFontName = m_cbFontName.GetLBText(index);
}

void CStylePage::OnFontSizeChanged()
{
    const int index = m_cbFontSize.GetCurSel();
    if (index != CB_ERR)
        m_nFontSize = std::stoi(m_cbFontSize.GetLBText(index));
}

void CStylePage::OnHelp()
{
    OpenHelpDocument();
    CPropertyPage::OnHelp();
}
