// The filled view drawn in the terminal's own pixels (kitty, sixel, iTerm2): the canvas, the
// view's pixels, and under kitty the picture kept by the terminal for zooms and pans.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "../picture/picture.h"
#include "../pixels/pixels.h"
#include "capture.h"
#include "fill_pixels.h"
#include "viewer.h"

// The screen pixels of the view in force (vs.fill over vs.gx by vs.gy screen pixels), each the
// exact area mean of the picture under it.
void MakeViewPixels(const ViewState& vs, const PictureStore& store, PixelAlpha alpha,
                    const std::optional<Colour>& background, ViewPixels& out);

// The plain characters of the same part of the picture that a pixel view shows, into the capture
// alone (a character as wide as a cell, half as high again as wide, as the filled view's are).
void CaptureOfPixels(const ViewState& vs, const PictureStore& store, CellSize cell, Capture& capture);

class PixelScreen {
public:
    // The canvas of the setup's graphics; none for characters.
    explicit PixelScreen(const ViewerSetup& setup);
    ~PixelScreen();
    PixelScreen(const PixelScreen&) = delete;
    PixelScreen& operator=(const PixelScreen&) = delete;

    bool On() const { return canvas_ != nullptr; }

    // The room of columns by lines cells in screen pixels for the setup's graphics (cut as Room
    // cuts it).
    static PixelSize RoomFor(const ViewerSetup& setup, int columns, int lines);

    // The view's room: columns by lines cells in screen pixels (cut to the largest sixel, in
    // whole bands of six rows), and a sample a screen pixel.
    void Room(ViewState& vs, int columns, int lines) const;

    // Draws the view at the screen's top-left corner; a measuring pass (vs.adj) measures the
    // focus range over its pixels and draws nothing. Under kitty a zoomed view is a placement of
    // the picture it keeps, sent again only when the view wants finer pixels than it holds.
    // inPlace: the cursor is placed first; else the picture starts where the cursor stands.
    void Pass(ViewState& vs, const PictureStore& store, bool inPlace);

    // A thumbnail of the grid: the first view of store in vs's room (as Room makes it), its pixels
    // made as the full view's, with its top-left corner at cell at. Under kitty each thumbnail
    // (known by key) is sent once and shown again after, beside the others; elsewhere drawn.
    void Thumbnail(int key, ViewState& vs, const PictureStore& store, CellPlace at);
    // The thumbnails shown from now on are those of keys [first, first + count): under kitty the
    // others' showings are taken away (the pictures kept).
    void ThumbnailsShown(int first, int count);

    // Forgets every picture the terminal keeps (kitty), on the way out.
    void Leave();
    // After the first view drawn alone: the picture stays (nothing to forget on the way out), and
    // the cursor goes below it where the canvas leaves it at its top.
    void Alone();

    // Where the bytes go: standard output, or a descriptor of its own (a preview).
    void WriteTo(int descriptor) { out_fd_ = descriptor; }

private:
    // Under kitty, whether the view can be a placement of the kept picture (sent now if it must
    // be), and that placement appended.
    bool PlaceKept(const ViewState& vs, const PictureStore& store);
    // Sends the kept picture where there is none of this picture yet, or it is too coarse for
    // the view; false where no copy can serve.
    bool Keep(const ViewState& vs, const PictureStore& store);
    void Flush();
    void KeepForSignals();

    std::unique_ptr<PixelCanvas> canvas_;
    Graphics graphics_;
    CellSize cell_;
    Passthrough through_;
    std::optional<Colour> background_;
    ViewPixels pixels_;
    std::string out_;
    int out_fd_;
    // the picture kitty keeps: its id, the picture and generation it was made of, at how many of
    // its pixels a picture pixel
    std::uint32_t kept_ = 0;
    const void* keptOf_ = nullptr;
    std::uint64_t keptGeneration_ = 0;
    double keptScale_ = 0;
    // under kitty, the grid's thumbnails sent: by key, the picture's id, what it was made of, at
    // what size, whether it is shown, and when it was last shown (the least recent go first)
    struct Sent {
        std::uint32_t id = 0;
        const void* of = nullptr;
        std::uint64_t generation = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        bool shown = false;
        std::uint64_t used = 0;
    };
    std::map<int, Sent> thumbnails_;
    std::uint64_t uses_ = 0;
    int shownFirst_ = 0;
    int shownCount_ = 0;
};
