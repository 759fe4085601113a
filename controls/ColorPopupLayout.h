// The colour popup's geometry and browsing, without a window: where the cells and the "More Colors..." entry
// lie, which entry a point is on, where an arrow key leads, and where the window goes on the screen.
// Portable: no Windows header; the rectangles follow the Windows rules (right and bottom edges outside).
#pragma once

#include <cstdint>

#include "ColorPalette.h"

namespace popup {

// Entries besides the cells 0 to 139.
constexpr int kNoEntry = -1;
constexpr int kMoreColorsEntry = -2;

struct Point
{
    int x = 0;
    int y = 0;
};

struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(Point point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
};

// The cell's side at a screen resolution: 18 pixels at 96 dots per inch, and at least a swatch of 7
// pixels inside a margin on each side.
int CellSize(int dotsPerInch, int margin);

// The layout for a cell size, a margin (the system's edge width) and the measured extent of the entry's
// text, in client coordinates.
struct Layout
{
    int cell = 0;
    int margin = 0;
    int width = 0;
    int height = 0;
    // The "More Colors..." entry's area, from the grid's bottom on.
    Rect text;

    Rect CellRect(int entry) const;
    // The entry under a client point; kNoEntry for a point on none.
    int HitTest(Point point) const;
};
Layout MakeLayout(int cell, int margin, int textWidth, int textHeight);

// The colour's entry: its cell, or "More Colors..." for a colour of no cell.
int ChosenEntry(uint32_t color);

enum class Arrow { Left, Right, Up, Down };
// The hot entry after an arrow key: along the rows and columns, through "More Colors..." at either end;
// from no hot entry, every arrow leads to "More Colors...".
int Move(int hot, Arrow arrow);

// The window's rectangle for a top-left corner under the picker, within `workArea`, the work area of the
// picker's monitor (a second monitor may lie left of or above the first, at negative coordinates): moved to lie
// within its width and, when it would pass its bottom, put above the picker (whose height is `pickerHeight`),
// but never above its top.
Rect Place(Point topLeft, int width, int height, const Rect& workArea, int pickerHeight);

} // namespace popup
