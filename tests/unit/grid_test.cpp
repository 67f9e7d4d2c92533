// Unit tests of the grid of thumbnails: the cells at a size, the count asked for, and the selection's moves.
#include <gtest/gtest.h>

#include <optional>

#include "viewer/grid.h"
#include "viewer/grid_view.h"

namespace {

// Worked by hand from the rule: across (gx + 1) / 17 and down gy / 8 (at least one each), or the
// count asked for, at most (gx + 1) / 2 across and gy / 2 down; a cell is (gx - (across - 1)) /
// across columns by gy / down lines.
TEST(GridLayout, CellsAtATerminalSize) {
    struct Case {
        int gx, gy;
        std::optional<GridCount> asked;
        int across, down, width, height;
    };
    const Case cases[] = {
        {79, 22, std::nullopt, 4, 2, 19, 11},             // 80 by 24: 80 / 17 = 4, 22 / 8 = 2, (79 - 3) / 4
        {119, 38, std::nullopt, 7, 4, 16, 9},             // 120 by 40: (119 - 6) / 7 = 16
        {39, 10, std::nullopt, 2, 1, 19, 10},             // 40 by 12
        {33, 16, std::nullopt, 2, 2, 16, 8},              // two of the smallest cells each way, exactly
        {32, 15, std::nullopt, 1, 1, 32, 15},             // a column and a line short of that
        {9, 3, std::nullopt, 1, 1, 9, 3},                 // smaller than one cell: one cell all the same
        {1, 1, std::nullopt, 1, 1, 1, 2},                 // a cell has two lines at the least
        {79, 22, GridCount{3, 2}, 3, 2, 25, 11},          // (79 - 2) / 3 = 25
        {79, 22, GridCount{1, 1}, 1, 1, 79, 22},
        {79, 22, GridCount{100, 50}, 40, 11, 1, 2},       // at most 80 / 2 across and 22 / 2 down
    };
    for (const Case& c : cases) {
        const GridLayout got = LayoutGrid(c.gx, c.gy, c.asked);
        EXPECT_EQ(got.across, c.across) << c.gx << " by " << c.gy;
        EXPECT_EQ(got.down, c.down) << c.gx << " by " << c.gy;
        EXPECT_EQ(got.width, c.width) << c.gx << " by " << c.gy;
        EXPECT_EQ(got.height, c.height) << c.gx << " by " << c.gy;
    }
}

TEST(GridCount, ReadFromCxR) {
    struct Case {
        const char* text;
        int across, down;  // 0: refused
    };
    const Case cases[] = {
        {"4x3", 4, 3}, {"1x1", 1, 1}, {"999x12", 999, 12}, {"1000x1", 0, 0}, {"0x3", 0, 0}, {"4x0", 0, 0},
        {"4", 0, 0},   {"x3", 0, 0},  {"4x", 0, 0},        {"4X3", 0, 0},    {"4x3x2", 0, 0}, {"-4x3", 0, 0},
        {" 4x3", 0, 0}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<GridCount> got = ParseGridCount(c.text);
        ASSERT_EQ(got.has_value(), c.across != 0) << '"' << c.text << '"';
        if (!got) continue;
        EXPECT_EQ(got->across, c.across) << c.text;
        EXPECT_EQ(got->down, c.down) << c.text;
    }
}

struct Step {
    GridMove move;
    int selected, top;
    bool moved;
};

void Walk(GridPlace& place, const GridLayout& layout, const std::vector<Step>& steps) {
    int k = 0;
    for (const Step& step : steps) {
        EXPECT_EQ(place.Move(step.move, layout), step.moved) << "step " << k;
        EXPECT_EQ(place.Selected(), step.selected) << "step " << k;
        EXPECT_EQ(place.Top(), step.top) << "step " << k;
        ++k;
    }
}

// Eleven files four across and two down (80 by 24): rows 0-3, 4-7 and 8-10, the screen showing
// two of them. At the edges nothing moves; Right and Left go on across rows; Down from 7, where
// no file stands below, goes to the last, 10, whose row scrolls the screen to rows 1 and 2
// (top 4); PageDown moves eight on, or to the last, with the screen no further than showing
// the last row at its bottom.
TEST(GridPlace, ArrowsAndPagesAtTheEdges) {
    const GridLayout layout = LayoutGrid(79, 22);
    ASSERT_EQ(layout.across, 4);
    ASSERT_EQ(layout.down, 2);
    GridPlace place(11);
    Walk(place, layout,
         {
             {GridMove::Left, 0, 0, false},    {GridMove::Up, 0, 0, false},      {GridMove::Right, 1, 0, true},
             {GridMove::Right, 2, 0, true},    {GridMove::Right, 3, 0, true},    {GridMove::Right, 4, 0, true},
             {GridMove::Left, 3, 0, true},     {GridMove::Down, 7, 0, true},     {GridMove::Down, 10, 4, true},
             {GridMove::Down, 10, 4, false},   {GridMove::Right, 10, 4, false},  {GridMove::Up, 6, 4, true},
             {GridMove::Up, 2, 0, true},       {GridMove::PageDown, 10, 4, true}, {GridMove::PageDown, 10, 4, false},
             {GridMove::PageUp, 2, 0, true},   {GridMove::PageUp, 0, 0, true},   {GridMove::PageUp, 0, 0, false},
             {GridMove::Down, 4, 0, true},     {GridMove::PageDown, 10, 4, true},
         });
}

// Thirty files four across and two down: rows 0 to 7. Pages of eight, the screen's top row
// at most 6 (the last two rows, 24-29, at the bottom).
TEST(GridPlace, PagesThroughManyFiles) {
    const GridLayout layout = LayoutGrid(79, 22);
    GridPlace place(30);
    Walk(place, layout,
         {
             {GridMove::Right, 1, 0, true},
             {GridMove::PageDown, 9, 8, true},
             {GridMove::PageDown, 17, 16, true},
             {GridMove::PageDown, 25, 24, true},
             {GridMove::PageDown, 29, 24, true},
             {GridMove::PageUp, 21, 16, true},
         });
}

// Back from a file: the selection is the file shown last, the screen where it was while it
// shows it; in a new layout (seven across and four down, at 120 by 40) the screen's top row is
// the one it held rounded down to the new rows (20 / 7: row 2), as far as the last row allows
// (row 4 is the last of 30 files, so the top row is at most 1: file 7); in a layout of one
// cell the screen is the selection itself.
TEST(GridPlace, ThePlaceKeptOnReturn) {
    const GridLayout four = LayoutGrid(79, 22);
    GridPlace place(30);
    Walk(place, four, {{GridMove::PageDown, 8, 8, true}, {GridMove::PageDown, 16, 16, true}});
    place.Return(17, four);
    EXPECT_EQ(place.Selected(), 17);
    EXPECT_EQ(place.Top(), 16);  // rows 4 and 5 still show it
    place.Return(27, four);      // n on from 17 to 27: row 6 comes in at the bottom
    EXPECT_EQ(place.Selected(), 27);
    EXPECT_EQ(place.Top(), 20);

    const GridLayout seven = LayoutGrid(119, 38);
    ASSERT_EQ(seven.across, 7);
    ASSERT_EQ(seven.down, 4);
    place.Return(27, seven);
    EXPECT_EQ(place.Selected(), 27);
    EXPECT_EQ(place.Top(), 7);

    const GridLayout one = LayoutGrid(79, 22, GridCount{1, 1});
    place.Return(27, one);
    EXPECT_EQ(place.Top(), 27);
    place.Return(99, one);  // a file past the last is the last
    EXPECT_EQ(place.Selected(), 29);
    EXPECT_EQ(place.Top(), 29);
}

TEST(GridPlace, NoFilesNoMoves) {
    GridPlace place(0);
    EXPECT_FALSE(place.Move(GridMove::Right, LayoutGrid(79, 22)));
    EXPECT_EQ(place.Selected(), 0);
    EXPECT_EQ(place.Top(), 0);
}

// A cell's name cut to its width counts characters of UTF-8, never cutting one in two: "é" is
// two bytes and one column, "あ" three bytes (and counted as one column too).
TEST(GridNames, CutToColumnsCountsCharacters) {
    const struct {
        const char* text;
        int columns;
        const char* cut;
    } cases[] = {
        {"photo.jpg", 16, "photo.jpg"},
        {"photo.jpg", 5, "photo"},
        {"photo.jpg", 9, "photo.jpg"},
        {"caf\xc3\xa9.png", 4, "caf\xc3\xa9"},
        {"caf\xc3\xa9.png", 3, "caf"},
        {"\xe3\x81\x82\xe3\x81\x84.gif", 1, "\xe3\x81\x82"},
        {"abc", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CutToColumns(c.text, c.columns), c.cut) << c.text << " at " << c.columns;
}

}  // namespace
