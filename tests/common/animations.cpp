// Animated GIF streams made in memory: the LZW encoder, the stream's blocks and the animations.
#include "animations.h"

#include <algorithm>
#include <iterator>

namespace made {

namespace {

// Builds GIF89a streams byte by byte in vectors. Animated writes the head, asks a callback for one
// frame at a time, appends that frame's blocks and closes with the trailer; Boxes and Textured are
// that call with a fixed frame maker. Pixels go through ImageData, whose LZW codes are packed into
// sub-blocks by Codes. The frames made here depend only on their number and the sizes, through
// Hash, so equal arguments give equal bytes.
constexpr int MinimumCodeSize = 8;
constexpr unsigned ClearCode = 1U << MinimumCodeSize;
constexpr unsigned EndCode = ClearCode + 1;
constexpr unsigned TableSize = 4096;

// Codes packed least significant bit first, cut into sub-blocks of 255 bytes.
class Codes {
public:
    // A code must fit in width bits, or its excess would spill into the next one. Fewer than 8
    // bits stay behind between calls: code 256 at 9 bits gives the byte 0 and leaves a single 1
    // bit.
    void Put(unsigned code, unsigned width) {
        bits_ |= std::uint64_t{code} << have_;
        have_ += width;
        while (have_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(bits_));
            bits_ >>= 8;
            have_ -= 8;
        }
    }
    // To be called once, after the last Put, since the padded last byte joins bytes_ without have_
    // being cleared. 600 bytes come out as blocks of 255, 255 and 90, then the zero length that
    // ends them.
    Bytes SubBlocks() {
        if (have_ > 0) bytes_.push_back(static_cast<std::uint8_t>(bits_));
        Bytes out;
        for (std::size_t at = 0; at < bytes_.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, bytes_.size() - at);
            out.push_back(static_cast<std::uint8_t>(n));
            out.insert(out.end(), bytes_.begin() + static_cast<long>(at), bytes_.begin() + static_cast<long>(at + n));
        }
        out.push_back(0);
        return out;
    }

private:
    Bytes bytes_;
    std::uint64_t bits_ = 0;
    unsigned have_ = 0;
};

void Word(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352DU;
    x ^= x >> 15;
    x *= 0x846CA68BU;
    return x ^ (x >> 16);
}

}  // namespace

// Greedy matching: string is the code of the longest known run so far, and a pixel that cannot
// extend it sends it out. Pixels 5 5 5 give the codes 256, 5, 258, 257, as the first pair became
// entry 258.
Bytes ImageData(const std::uint8_t* pixels, std::size_t count) {
    // next[code * 256 + pixel]: the code of code's string followed by pixel, 0 when none (no
    // entry is ever code 0); the entries made since the last clear are listed to be forgotten.
    std::vector<std::uint16_t> next(TableSize * 256, 0);
    std::vector<std::uint32_t> made;
    Codes codes;
    unsigned width = MinimumCodeSize + 1, free = EndCode + 1;
    codes.Put(ClearCode, width);
    if (count > 0) {
        unsigned string = pixels[0];
        for (std::size_t k = 1; k < count; ++k) {
            const std::uint32_t at = string * 256 + pixels[k];
            if (next[at] != 0) {
                string = next[at];
                continue;
            }
            codes.Put(string, width);
            if (free < TableSize) {
                next[at] = static_cast<std::uint16_t>(free++);
                made.push_back(at);
                // the decoder defines each entry a code later, and widens once its free code
                // passes the width's mask
                if (free > (1U << width) && width < 12) ++width;
            } else {
                codes.Put(ClearCode, width);
                // Zeroes just the listed slots, at most 3838 (codes 258 to 4095), instead of all
                // 1048576.
                for (std::uint32_t m : made) next[m] = 0;
                made.clear();
                width = MinimumCodeSize + 1;
                free = EndCode + 1;
            }
            string = pixels[k];
        }
        codes.Put(string, width);
    }
    codes.Put(EndCode, width);
    Bytes out{MinimumCodeSize};
    const Bytes blocks = codes.SubBlocks();
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

Bytes Head(std::uint16_t width, std::uint16_t height, int loop) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    Word(out, width);
    Word(out, height);
    out.insert(out.end(), {0xF7, 0, 0});  // a global table of 256 colours
    for (unsigned i = 0; i < 256; ++i) {
        // Blue keeps its low 8 bits: index 40 gives 280, stored as 24.
        out.insert(out.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i * 7)});
    }
    if (loop >= 0) {
        const std::uint8_t netscape[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1};
        out.insert(out.end(), std::begin(netscape), std::end(netscape));
        Word(out, static_cast<unsigned>(loop));
        out.push_back(0);
    }
    return out;
}

// The pixels must number width * height: the data is coded by the vector's size, the descriptor by
// the fields.
Bytes FrameBlock(const Frame& f) {
    const auto packed = static_cast<std::uint8_t>(f.disposal << 2 | (f.transparent >= 0 ? 1 : 0));
    Bytes out = {0x21, 0xF9, 4, packed};
    Word(out, f.delay);
    // With no transparent index the flag in packed is clear, and the index byte is a filler 0.
    out.insert(out.end(), {static_cast<std::uint8_t>(std::max(f.transparent, 0)), 0, ','});
    for (unsigned field : {f.left, f.top, f.width, f.height}) Word(out, field);
    out.push_back(0);
    const Bytes data = ImageData(f.pixels.data(), f.pixels.size());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes Animated(std::uint16_t width, std::uint16_t height, int loop, std::size_t frames,
               const std::function<Frame(std::size_t)>& frame) {
    Bytes out = Head(width, height, loop);
    for (std::size_t k = 0; k < frames; ++k) {
        const Bytes block = FrameBlock(frame(k));
        out.insert(out.end(), block.begin(), block.end());
    }
    out.push_back(';');
    return out;
}

Frame Box(std::uint16_t width, std::uint16_t height, std::uint16_t box, std::size_t k) {
    Frame f;
    f.width = std::min(box, width);
    f.height = std::min(box, height);
    // The + 1U lets the box touch the far edge and keeps the divisor above zero: a box of 30 on a
    // width of 100 starts at 0 to 70.
    f.left = static_cast<std::uint16_t>(Hash(static_cast<std::uint32_t>(2 * k)) % (width - f.width + 1U));
    f.top = static_cast<std::uint16_t>(Hash(static_cast<std::uint32_t>(2 * k + 1)) % (height - f.height + 1U));
    f.disposal = static_cast<std::uint8_t>(k % 4);
    f.transparent = k % 2 == 1 ? 255 : -1;
    f.delay = 4;
    // At most 249, so with band added it stays within 251 and never meets the transparent 255.
    const auto colour = static_cast<std::uint8_t>(k * 37 % 250);
    for (unsigned y = 0; y < f.height; ++y) {
        // Ten rows split into 0 to 3, 4 to 6 and 7 to 9.
        const unsigned band = 3 * y / f.height;  // the middle band transparent where the frame is
        const std::uint8_t c = band == 1 ? std::uint8_t{255} : static_cast<std::uint8_t>(colour + band);
        f.pixels.insert(f.pixels.end(), f.width, c);
    }
    return f;
}

Frame Texture(std::uint16_t width, std::uint16_t height, std::size_t k) {
    Frame f;
    f.width = width;
    f.height = height;
    f.delay = 4;
    f.pixels.resize(std::size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // The seed counts pixels on from one frame to the next, so the noise does not simply
            // repeat.
            const std::uint32_t noise = Hash(static_cast<std::uint32_t>((k * height + y) * width + x)) & 3;
            f.pixels[std::size_t{y} * width + x] = static_cast<std::uint8_t>(x / 4 + y / 3 + 5 * k + noise);
        }
    }
    return f;
}

Bytes Boxes(std::uint16_t width, std::uint16_t height, std::size_t frames, std::uint16_t box) {
    return Animated(width, height, 0, frames, [&](std::size_t k) { return Box(width, height, box, k); });
}

Bytes Textured(std::uint16_t width, std::uint16_t height, std::size_t frames) {
    return Animated(width, height, 0, frames, [&](std::size_t k) { return Texture(width, height, k); });
}

}  // namespace made
