// The stylesheet of the published page: thirty rules scoped to the object's element, ten for the whole page, then
// the object's rules for keyboards and narrow screens.
#include "StyleSheet.h"

#include <initializer_list>
#include <string>

#include "CssValues.h"

namespace pv {

namespace {

// The colour of m_crFocus that leaves out the focus rule.
const PvColor kNoFocusRule = 0x00FEFEFE;

// Below this width a phone or a narrow window gets the stacked form and the larger targets.
const wchar_t kNarrowScreen[] = L"@media (max-width: 600px)";
// Below 600 px the listing's rows are drawn as cards, when the designer asks for them.
const wchar_t kPhoneScreen[] = L"@media (max-width: 599.98px)";

void AppendRule(std::wstring& out, const wchar_t* selector, std::initializer_list<std::wstring> declarations)
{
    out += selector;
    out += L"\r\n{\r\n";
    for (const std::wstring& declaration : declarations)
        out += L"   " + declaration + L"\r\n";
    out += L"}\r\n";
}

// The leading digits of a pixel text: "9.3" counts as 9. Sizes of extreme settings wrap as the height does.
uint32_t LeadingInteger(const std::wstring& text)
{
    uint32_t value = 0;
    for (size_t i = 0; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - L'0');
    return value;
}

// Rules that leave a desktop page drawn as before for the mouse: a focus ring that only keyboard focus shows
// (text fields show it on any focus), a skip link hidden until it has focus, a box that scrolls a wide table
// sideways, and the stacked form and 24 px targets of a narrow screen.
void AppendKeyboardAndPhoneRules(std::wstring& out, const PvStyleSettings& s)
{
    // The colour that leaves out the glow of rule 10 leaves the browser's own ring too.
    if (s.m_crFocus != kNoFocusRule)
    {
        AppendRule(out,
                   L"#$ID$ a:focus-visible, #$ID$ button:focus-visible, #$ID$ input:focus-visible, "
                   L"#$ID$ select:focus-visible, #$ID$ textarea:focus-visible, #$ID$ [tabindex]:focus-visible, "
                   // A date picker's focus sits on one of its fields inside it, which never makes it focus-visible.
                   L"#$ID$ input[type='date']:focus, #$ID$ input[type='datetime-local']:focus",
                   {L"outline: 2px solid " + ColorToHex(s.m_crFocus) + L";", L"outline-offset: 2px;"});
        // A page link is drawn over its left neighbour's edge; the focused one comes to the top, ring and all.
        AppendRule(out, L"#$ID$ .pagination > li > a:focus-visible", {L"z-index: 3;"});
    }
    AppendRule(out, L"#$ID$ .skip-link",
               {L"position: absolute;", L"width: 1px;", L"height: 1px;", L"margin: -1px;", L"padding: 0;", L"overflow: hidden;",
                L"clip: rect(0 0 0 0);", L"white-space: nowrap;"});
    // Absolute without offsets: it shows where it stands in the markup, over what follows.
    AppendRule(out, L"#$ID$ .skip-link:focus",
               {L"z-index: 10;", L"width: auto;", L"height: auto;", L"margin: 0;",
                L"padding: " + IntToString(s.m_nButtonPaddingV) + L"px " + IntToString(s.m_nButtonPaddingH) + L"px;",
                L"overflow: visible;", L"clip: auto;", L"background: " + ColorToHex(s.m_crButtonBackground) + L";",
                L"color: " + ColorToHex(s.m_crButtonText) + L";"});
    AppendRule(out, L"#$ID$ .table-scroll", {L"max-width: 100%;", L"overflow-x: auto;"});
    // The header cells are column headers for screen readers, drawn as the plain cells they were; a row's delete
    // form stands in its cell as the link it replaced did.
    AppendRule(out, L"#$ID$ .thead th", {L"font-weight: inherit;", L"text-align: inherit;"});
    AppendRule(out, L"#$ID$ .table td > form", {L"display: inline;", L"margin: 0;"});
    // A button, unlike the link, makes its line as tall as its padding and border: margins that take them back
    // leave the row as high as before and the button level with the Edit link.
    AppendRule(out, L"#$ID$ .table td > form > .button",
               // Summed wide: extreme settings would overflow a 32-bit sum.
               {L"margin: " + std::to_wstring(-(static_cast<long long>(s.m_nButtonPaddingV) + s.m_nButtonBorderWidth)) + L"px 0;",
                L"font: inherit;",
                L"line-height: inherit;", L"vertical-align: baseline;"});

    out += kNarrowScreen;
    out += L"\r\n{\r\n";
    // The search bar may wrap: its cell keeps its line whole on a wide screen only.
    AppendRule(out, L"#$ID$ .header td", {L"white-space: normal !important;"});
    AppendRule(out, L"#$ID$ #search_value", {L"max-width: 100%;"});
    // The form's rows stack: each title above its control, the row's border around both. Cells count their
    // padding in their width here, or a row would reach past the screen by it.
    AppendRule(out, L"#$ID$ form .table, #$ID$ form .table tbody, #$ID$ form .table tr, #$ID$ form .table td",
               {L"display: block;", L"box-sizing: border-box;", L"width: 100%;"});
    AppendRule(out, L"#$ID$ form .table td", {L"border: 0;"});
    AppendRule(out, L"#$ID$ form .table td:first-child", {L"padding-bottom: 0;"});
    // min-height and min-width need a box: links are inline until made inline-block.
    AppendRule(out, L"#$ID$ a, #$ID$ button", {L"display: inline-block;", L"min-height: 24px;", L"min-width: 24px;"});
    AppendRule(out, L"#$ID$ .thead a", {L"line-height: 24px;"});
    AppendRule(out, L"#$ID$ input[type='checkbox']", {L"min-width: 24px;"});
    out += L"}\r\n";
}

// Phone cards: under 600 px each listed row is a card, each value beside its field's title (the cell's
// data-title), the row's actions at its foot, and the page list shortened to previous, "current of total" (the
// page-count item, hidden on wider screens) and next. A date cell keeps its date on one line at every width. The
// scroll box, a named region, takes the page's focus ring where the browser makes it a Tab stop.
void AppendPhoneCardRules(std::wstring& out, const PvStyleSettings& s)
{
    const std::wstring cellPadding = IntToString(s.m_nCellPadding);
    AppendRule(out, L"#$ID$ .table td.date", {L"white-space: nowrap;"});
    AppendRule(out, L"#$ID$ .pagination > li.page-count", {L"display: none;"});
    if (s.m_crFocus != kNoFocusRule)
        // Drawn inside the box: at the screen's edge an outer ring would be cut off.
        AppendRule(out, L"#$ID$ .table-scroll:focus-visible",
                   {L"outline: 2px solid " + ColorToHex(s.m_crFocus) + L";", L"outline-offset: -2px;"});

    out += kPhoneScreen;
    out += L"\r\n{\r\n";
    AppendRule(out, L"#$ID$ .table-scroll > .table, #$ID$ .table-scroll > .table > tbody, #$ID$ .table-scroll > .table > tbody > tr",
               {L"display: block;", L"box-sizing: border-box;", L"width: 100%;"});
    // The cards stand in the box without the table's own frame.
    AppendRule(out, L"#$ID$ .table-scroll > .table, #$ID$ .table-scroll > .table > tbody", {L"border: 0;", L"padding: 0;"});
    AppendRule(out, L"#$ID$ .table-scroll > .table > tbody > tr",
               {L"border: 1px solid " + ColorToHex(s.m_crBorder) + L";", L"margin-bottom: " + cellPadding + L"px;"});
    // The header row stays as a bar of the sort links; its cells over the actions go.
    AppendRule(out, L"#$ID$ .table-scroll .thead > th", {L"display: inline-block;", L"border: 0;"});
    AppendRule(out, L"#$ID$ .table-scroll .thead > th ~ td", {L"display: none;"});
    // Columns of fixed shares of the card: a long value wraps inside its own instead of widening the card.
    AppendRule(out, L"#$ID$ .table-scroll td[data-title]",
               {L"display: grid;", L"grid-template-columns: minmax(0, 2fr) minmax(0, 3fr);",
                L"column-gap: " + cellPadding + L"px;", L"border: 0;", L"text-align: start;", L"overflow-wrap: anywhere;"});
    AppendRule(out, L"#$ID$ .table-scroll td[data-title]::before", {L"content: attr(data-title);", L"font-weight: bold;"});
    // What a value holds besides its text (a lookup's mark of a missing row) stays in the value's column.
    AppendRule(out, L"#$ID$ .table-scroll td[data-title] > *", {L"grid-column: 2;"});
    AppendRule(out, L"#$ID$ .table-scroll tr:not(.thead) > td:not([data-title])", {L"display: inline-block;", L"border: 0;"});
    AppendRule(out, L"#$ID$ .table-scroll tr:not(.thead) > td:not([data-title]):empty", {L"display: none;"});
    // Side by side, the Delete button stands level with the Edit link without the table row's margins.
    AppendRule(out, L"#$ID$ .table-scroll td > form > .button", {L"margin: 0;"});
    // The bar's two cells stack, so that the search box's own width never makes the page wider than the screen.
    AppendRule(out, L"#$ID$ .header table, #$ID$ .header tbody, #$ID$ .header tr, #$ID$ .header td", {L"display: block;"});
    // A group of the finding's controls (a range's two fields) wraps rather than leave the screen.
    AppendRule(out, L"#$ID$ .search-more > span", {L"white-space: normal !important;"});
    AppendRule(out, L"#$ID$ .pagination > li", {L"display: none;"});
    AppendRule(out, L"#$ID$ .pagination > li:first-child, #$ID$ .pagination > li:last-child, #$ID$ .pagination > li.page-count",
               {L"display: inline;"});
    // As tall as the page links beside it, which are 24 px targets here.
    AppendRule(out, L"#$ID$ .pagination > li.page-count > span", {L"min-height: 24px;"});
    out += L"}\r\n";
}

// The object's element carries dir="rtl": text and table cells follow it by themselves; what the rules above place
// by side (the page links' floats, overlaps and rounded ends, the alert's close button) is mirrored here.
void AppendRightToLeftRules(std::wstring& out, const PvStyleSettings& s)
{
    const std::wstring buttonRadius = IntToString(s.m_nButtonBorderRadius);
    AppendRule(out, L"#$ID$ .pagination > li > a, #$ID$ .pagination > li > span",
               {L"float: right;", L"margin-left: 0;", L"margin-right: -1px;"});
    AppendRule(out, L"#$ID$ .pagination > li:first-child > a, #$ID$ .pagination > li:first-child > span",
               {L"margin-right: 0;", L"border-radius: 0;", L"border-bottom-right-radius: " + buttonRadius + L"px;",
                L"border-top-right-radius: " + buttonRadius + L"px;"});
    AppendRule(out, L"#$ID$ .pagination > li:last-child > a, #$ID$ .pagination > li:last-child > span",
               {L"border-bottom-right-radius: 0;", L"border-top-right-radius: 0;",
                L"border-bottom-left-radius: " + buttonRadius + L"px;", L"border-top-left-radius: " + buttonRadius + L"px;"});
    AppendRule(out, L"#$ID$ .pagination > li:first-child:last-child > a, #$ID$ .pagination > li:first-child:last-child > span",
               {L"border-radius: " + buttonRadius + L"px;"});
    AppendRule(out, L"#$ID$ .close", {L"float: left;"});
    AppendRule(out, L"#$ID$ .alert-dismissible", {L"padding-right: 15px;", L"padding-left: 35px;"});
    AppendRule(out, L"#$ID$ .alert-dismissible .close", {L"right: auto;", L"left: 0px;"});
}

} // namespace

std::wstring StyleSheet(const PvStyleSettings& s, bool rightToLeft, bool phoneCards)
{
    const std::wstring size = pv::FontSizeToPixels(s.m_nFontSize);
    const std::wstring shadow = pv::ColorToRgba(s.m_crFocus, 153);
    // Unsigned arithmetic wraps where extreme settings would overflow; ordinary values are unaffected.
    const uint32_t heightBits = LeadingInteger(size) +
                                2u * (static_cast<uint32_t>(s.m_nEditorBorderWidth) + static_cast<uint32_t>(s.m_nEditorPaddingV)) + 2u;
    const std::wstring height = IntToString(static_cast<int32_t>(heightBits));
    const std::wstring buttonRadius = IntToString(s.m_nButtonBorderRadius);
    const std::wstring cellPadding = IntToString(s.m_nCellPadding);
    const std::wstring headerText = ColorToHex(s.m_crHeaderText);

    std::wstring out;
    AppendRule(out, L"#$ID$, #$ID$ input, #$ID$ button, #$ID$ .button, #$ID$ select, #$ID$ textarea",
               {L"box-sizing: border-box;", L"color: " + ColorToHex(s.m_crText) + L";", L"font-family: " + s.m_strFontName + L";",
                L"font-size: " + size + L"px;"});
    // The row rules below are more specific than ".thead"; without !important the header row would take the
    // row colours and m_crHeader would never show.
    AppendRule(out, L"#$ID$ .thead",
               {L"background: " + ColorToHex(s.m_crHeader) + L" !important;", L"color: " + headerText + L";", L"font-weight: bold;"});
    AppendRule(out, L"#$ID$ .thead a", {L"color: " + headerText + L";"});
    AppendRule(out, L"#$ID$ td", {L"vertical-align: top;", L"font-size: " + size + L"px;"});

    AppendRule(out, L"#$ID$ .button",
               {L"background: " + ColorToHex(s.m_crButtonBackground) + L";",
                L"border: " + IntToString(s.m_nButtonBorderWidth) + L"px solid " + ColorToHex(s.m_crButtonBorder) + L";",
                L"border-radius: " + buttonRadius + L"px;", L"color: " + ColorToHex(s.m_crButtonText) + L";",
                L"padding: " + IntToString(s.m_nButtonPaddingV) + L"px " + IntToString(s.m_nButtonPaddingH) + L"px;",
                L"text-decoration: none;"});
    AppendRule(out, L"#$ID$ .button-update",
               {L"background: " + ColorToHex(s.m_crButtonUpdateBackground) + L";",
                L"border: " + IntToString(s.m_nButtonBorderWidth) + L"px solid " + ColorToHex(s.m_crButtonUpdateBorder) + L";"});
    AppendRule(out, L"#$ID$ .button-delete",
               {L"background: " + ColorToHex(s.m_crButtonDeleteBackground) + L";",
                L"border: " + IntToString(s.m_nButtonBorderWidth) + L"px solid " + ColorToHex(s.m_crButtonDeleteBorder) + L";"});
    AppendRule(out, L"#$ID$ input, #$ID$ select, #$ID$ textarea",
               {L"background: " + ColorToHex(s.m_crEditorBackground) + L";",
                L"border: " + IntToString(s.m_nEditorBorderWidth) + L"px solid " + ColorToHex(s.m_crEditorBorder) + L";",
                L"border-radius: " + IntToString(s.m_nEditorBorderRadius) + L"px;", L"color: " + ColorToHex(s.m_crEditorText) + L";",
                L"padding: " + IntToString(s.m_nEditorPaddingV) + L"px " + IntToString(s.m_nEditorPaddingH) + L"px;"});
    AppendRule(out, L"#$ID$ .required", {L"background: " + ColorToHex(s.m_crRequired) + L" !important;"});
    if (s.m_crFocus != kNoFocusRule)
        AppendRule(out, L"#$ID$ input:focus, #$ID$ textarea:focus, #$ID$ select:focus",
                   {L"border-color: " + ColorToHex(s.m_crFocus) + L";",
                    L"box-shadow: inset 0px 1px 1px rgba(0,0,0,0.075), 0px 0px 8px " + shadow + L";", L"outline: 0;"});

    const std::wstring border = L"border: 1px solid " + ColorToHex(s.m_crBorder) + L";";
    AppendRule(out, L"#$ID$ .table", {border, L"border-collapse: collapse;", L"border-spacing: 0;", L"width: 100%;"});
    AppendRule(out, L"#$ID$ .table tr", {L"background-color: " + ColorToHex(s.m_crRow) + L";"});
    AppendRule(out, L"#$ID$ .table tr:nth-of-type(odd)", {L"background-color: " + ColorToHex(s.m_crRowAlternate) + L";"});
    const wchar_t* cellSelector = L"#$ID$ .table thead, #$ID$ .table tbody, #$ID$ .table tr, #$ID$ .table th, #$ID$ .table td";
    const std::wstring cellPaddingDeclaration = L"padding: " + cellPadding + L"px;";
    if (s.m_bBorderedTable != 0)
        AppendRule(out, cellSelector, {border, cellPaddingDeclaration});
    else
        AppendRule(out, cellSelector, {cellPaddingDeclaration});
    AppendRule(out, L"#$ID$ div table td", {cellPaddingDeclaration});
    AppendRule(out, L"#$ID$ input, #$ID$ select", {L"height: " + height + L"px;"});
    AppendRule(out, L"#$ID$ input, #$ID$ select, #$ID$ textarea", {L"width: 100%;"});
    AppendRule(out, L"#$ID$ textarea", {L"height: " + IntToString(s.m_nTextareaHeight) + L"px;"});
    AppendRule(out, L"#$ID$ #search_name, #$ID$ input[type='checkbox']", {L"width: auto !important;"});

    AppendRule(out, L"#$ID$ .arrow-up",
               {L"display: inline-block;", L"width: 0;", L"height: 0;", L"border-left: 5px solid transparent;",
                L"border-right: 5px solid transparent;", L"border-bottom: 5px solid " + headerText + L";"});
    AppendRule(out, L"#$ID$ .arrow-down",
               {L"display: inline-block;", L"width: 0;", L"height: 0;", L"border-left: 5px solid transparent;",
                L"border-right: 5px solid transparent;", L"border-top: 5px solid " + headerText + L";"});
    AppendRule(out, L"#$ID$ .header", {L"margin: 0;", L"width: 100%;"});
    AppendRule(out, L"#$ID$ .nav", {L"margin: " + cellPadding + L"px 0 0 0;", L"text-align: center;", L"width: 100%;"});
    AppendRule(out, L"#$ID$ .pagination",
               {L"display: inline-block;", L"list-style: none;", L"padding: 0;", L"border-radius: " + buttonRadius + L"px;",
                L"font-weight: normal;", L"font-size: 0;"});
    AppendRule(out, L"#$ID$ .pagination > li", {L"display: inline;", L"font-size: " + size + L"px;"});
    // The page links take the button colours the other way round; the current page's item takes them as buttons do.
    AppendRule(out, L"#$ID$ .pagination > li > a, #$ID$ .pagination > li > span",
               {L"position: relative;", L"float: left;",
                L"padding: " + IntToString(s.m_nButtonPaddingV) + L"px " + IntToString(s.m_nButtonPaddingH) + L"px;",
                L"text-decoration: none;", L"background-color: " + ColorToHex(s.m_crButtonText) + L";",
                L"border: 1px " + ColorToHex(s.m_crBorder) + L" solid;", L"color: " + ColorToHex(s.m_crButtonBackground) + L";",
                L"margin-left: -1px;"});
    AppendRule(out, L"#$ID$ .pagination > li:first-child > a, #$ID$ .pagination > li:first-child > span",
               {L"margin-left: 0;", L"border-bottom-left-radius: " + buttonRadius + L"px;",
                L"border-top-left-radius: " + buttonRadius + L"px;"});
    AppendRule(out, L"#$ID$ .pagination > li:last-child > a, #$ID$ .pagination > li:last-child > span",
               {L"border-bottom-right-radius: " + buttonRadius + L"px;", L"border-top-right-radius: " + buttonRadius + L"px;"});
    AppendRule(out,
               L"#$ID$ .pagination > .active > a, #$ID$ .pagination > .active > span, #$ID$ .pagination > .active > a:hover, "
               L"#$ID$ .pagination > .active > span:hover, #$ID$ .pagination > .active > a:focus, "
               L"#$ID$ .pagination > .active > span:focus",
               {L"z-index: 2;", L"background-color: " + ColorToHex(s.m_crButtonBackground) + L";",
                L"border-color: " + ColorToHex(s.m_crButtonBackground) + L";", L"color: " + ColorToHex(s.m_crButtonText) + L";",
                L"cursor: default;"});
    // #767676 is the lightest grey that keeps 4.5:1 on white.
    AppendRule(out,
               L"#$ID$ .pagination > .disabled > span, #$ID$ .pagination > .disabled > span:hover, "
               L"#$ID$ .pagination > .disabled > span:focus, #$ID$ .pagination > .disabled > a, "
               L"#$ID$ .pagination > .disabled > a:hover, #$ID$ .pagination > .disabled > a:focus ",
               {L"background-color: #FFFFFF;", L"color: #767676;", L"cursor: not-allowed;"});

    AppendRule(out, L".fade", {L"opacity: 0;", L"-webkit-transition: opacity .15s linear;", L"transition: opacity .15s linear;"});
    AppendRule(out, L".fade.show", {L"opacity: 1;"});
    AppendRule(out, L".close",
               {L"color: #000;", L"float: right;", L"font-size: 1.5rem;", L"font-weight: 700;", L"line-height: 1;", L"margin: 0;",
                L"opacity: 0.5;", L"text-shadow: 0px 1px 0px #fff;"});
    AppendRule(out, L"button.close",
               {L"background-color: transparent;", L"border: 0;", L"padding: 0;", L"-webkit-appearance: none;"});
    AppendRule(out, L".alert-dismissible .close",
               {L"color: inherit;", L"position: absolute;", L"top: 0px;", L"right: 0px;", L"padding: .75rem 1.25rem;"});
    AppendRule(out, L":not(:disabled):not(.disabled).close ", {L"cursor: pointer;"});
    AppendRule(out, L".alert",
               {L"border: 1px solid transparent;", L"border-radius: 4px;", L"box-sizing: border-box;", L"padding: 15px;",
                L"position: relative;", L"width: 100%"});
    AppendRule(out, L".alert-dismissable, .alert-dismissible ", {L"padding-right: 35px;"});
    AppendRule(out, L".alert-success ", {L"background-color: #dff0d8;", L"border-color: #d6e9c6;", L"color: #3c763d;"});
    AppendRule(out, L".alert-danger", {L"background-color: #f2dede;", L"border-color: #ebccd1;", L"color: #a94442;"});
    AppendKeyboardAndPhoneRules(out, s);
    if (phoneCards)
        AppendPhoneCardRules(out, s);
    if (rightToLeft)
        AppendRightToLeftRules(out, s);
    return out;
}

} // namespace pv
