// The grid of thumbnails at a terminal: the files drawn small as they are read, a selection among them, one opened.
#pragma once

#include <optional>
#include <string>

#include "../picture/picture.h"
#include "capture.h"
#include "geometry.h"
#include "grid.h"
#include "keys.h"
#include "mouse.h"
#include "pixel_screen.h"
#include "screen.h"
#include "thumbnails.h"
#include "viewer.h"

// How the grid was left: for good, or to open file open.
struct GridEnd {
    bool leave = true;
    int open = 0;
};

// The grid's run at a terminal (standard input and output both one): the screen's thumbnails
// read first, each drawn when it is ready, the status line counting them ("3/40 read").
class GridView {
public:
    GridView(ThumbnailSource& source, GridPlace& place, const ViewerSetup& setup, std::optional<GridCount> count)
        : source_(source), place_(place), setup_(setup), count_(count), pixels_(setup) {}
    GridView(const GridView&) = delete;
    GridView& operator=(const GridView&) = delete;

    // The loop: until the user leaves, the input ends, or a file is opened. note is the first
    // status line's message (why a file could not be opened), or empty; shown, the file last
    // in view, which the selection comes back to.
    GridEnd Run(const std::string& note, std::optional<int> shown);

    // File k's thumbnail, as large as its rectangle allows and centred in it: width by lines
    // cells from column and line of the screen (from 0), through the render pass of the filled
    // view; in a terminal with pixels, in the cells' pixels as the full view's are made. The one
    // call that draws a picture of the grid.
    void DrawThumbnail(int k, const Picture& picture, int column, int line, int width, int lines);

private:
    void Layout();
    void Scrolled(int top);
    void DrawAll();
    void DrawCell(int k);
    void DrawName(int k);
    void DrawStatus();
    void DrawHelp();
    std::optional<int> CellAt(int column, int line) const;
    bool OnScreen(int k) const { return k >= place_.Top() && k < place_.Top() + layout_.Page() && k < source_.Count(); }
    int CellColumn(int k) const { return (k - place_.Top()) % layout_.across * (layout_.width + GridGap); }
    int CellLine(int k) const { return (k - place_.Top()) / layout_.across * layout_.height; }

    ThumbnailSource& source_;
    GridPlace& place_;
    const ViewerSetup setup_;
    const std::optional<GridCount> count_;
    GridLayout layout_;
    int lines_ = 24;  // the terminal's lines: the grid above, the status line on the last
    ViewScreen screen_;
    Capture capture_;  // never opened: the grid has no capture
    FillView fill_;
    KeyReader keys_;
    MouseGestures gestures_;  // the wheel's turns among the mouse's reports
    bool mouse_ = false;
    std::string message_;  // the status line's message until the next key
    PixelScreen pixels_;   // the thumbnails in the terminal's own pixels, where it draws them
};

// The text cut to at most columns characters of UTF-8 (a character counted as one column).
std::string CutToColumns(const std::string& text, int columns);
