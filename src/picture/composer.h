// The composed screen under --gif89a: each image in its own colours, transparency, disposal.
#pragma once

#include <cstdint>
#include <vector>

#include "../gif/extension.h"
#include "../gif/gif.h"
#include "../gif/sinks.h"
#include "memory.h"
#include "picture.h"

// The logical screen, composed image after image as a browser shows it: transparent at first,
// each image drawn in the colours of its own table, its transparent pixels leaving what lies
// below, and its disposal carried out before the next image.
//
// While every image so far is opaque, drawn in one colour table and left in place (disposal 0
// or 1), and the drawn pixels of each screen row are one run, the screen is held as colour
// indices, a byte a pixel, and the screen of colours is not written: a quarter of the bytes to
// write and to keep (the screen in one table). The first image that breaks this turns it into
// colours once, and from then on the screen is composed in colours.
class Composer : public RowSink, public Picture {
public:
    explicit Composer(PixelMemory& memory) : memory_(memory) {}
    // false: the screen is composed in colours from the first image on, never in one table
    // (an animation's saved points keep the screen in colours).
    bool oneTable = true;
    // When not 0, the most bytes the drawn rows of the screen may commit (its block is committed
    // page by page as rows are written, so a huge screen holding small images costs little):
    // the row that would pass it is not drawn, and the image's rows end there (Full).
    std::uint64_t budget = 0;

    ~Composer() override;
    Composer(const Composer&) = delete;
    Composer& operator=(const Composer&) = delete;

    // The screen for gd_Width by gd_Height, all transparent; false when it cannot be had (no
    // memory: the caller says so).
    bool Allocate(const GIFdescriptor& gdesc);

    // Before an image is decoded: the previous image's disposal is carried out, and the image
    // takes the graphic control read for it.
    void BeforeImage(const GraphicControl& control);
    // After an image is decoded: its disposal waits for the next image (the last disposal is
    // never carried out, so the picture shown is the last image as drawn).
    void AfterImage();

    // Receives each decoded row of the current image: the pixels land on the screen in the
    // colours of its table, except transparent ones; what lies off the screen is clipped.
    void Image(const ImageDesc& desc, const RGB* colours) override;
    void Row(std::uint16_t row, const std::uint8_t* pixels, std::uint32_t count) override;

    PictureStore Store() const override;

    // Starts composing a stream afresh on the same screen, left as it is (for a saved point put
    // back, and for harnesses that compose one stream many times).
    void Restart();

    // Turns the screen in one table into colours; nothing when it is in colours already.
    void ScreenToColours();
    bool InOneTable() const { return one_.on; }
    // Whether the image composed last was refused the rectangle it keeps (an image of disposal
    // 3): it then draws nothing, and the caller says so.
    bool Refused() const { return refused_; }
    const ScreenPixel* Screen() const { return screen_; }
    // Whether a row was left undrawn for the budget: the screen is shown as far as it fits.
    bool Full() const { return full; }
    // The bytes the drawn rows commit, as the budget counts them.
    std::uint64_t Committed() const { return committed_; }

private:
    friend class SavedPoint;  // takes and puts back the state between two images

    // An image's rectangle clipped to the screen: the image's place is not wrapped, and what
    // lies beyond the screen's right or bottom edge is simply not on it.
    struct Rectangle {
        std::uint32_t left = 0, top = 0, width = 0, height = 0;
    };
    // What the rows of an image of disposal 3 held before it drew them, row by row as it draws.
    struct Saved {
        ScreenPixel* pixels = nullptr;
        std::uint64_t count = 0;
        std::vector<bool> rows;  // which of the rectangle's rows are saved
    };
    // The disposal that waits for the next image.
    struct Pending {
        std::uint8_t disposal = 0;
        Rectangle place;
        Saved saved;
    };
    // The screen in one table.
    struct OneTable {
        bool on = false;
        std::uint8_t* indices = nullptr;  // gd_Width by gd_Height, committed only as written
        std::uint64_t blockBytes = 0;
        Colour table[MaxColours]{};       // the one table
        std::vector<DrawnRun> runs;       // a run for each screen row
    };

    Rectangle OnScreen() const;
    ScreenPixel* ScreenRow(std::uint32_t y) { return screen_ + static_cast<std::size_t>(y) * width_; }
    void MarkDrawn(std::uint32_t y, std::uint32_t left, std::uint32_t n);
    std::uint64_t RowCommits(std::uint32_t y, DrawnRun run, std::uint32_t pixelBytes) const;
    bool Counts(std::uint32_t y, std::uint32_t left, std::uint32_t n);
    std::uint64_t RowsBudget() const;
    void Release(Saved& saved);
    void ClearToTransparent(const Rectangle& r);
    void Restore(const Rectangle& r, const Saved& saved);
    void ReleaseOneTable();
    void StartOneTable();
    bool KeepsOneTable() const;
    bool ComposeIndices(std::uint32_t y, std::uint32_t left, const std::uint8_t* pixels, std::uint32_t n);
    void Start();
    void PutEight(ScreenPixel* to, const std::uint8_t* pixels) const;
    void ComposeTransparent(ScreenPixel* to, const std::uint8_t* pixels, std::uint32_t n, std::uint8_t clear) const;

    PixelMemory& memory_;
    std::uint32_t width_ = 0;           // gd_Width
    std::uint32_t height_ = 0;          // gd_Height
    ScreenPixel* screen_ = nullptr;     // width_ by height_, row after row
    OneTable one_;
    // Screen past the budget: the columns each row has drawn, and the bytes they commit.
    std::vector<DrawnRun> counted_;
    std::uint64_t committed_ = 0;
    // The rows and columns of the screen that may hold anything but transparency: none is
    // outside them.
    std::uint32_t drawnTop_ = UINT32_MAX;
    std::uint32_t drawnEnd_ = 0;
    std::uint32_t drawnLeft_ = UINT32_MAX;
    std::uint32_t drawnRight_ = 0;
    // The image being composed.
    GraphicControl control_;
    ImageDesc desc_{};
    const RGB* colours_ = nullptr;
    bool started_ = false;              // its first row has come, and what follows is set up
    bool refused_ = false;              // its kept rectangle could not be had: it draws nothing
    bool firstImage_ = true;            // no image has been composed yet
    ScreenPixel palette_[MaxColours]{}; // its colour table as screen pixels
    Rectangle place_;
    Saved current_;
    Pending waiting_;
};
