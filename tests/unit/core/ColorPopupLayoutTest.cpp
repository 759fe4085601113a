// The colour popup's geometry, hit testing, keyboard moves and placement, without a window.
#include <gtest/gtest.h>

#include "controls/ColorPalette.h"
#include "controls/ColorPopupLayout.h"

namespace {

using popup::kMoreColorsEntry;
using popup::kNoEntry;

// 96 dots per inch, a 2-pixel edge and "More Colors..." measured 72 by 13 pixels: the popup of the
// Windows tests.
const popup::Layout kLayout = popup::MakeLayout(popup::CellSize(96, 2), 2, 72, 13);

// Every expected size is spelled out from its parts, with margin 2 and cell 18, so a failure shows
// which part moved: the width is 4 + 252 = 256, the text area starts at 4 + 180 = 184 and ends at
// 184 + 2 + 23 = 209, and the height is 213.
TEST(ColorPopupLayout, SizesAtNinetySixAndOtherResolutions)
{
    EXPECT_EQ(kLayout.cell, 18);
    EXPECT_EQ(kLayout.width, 2 * 2 + 14 * 18);
    EXPECT_EQ(kLayout.text.left, 2);
    EXPECT_EQ(kLayout.text.top, 2 * 2 + 10 * 18);
    EXPECT_EQ(kLayout.text.right, kLayout.width - 2);
    EXPECT_EQ(kLayout.text.bottom, kLayout.text.top + 2 + (13 + 4 * 2 + 2));
    EXPECT_EQ(kLayout.height, kLayout.text.bottom + 2 * 2) << "grid + 3 margins + the entry's height";
    // Entries count along the rows of 14 cells: 54 = 3 * 14 + 12 is row 3, column 12, so its
    // corner is at 218, 56.
    const popup::Rect cell54 = kLayout.CellRect(54);
    EXPECT_EQ(cell54.left, 2 + 12 * 18);
    EXPECT_EQ(cell54.top, 2 + 3 * 18);
    EXPECT_EQ(cell54.right - cell54.left, 18);

    // The cell grows in proportion to the resolution: 18 pixels at 96 give 27 at 144. At 48 the
    // proportion would give 9, so the lower limit of 7 + 2 * 2 = 11 applies.
    EXPECT_EQ(popup::CellSize(144, 2), 27);
    EXPECT_EQ(popup::CellSize(48, 2), 11) << "never below a 7-pixel swatch inside two margins";
    // A text wider than the grid widens the popup, and the entry with it.
    const popup::Layout wide = popup::MakeLayout(18, 2, 400, 13);
    EXPECT_EQ(wide.width, 404);
    EXPECT_EQ(wide.text.right, 402);
}

// At 144 dots per inch with a 3-pixel edge: every cell owns its whole rectangle, and the edges around the
// grid and the entry's area go to the nearest entry or to none as the division rounds them.
TEST(ColorPopupLayout, HitTestingAtEveryCellsEdges)
{
    // The text of 110 pixels is narrower than the grid's 14 * 27 = 378, so the grid decides the
    // width here.
    const popup::Layout layout = popup::MakeLayout(popup::CellSize(144, 3), 3, 110, 20);
    ASSERT_EQ(layout.cell, 27);
    for (int entry = 0; entry < palette::kColorCount; ++entry)
    {
        const popup::Rect cell = layout.CellRect(entry);
        // Right and bottom are exclusive, so the last pixel of a cell is one less; the next cell
        // starts at that very coordinate.
        for (popup::Point corner : {popup::Point{cell.left, cell.top}, popup::Point{cell.right - 1, cell.bottom - 1}})
            EXPECT_EQ(layout.HitTest(corner), entry) << entry << " at " << corner.x << "," << corner.y;
    }
    // These are the first pixels past the grid, 381 and 273. Less the margin and divided by 27
    // they give column 14 and row 10, one beyond the last of each.
    const int gridRight = 3 + 14 * 27;
    const int gridBottom = 3 + 10 * 27;
    struct Case
    {
        const char* where;
        popup::Point point;
        int entry;
    };
    // The margin is taken off before dividing: x = -1 gives -4 / 27 = 0, still column 0, while x =
    // -40 gives -43 / 27 = -1, which is no column. The area that answers for the text entry lies
    // one margin right of and below its text rectangle.
    const Case cases[] = {
        {"the top-left corner of the margin", {0, 0}, 0},
        {"just past the grid's right edge", {gridRight, 40}, kNoEntry},
        {"just below the grid", {40, gridBottom}, kNoEntry},
        {"the entry's first pixel, a margin inside its area", {layout.text.left + 3, layout.text.top + 3},
         kMoreColorsEntry},
        {"the entry's last pixel", {layout.text.right + 2, layout.text.bottom + 2}, kMoreColorsEntry},
        {"one past the entry's last pixel", {layout.text.right + 3, layout.text.bottom + 2}, kNoEntry},
        {"a pixel left of the window, as the division truncates toward zero", {-1, 10}, 0},
        {"a whole cell left of the window", {-40, 10}, kNoEntry},
        {"below the window", {40, layout.height + 10}, kNoEntry},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout.HitTest(c.point), c.entry) << c.where;
}

TEST(ColorPopupLayout, ArrowKeysWrapThroughMoreColors)
{
    using popup::Arrow;
    struct Case
    {
        int from;
        Arrow arrow;
        int to;
    };
    // The grid holds entries 0 to 139 and the text entry follows the last one. Up and Down step by
    // 14: 125 goes to 139, but 126 would reach 140 and goes to the text entry. Up from 14 reaches
    // 0, and from 13 it leaves the grid.
    const Case cases[] = {
        {kNoEntry, Arrow::Right, kMoreColorsEntry}, {kNoEntry, Arrow::Left, kMoreColorsEntry},
        {kNoEntry, Arrow::Up, kMoreColorsEntry},    {kNoEntry, Arrow::Down, kMoreColorsEntry},
        {13, Arrow::Right, 14},  {139, Arrow::Right, kMoreColorsEntry}, {kMoreColorsEntry, Arrow::Right, 0},
        {14, Arrow::Left, 13},   {0, Arrow::Left, kMoreColorsEntry},    {kMoreColorsEntry, Arrow::Left, 139},
        {5, Arrow::Down, 19},    {125, Arrow::Down, 139},               {126, Arrow::Down, kMoreColorsEntry},
        {kMoreColorsEntry, Arrow::Down, 0},
        {20, Arrow::Up, 6},      {14, Arrow::Up, 0},                    {13, Arrow::Up, kMoreColorsEntry},
        {kMoreColorsEntry, Arrow::Up, 139},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popup::Move(c.from, c.arrow), c.to) << c.from << " " << static_cast<int>(c.arrow);
}

TEST(ColorPopupLayout, ChosenEntryOfAColour)
{
    EXPECT_EQ(popup::ChosenEntry(palette::Rgb(0xFF, 0x00, 0xFF)), 54) << "Magenta";
    EXPECT_EQ(popup::ChosenEntry(palette::Rgb(0xFE, 0x00, 0xFE)), 40) << "Fuchsia, one step from Magenta";
    EXPECT_EQ(popup::ChosenEntry(0), 0);
    EXPECT_EQ(popup::ChosenEntry(palette::Rgb(0xFF, 0xF5, 0xEE)), 139);
    EXPECT_EQ(popup::ChosenEntry(palette::Rgb(1, 2, 3)), kMoreColorsEntry);
    // The whole value is compared: black with its top byte set is not entry 0.
    EXPECT_EQ(popup::ChosenEntry(0xFF000000), kMoreColorsEntry);
    // Finding every colour at its own index also proves that no two entries share a value; that is
    // why Fuchsia has to differ from Magenta.
    for (int i = 0; i < palette::kColorCount; ++i)
        EXPECT_EQ(palette::FindColor(palette::kColors[i].color), i) << palette::kColors[i].name;
}

TEST(ColorPopupLayout, PlacementWithinTheWorkAreaOfThePickersMonitor)
{
    struct Case
    {
        const char* what;
        popup::Rect work;
        popup::Point topLeft;
        int left, top;
    };
    // A 256 by 222 popup under a picker 30 pixels high. The primary monitor is 1280 by 1024 with a task bar of
    // 40 pixels at its bottom; a second one of 1920 by 1080 stands right of it, and a third of 1024 by 768 left
    // of it and higher, at negative coordinates, with a task bar of 30 pixels at its top.
    const popup::Rect primary = {0, 0, 1280, 984};
    const popup::Rect right = {1280, 0, 3200, 1080};
    const popup::Rect left = {-1024, -200, 0, 568};
    const popup::Rect leftWork = {-1024, -170, 0, 568};
    const Case cases[] = {
        {"fits", primary, {200, 150}, 200, 150},
        {"past the right edge", primary, {1100, 150}, 1280 - 256, 150},
        {"before the left edge", primary, {-50, 100}, 0, 100},
        {"past the task bar: above the picker", primary, {300, 900}, 300, 900 - 222 - 30},
        {"past both", primary, {1200, 964}, 1280 - 256, 964 - 222 - 30},
        {"second monitor: stays there", right, {2000, 500}, 2000, 500},
        {"second monitor: past its right edge", right, {3100, 500}, 3200 - 256, 500},
        {"second monitor: by its left edge, not moved onto the first", right, {1290, 900}, 1290, 900 - 222 - 30},
        {"second monitor: past its bottom, which is below the first's", right, {1500, 1000}, 1500, 1000 - 222 - 30},
        {"left monitor: at negative coordinates", left, {-900, -100}, -900, -100},
        {"left monitor: past its right edge", left, {-100, 0}, -256, 0},
        {"left monitor: past its bottom", left, {-500, 400}, -500, 400 - 222 - 30},
        {"left monitor: under its task bar at the top", leftWork, {-500, -200}, -500, -170},
        {"a work area too low for either side: the top stays in it", {0, 0, 800, 300}, {10, 200}, 10, 0},
    };
    for (const Case& c : cases)
    {
        const popup::Rect window = popup::Place(c.topLeft, 256, 222, c.work, 30);
        EXPECT_EQ(window.left, c.left) << c.what;
        EXPECT_EQ(window.top, c.top) << c.what;
        EXPECT_EQ(window.right - window.left, 256) << c.what;
        EXPECT_EQ(window.bottom - window.top, 222) << c.what;
    }
}

} // namespace
