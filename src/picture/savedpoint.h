// A saved point of an animation: the composer's and the decoder's state between two frames.
#pragma once

#include <cstdint>

#include "../gif/image.h"
#include "composer.h"
#include "memory.h"

// Everything that composing the frames after it depends on, taken between two images (after
// one image's AfterImage, before the next one's BeforeImage) so that composing from it is
// exact: the screen's drawn rows, the disposal that waits and the rectangle it restores, and
// the decoder's Prefix, Suffix and colour table in force (stale tables and the entries past a
// table reach into later images). The screen is composed in colours (Composer::oneTable off).
//
// It is one block of picture memory: the decoder's tables (13 KiB), then the rows the screen
// may have drawn and the kept rectangle, each as runs of equal pixels (a word of count, then
// the pixel) and stretches of differing ones (a word of count, then the pixels), so that a
// screen of flat colours or transparency costs little, and one where every pixel differs from
// the next costs its 4 bytes a pixel and a few words.
class SavedPoint {
public:
    SavedPoint() = default;
    ~SavedPoint();
    SavedPoint(SavedPoint&& other) noexcept;
    SavedPoint& operator=(SavedPoint&& other) noexcept;
    SavedPoint(const SavedPoint&) = delete;
    SavedPoint& operator=(const SavedPoint&) = delete;

    // Takes the state; false, and nothing kept, when its block cannot be had in memory, or
    // when the composer is inside an image or holds the screen in one table.
    bool Save(const Composer& composer, const Decoder& decoder, PixelMemory& memory);
    // Puts the state back onto the composer's screen (whatever it holds now) and into the
    // decoder; false, with the screen cleared, when the kept rectangle cannot be had.
    bool Restore(Composer& composer, Decoder& decoder) const;

    // The picture memory it holds.
    std::uint64_t Bytes() const { return bytes_; }

private:
    void Release();

    PixelMemory* memory_ = nullptr;
    std::uint32_t* block_ = nullptr;  // tables, row flags, then the runs, all in words
    std::uint64_t bytes_ = 0;
    // What the point says besides its block, moved with it as one.
    struct State {
        std::uint64_t screenWords = 0;  // the runs of the screen's rows [top, end)
        std::uint64_t keptWords = 0;    // the runs of the kept rectangle
        std::uint32_t top = UINT32_MAX;
        std::uint32_t end = 0;
        std::uint32_t left = UINT32_MAX;  // and the columns any image had drawn
        std::uint32_t right = 0;
        bool firstImage = true;
        std::uint8_t disposal = 0;
        bool kept = false;  // the disposal 3 that waits kept a rectangle
        Composer::Rectangle place;
    } state_;
};
