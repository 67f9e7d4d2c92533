// An animated WebP file's frames, composed on its canvas by libwebp's demuxer one after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats.h"

// Whether the WebP file's extended header says it is an animation.
inline bool WebpAnimated(const std::uint8_t* data, std::size_t size) {
    return size > 20 && data[12] == 'V' && data[13] == 'P' && data[14] == '8' && data[15] == 'X' &&
           (data[20] & 0x02) != 0;
}

// The frames of an animated WebP over size bytes at data (which outlive it), composed on the
// canvas as the demuxer gives them: only forward from the first, or from the first again after
// Rewind. Each frame's pixels are the picture's (alpha below 128 transparent, as a still WebP's).
class WebpFrames {
public:
    // The animation's head read (its canvas, frames, durations and loop count), no frame yet;
    // null, with the reason in one line, when the bytes are no animation the demuxer reads
    // whole (a file cut short among them), its canvas is past the limits (checked from the
    // header before the demuxer makes its canvases), or the library cannot be had.
    static std::unique_ptr<WebpFrames> Open(const std::uint8_t* data, std::size_t size, const FormatLimits& limits,
                                            std::string& refusal);
    virtual ~WebpFrames() = default;

    virtual std::uint32_t Width() const = 0;
    virtual std::uint32_t Height() const = 0;
    // Each frame's duration in milliseconds, as its frame header gives it.
    virtual const std::vector<std::uint32_t>& Durations() const = 0;
    // The ANIM chunk's loop count: 0 for ever.
    virtual std::uint32_t LoopCount() const = 0;
    // Composes the next frame into width x height pixels at into; false when its data is
    // damaged (the frames before it stay good).
    virtual bool Next(FormatPixel* into) = 0;
    // The frame Next composes: 0 at first and after Rewind.
    virtual std::size_t Position() const = 0;
    virtual void Rewind() = 0;
};
