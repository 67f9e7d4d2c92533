// The grid of thumbnails: its cells at a size, its selection's moves, and the screen's first row.
#include "grid.h"

#include <algorithm>

std::optional<GridCount> ParseGridCount(const char* text) {
    int numbers[2] = {0, 0};
    int at = 0;
    bool digits = false;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c >= '0' && *c <= '9') {
            numbers[at] = numbers[at] * 10 + (*c - '0');
            if (numbers[at] > 999) return std::nullopt;
            digits = true;
        } else if (*c == 'x' && at == 0 && digits) {
            at = 1;
            digits = false;
        } else {
            return std::nullopt;
        }
    }
    if (at != 1 || !digits || numbers[0] < 1 || numbers[1] < 1) return std::nullopt;
    return GridCount{numbers[0], numbers[1]};
}

GridLayout LayoutGrid(int gx, int gy, std::optional<GridCount> asked) {
    gx = std::max(gx, 1);
    gy = std::max(gy, 2);
    GridLayout layout;
    // at most as many as leave each cell a column and two lines
    const int mostAcross = (gx + GridGap) / (1 + GridGap);
    const int mostDown = gy / 2;
    if (asked) {
        layout.across = std::min(asked->across, mostAcross);
        layout.down = std::min(asked->down, mostDown);
    } else {
        layout.across = std::max(1, (gx + GridGap) / (GridMinWidth + GridGap));
        layout.down = std::max(1, gy / GridMinHeight);
    }
    layout.width = std::max(1, (gx - GridGap * (layout.across - 1)) / layout.across);
    layout.height = gy / layout.down;
    return layout;
}

namespace {

int RowOf(int k, const GridLayout& layout) { return k / layout.across; }

}  // namespace

// The screen's first row as far as the selection needs: the selection's row on it, and no row
// past the last left empty at the bottom where rows above could fill it.
void GridPlace::Show(const GridLayout& layout) {
    const int rows = layout.down;
    const int row = RowOf(selected_, layout);
    int top = RowOf(top_, layout);
    if (row < top) top = row;
    if (row >= top + rows) top = row - rows + 1;
    const int lastRow = count_ > 0 ? RowOf(count_ - 1, layout) : 0;
    top = std::max(0, std::min(top, lastRow - rows + 1));
    top_ = top * layout.across;
}

bool GridPlace::Move(GridMove move, const GridLayout& layout) {
    if (count_ <= 0) return false;
    const int last = count_ - 1;
    const int was = selected_;
    const int page = layout.Page();
    switch (move) {
        case GridMove::Left: selected_ = std::max(0, selected_ - 1); break;
        case GridMove::Right: selected_ = std::min(last, selected_ + 1); break;
        case GridMove::Up:
            if (selected_ - layout.across >= 0) selected_ -= layout.across;
            break;
        case GridMove::Down:
            if (selected_ + layout.across <= last) {
                selected_ += layout.across;
            } else if (RowOf(selected_, layout) < RowOf(last, layout)) {
                selected_ = last;
            }
            break;
        case GridMove::PageDown:
            selected_ = std::min(last, selected_ + page);
            top_ += page;
            break;
        case GridMove::PageUp:
            selected_ = std::max(0, selected_ - page);
            top_ = std::max(0, top_ - page);
            break;
    }
    Show(layout);
    return selected_ != was;
}

void GridPlace::Return(int shown, const GridLayout& layout) {
    selected_ = std::clamp(shown, 0, std::max(0, count_ - 1));
    Show(layout);
}
