// The text viewer: its view state, what the driver chooses for it once, and its entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "../picture/finer.h"
#include "../picture/frames.h"
#include "../picture/picture.h"
#include "../pixels/pixels.h"
#include "../terminal/abilities.h"
#include "cellpass.h"
#include "fill_looks.h"
#include "version.h"

// The command line's usage, printed when the file name is missing and on the help screens.
inline constexpr char UsageLine[] = "quibra(" QUIBRA_VERSION ") use: quibra name.gif <output width> <output height>\n";

// The view's geometry: the classic cells, the whole picture in view (--fit), or the picture as
// large as the terminal allows (--fill).
enum class ViewMode : std::uint8_t { Classic, Fit, Fill };

// The view under --fit: origin and cell width in picture pixels (the cell is dx by 2 dx), wide
// enough for any picture.
struct FitPlace {
    std::int32_t ix = 0;
    std::int32_t iy = 0;
    std::int32_t dx = 1;
};

// The view under --fill: a real scale (characters per picture pixel across; a character stands
// for 1 / scale by 2 / scale pixels), the zoom in steps of 1.5 from the first view's scale, and
// the view's top-left corner in picture pixels.
struct FillPlace {
    double first = 1;   // the first view's scale: the largest at which the whole picture fits
    int zoom = 0;       // steps of 1.5 from the first view, 0 or more
    double scale = 1;   // first * 1.5^zoom
    double x0 = 0;
    double y0 = 0;
};

// What a sample of the filled view stands for: a character (a 1 by 2 pixel-shaped area, up to 16
// a picture pixel), or a screen pixel in the terminal's own pixels (square, up to 16 cells' width
// a picture pixel); and the samples in a column and a line of the terminal, where the pointer is.
struct FillUnits {
    double aspect = 2;  // a sample's height over its width
    double most = 16;   // samples across a picture pixel, at most, zoomed in
    double column = 1;  // samples across a cell
    double line = 1;    // samples down a cell
};

// The viewer's state across commands: the classic fields 16-bit signed values, the turn's command
// as an int, the output size, and what the options add.
struct ViewState {
    std::int16_t inverse = 0;  // not 0: characters from the inverse ramp
    std::int16_t f = 0;        // 0 fuzzy mode, else focus mode
    std::int16_t adj = 0;      // not 0: a silent measuring pass
    std::int16_t top = 0;      // brightest focus cell met since the last reset
    std::int16_t bot = 256;    // darkest focus cell met since the last reset
    std::int16_t cc = 1;       // fuzzy mix: 1 default, 2 red, 3 green, 4 blue blocked
    std::int16_t ix = 0;       // view origin column, relative to the last image
    std::int16_t iy = 0;       // view origin row, relative to the last image
    std::int16_t dx = 8;       // cell width in pixels
    std::int16_t dy = 16;      // cell height in pixels
    int flag = 0;              // the key of the turn's command ('v' for a redraw)
    std::int16_t gx = 79;      // output width in characters
    std::int16_t gy = 24;      // output height in lines
    // The view in force: the setup's, or the classic view where the output size is below one
    // (or the picture empty, under --fill). The pass and the geometry's steps follow it.
    ViewMode view = ViewMode::Classic;
    FitPlace fit;              // under --fit, the view in place of ix, iy, dx and dy
    FillPlace fill;            // under --fill, the view in place of ix, iy, dx and dy
    FillUnits units;           // under --fill, what its samples stand for (gx and gy count them)
    std::int16_t htop = 0;     // with half blocks, the brightest half cell met since a measuring
    std::int16_t hbot = 256;   // pass began, and the darkest
    CellPass cells;            // exact means a measuring pass leaves for its redraw
    FillLooks looks;           // under --fill, the characters of the view last drawn

    // A silent measuring pass next, from no focus cell met.
    void Remeasure() {
        adj = 1;
        top = 0;
        bot = 256;
    }
};

// Dark-to-bright ramp and its reverse.
inline constexpr const char* clortab[16] = {".", ",", ":", ";", "=", "+", "i", "t",
                                            "I", "Y", "V", "X", "R", "B", "M", "W"};
inline constexpr const char* invcltab[16] = {"W", "M", "B", "R", "X", "V", "Y", "I",
                                             "t", "i", "+", "=", ";", ":", ",", "."};

// How the picture's characters are drawn on standard output.
enum class ColourMode : std::uint8_t {
    Off,         // plain characters, as the classic program prints them
    Palette256,  // the nearest entry of the 256-colour palette
    TrueColour,  // 24-bit colour
};

// The shapes a character may take under --fill (the sets of --symbols), each over a grid of sub-samples.
enum class Symbols : std::uint8_t {
    None,      // the plain character of the ramp (one sample a character)
    Half,      // the upper half block: 1 by 2 sub-samples
    Quadrant,  // and the ten quadrant characters: 2 by 2
    Block,     // and the lower and left eighths: 8 by 8
    Sextant,   // the sextants and the halves: 2 by 3
};

// Which of several files the viewer shows: named on the status line, and the way on for n and p.
struct FilePlace {
    const char* name = nullptr;  // the file's name as the status line shows it
    int number = 0;              // its place among the files, from 1
    int count = 0;               // how many files were named; below 2 there is no list, nor n and p
    const char* note = nullptr;  // the first status line's message (files skipped on the way), or null
};

// How the viewer was left: for good, for the next or the previous file, or for the grid of
// thumbnails.
enum class ViewerEnd : std::uint8_t { Leave, Next, Previous, Grid };

// The plan: what the driver chooses for the viewer once, from the options and what the terminal
// can do (the loader reads it too). Every field false, Off or Classic is the classic viewer.
struct ViewerSetup {
    ViewMode view = ViewMode::Classic;
    ColourMode colour = ColourMode::Off;
    bool blocks = false;            // two cells to a character in half blocks (colour and UTF-8 both there)
    Symbols symbols = Symbols::None;  // under --fill, the shapes of a character (colour and UTF-8 there)
    bool keys = false;              // single keys: from the terminal, or read from a script a key at a time
    bool inPlace = false;           // single keys from a terminal, and standard output one: drawn in place
    bool plays = false;             // an animation's frames play (where they are drawn in place)
    bool plainOnSignal = false;     // coloured output at a terminal: a signal that ends the run resets it
    bool mouse = false;             // with single keys at a terminal, the mouse's reports
    bool sizeFromTerminal = false;  // the output size came from the terminal, so it follows it
    // The terminal's background colour, where the terminal says it: under --fill a colour sample
    // partly transparent is then the mean over it of its opaque and transparent parts.
    std::optional<Colour> background;
    Graphics graphics = Graphics::None;  // the terminal's own pixels the picture is drawn in (none: characters)
    CellSize cell{10, 20};          // with pixels, a cell's pixels (as the terminal says; no cell size: 10 by 20)
    std::int32_t registers = 256;   // sixel's colour registers, and its largest picture
    PixelSize largestSixel{1000, 1000};
    Passthrough through = Passthrough::None;  // pixels named inside tmux or screen: through it
    int pictureOut = -1;            // with pixels and no terminal to draw in place: where the first view
                                    // alone goes (standard output, whose text the driver sends elsewhere)
    std::string typed;              // keys typed while the terminal was asked: read before any other
    bool grid = false;              // at a terminal, g and Backspace go to the grid of the files' thumbnails
    FilePlace file;                 // the file among several
};

// The interactive viewer on the picture; returns when the user leaves it, answering how. gx and
// gy are the output size; name is the file's name, for the capture.
// With frames, an animation whose frame in view the picture shows: at a terminal with single
// keys, they play. With finer, a picture held reduced to its first view, decoded again finer
// when a zoom needs more of its pixels.
ViewerEnd show(const Picture& picture, const ViewerSetup& setup, std::int16_t gx, std::int16_t gy, const char* name,
               FrameSource* frames = nullptr, FinerSource* finer = nullptr);

// The samples of a view under --fill: its columns and lines, and each character's sub-samples
// across and down (one each for the plain ramp and plain colour, the shape set's grid otherwise).
struct ViewSamples {
    std::int32_t columns = 0;
    std::int32_t lines = 0;
    int across = 1;
    int down = 1;
};
// The first view's samples, where the view is the picture as large as the terminal allows: gx by
// gy, or at a terminal whose size the view follows, drawn in place, its whole text area but the
// status line's row. columns 0 where the view is another.
ViewSamples FirstViewSamples(const ViewerSetup& setup, std::int16_t gx, std::int16_t gy);
