// The grid of thumbnails: how many fit in the view, and where the selection goes.
#pragma once

#include <optional>

// A count of thumbnails asked for, across and down ("--grid=4x3").
struct GridCount {
    int across = 0;
    int down = 0;
    bool operator==(const GridCount&) const = default;
};

// "CxR", each a whole number from 1 to 999; nothing for anything else.
std::optional<GridCount> ParseGridCount(const char* text);

// The thumbnails laid out in an output of gx by gy characters: how many across and down, and
// each one's cell, a blank column between two cells across. Each cell's last line holds its
// file's name; the picture has the lines above it.
struct GridLayout {
    int across = 1;
    int down = 1;
    int width = 1;   // a cell's columns
    int height = 2;  // a cell's lines, the name's among them

    int Page() const { return across * down; }
};

// Without a count asked for, as many cells as hold at least MinWidth by MinHeight; with one,
// that count, made smaller where its cells would be narrower than a column or shorter than two
// lines. The room left over is shared out among the cells; always one cell at least.
GridLayout LayoutGrid(int gx, int gy, std::optional<GridCount> asked = std::nullopt);

inline constexpr int GridMinWidth = 16;  // a thumbnail's picture, 16 by 7 characters, and its name
inline constexpr int GridMinHeight = 8;
inline constexpr int GridGap = 1;        // the blank column between two cells

// A move of the selection.
enum class GridMove { Left, Right, Up, Down, PageDown, PageUp };

// The selection among count files laid out row after row, and the first file on the screen
// (always at the start of a row). It is kept while a file is open, so that the grid comes back
// at the same place.
class GridPlace {
public:
    explicit GridPlace(int count) : count_(count) {}

    int Selected() const { return selected_; }
    int Top() const { return top_; }

    // Moves the selection, scrolling the grid by whole rows as far as it needs to stay on the
    // screen; answers whether it moved. Right at a row's end goes on to the next row's start and
    // Left at a row's start back to the last's end; Down from a row above the last row where no
    // file stands below goes to the last file; past the first or the last file nothing moves.
    // PageDown and PageUp move the selection and the screen by a page of rows, the screen no
    // further than to show the last row at its bottom (or the first at its top).
    bool Move(GridMove move, const GridLayout& layout);

    // Back from a file opened from the grid, with file shown in view there (n and p may have
    // moved on), in a layout that may be new (the terminal's size changed): the selection is
    // that file, and the screen stays where it was as far as it still shows it.
    void Return(int shown, const GridLayout& layout);

private:
    void Show(const GridLayout& layout);

    int count_;
    int selected_ = 0;
    int top_ = 0;
};
