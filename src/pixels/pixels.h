// The view a pixel canvas draws, the places and sizes it is drawn at, and the canvas interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A view as RGBA pixels: width x height, each row stride bytes after the one above it, four bytes
// a pixel (red, green, blue, alpha). Alpha 0 is transparent; sixel draws every other pixel opaque,
// kitty and iTerm2 blend it over the background by its alpha.
struct PixelView {
    const std::uint8_t* rgba;
    std::int32_t width;
    std::int32_t height;
    std::size_t stride;

    const std::uint8_t* Row(std::int32_t y) const { return rgba + static_cast<std::size_t>(y) * stride; }

    // Whether every pixel's alpha is 255 (the view can be sent without its alpha).
    bool Opaque() const {
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* p = Row(y);
            for (std::int32_t x = 0; x < width; ++x, p += 4)
                if (p[3] != 255) return false;
        }
        return true;
    }
};

// A cell of the terminal, counted from 0 at the top-left corner of the screen.
struct CellPlace {
    std::int32_t column;
    std::int32_t row;
};

// The pixels of one cell.
struct CellSize {
    std::int32_t width;
    std::int32_t height;
};

// A size in pixels.
struct PixelSize {
    std::int32_t width;
    std::int32_t height;
};

// The cells a picture covers, and how many rows below it the terminal may move the cursor into
// when it has drawn it (rows that must exist on the screen, or the screen scrolls).
struct CellSpan {
    std::int32_t columns;
    std::int32_t rows;
    std::int32_t rows_below;
};

// A rectangle of a picture's pixels.
struct PixelRect {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

// How the bytes reach the terminal: straight, or through a multiplexer that would otherwise keep
// the picture's sequences to itself.
enum class Passthrough { None, Tmux, Screen };

// Appends one whole escape sequence (a DCS, APC or OSC with its end) as the multiplexer passes it
// on: tmux takes it in `ESC P tmux; ... ESC \` with every ESC doubled; screen in DCS strings of at
// most 512 bytes, none holding an ESC followed by a backslash (which would end it early).
void AppendThrough(Passthrough through, std::string_view sequence, std::string& out);

// Appends the move of the cursor to cell at (never through the multiplexer: it keeps its own cursor).
void AppendCursorTo(CellPlace at, std::string& out);

// Appends what erases the cells (rows x columns from at), and with them what was drawn there.
void AppendBlank(CellPlace at, CellSpan cells, std::string& out);

class KeptPictures;

// One output in the terminal's own pixels. Every call appends the bytes to write to out; a canvas
// writes nothing itself, so the caller chooses when the bytes go. Nothing of the picture reaches
// out but encoded bytes (sixel data or base64).
class PixelCanvas {
public:
    PixelCanvas(CellSize cell, Passthrough through) : cell_(cell), through_(through) {}
    virtual ~PixelCanvas() = default;
    // The size of the terminal's cells, after the terminal has changed it.
    void SetCellSize(CellSize cell) { cell_ = cell; }
    // Draws view with its top-left corner at the top-left corner of cell at; the cursor is moved
    // there first. The view must fit within MaxSize().
    virtual void Draw(const PixelView& view, CellPlace at, std::string& out) = 0;
    // Takes what Draw put on the screen away again (the cells it covered are left blank).
    virtual void Clear(std::string& out) = 0;
    // The cells that a view of width x height pixels covers.
    virtual CellSpan Cells(std::int32_t width, std::int32_t height) const = 0;
    // The largest view this canvas draws; a larger one is cut to it (its right and bottom go).
    virtual PixelSize MaxSize() const = 0;
    // A canvas whose terminal keeps the pictures sent to it hands out that side of itself, so that
    // a zoom or a pan is a new placement of the same picture; the others answer nullptr.
    virtual KeptPictures* Keeper() { return nullptr; }

protected:
    CellSize cell_;
    Passthrough through_;
};

// Pictures sent once and kept by the terminal, each shown again from any rectangle of it at any
// cell size. A picture is known by the id that Send answers.
class KeptPictures {
public:
    virtual ~KeptPictures() = default;
    // Sends picture once, draws nothing; answers its id.
    virtual std::uint32_t Send(const PixelView& picture, std::string& out) = 0;
    // Shows the rectangle source of picture id scaled into cells (columns x rows) with its top-left
    // corner at cell at. A picture shown again replaces its last showing; shown pictures stay until
    // Clear.
    virtual void Show(std::uint32_t id, PixelRect source, CellPlace at, CellSpan cells, std::string& out) = 0;
    // Shows picture id at its own size with its top-left corner at cell at, beside what is shown
    // already (the grid's thumbnails, one showing each); shown again, it moves there.
    virtual void ShowBeside(std::uint32_t id, CellPlace at, std::string& out) = 0;
    // Takes away where ShowBeside showed picture id; the terminal keeps the picture.
    virtual void Unplace(std::uint32_t id, std::string& out) = 0;
    // Forgets picture id: the terminal frees it, and takes away where it is shown.
    virtual void Forget(std::uint32_t id, std::string& out) = 0;
    // Forgets every picture sent (on the way out).
    virtual void ForgetAll(std::string& out) = 0;
};
