// The colour popup's geometry and keyboard moves.
#include "ColorPopupLayout.h"

#include <algorithm>

namespace popup {

using palette::kColorCount;
using palette::kColumns;
using palette::kRows;

// Turns plain integers into the popup's geometry and its keyboard moves. CellSize gives the cell's
// side, MakeLayout builds the grid and the text entry from it, and CellRect and HitTest go from an
// entry to its place and from a point back to an entry. Nothing is kept between calls: the caller
// holds the Layout and passes the hot entry in.
int CellSize(int dotsPerInch, int margin)
{
    // Whole-number division drops the fraction: 120 dots per inch give 2160 / 96 = 22.
    return std::max(dotsPerInch * 18 / 96, 2 * margin + 7);
}

Layout MakeLayout(int cell, int margin, int textWidth, int textHeight)
{
    Layout layout;
    layout.cell = cell;
    layout.margin = margin;
    const int entryWidth = textWidth + 2 * margin;
    const int entryHeight = textHeight + 4 * margin + 2;
    const int gridWidth = 2 * margin + kColumns * cell;
    const int gridHeight = 2 * margin + kRows * cell;
    layout.width = std::max(gridWidth, entryWidth);
    // The entry's area ends 2 * margin above this height, which leaves room for the shift in
    // HitTest.
    layout.height = gridHeight + 3 * margin + entryHeight;
    layout.text = {margin, gridHeight, layout.width - margin, gridHeight + margin + entryHeight};
    return layout;
}

Rect Layout::CellRect(int entry) const
{
    const int left = margin + (entry % kColumns) * cell;
    const int top = margin + (entry / kColumns) * cell;
    return Rect{left, top, left + cell, top + cell};
}

int Layout::HitTest(Point point) const
{
    // The point is taken relative to the grid's corner, which also shifts the text entry's area by the
    // margin; division truncates toward zero, so the top and left margins belong to the first cells.
    const Point shifted = {point.x - margin, point.y - margin};
    if (text.Contains(shifted))
        return kMoreColorsEntry;
    const int column = shifted.x / cell;
    const int row = shifted.y / cell;
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return kNoEntry;
    const int entry = row * kColumns + column;
    // The last row may have places beyond the last colour; they count as no entry.
    return entry < kColorCount ? entry : kNoEntry;
}

int ChosenEntry(uint32_t color)
{
    const int cell = palette::FindColor(color);
    return cell >= 0 ? cell : kMoreColorsEntry;
}

int Move(int hot, Arrow arrow)
{
    const int last = kColorCount - 1;
    if (hot == kNoEntry)
        return kMoreColorsEntry;
    switch (arrow)
    {
    case Arrow::Right:
        return hot == kMoreColorsEntry ? 0 : hot == last ? kMoreColorsEntry : hot + 1;
    case Arrow::Left:
        return hot == kMoreColorsEntry ? last : hot == 0 ? kMoreColorsEntry : hot - 1;
    case Arrow::Down:
        // From the last row the column is lost: Down leads to "More Colors...", and Up from there
        // to cell 139.
        return hot == kMoreColorsEntry ? 0 : hot + kColumns > last ? kMoreColorsEntry : hot + kColumns;
    case Arrow::Up:
        return hot == kMoreColorsEntry ? last : hot < kColumns ? kMoreColorsEntry : hot - kColumns;
    }
    return hot;
}

Rect Place(Point topLeft, int width, int height, const Rect& workArea, int pickerHeight)
{
    Rect window = {topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height};
    auto offset = [&window](int dx, int dy) {
        window.left += dx;
        window.right += dx;
        window.top += dy;
        window.bottom += dy;
    };
    if (window.right > workArea.right)
        offset(workArea.right - window.right, 0);
    if (window.left < workArea.left)
        offset(workArea.left - window.left, 0);
    // Above the picker instead, its bottom at the picker's top.
    if (window.bottom > workArea.bottom)
        offset(0, -(height + pickerHeight));
    // A work area too low for the popup above the picker: its top edge stays visible, over the picker.
    if (window.top < workArea.top)
        offset(0, workArea.top - window.top);
    return window;
}

} // namespace popup
