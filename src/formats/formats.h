// Picture files (PNG, JPEG, WebP, AVIF, HEIF, JPEG XL, TIFF) decoded from bytes in memory into a block of four-byte pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum class FileFormat { Gif, Png, Jpeg, Webp, Avif, Heif, Jxl, Tiff, Unknown };

// What the file is, by its first bytes (never by its name). SniffBytes of them tell every
// format apart; fewer tell all but AVIF from HEIF, whose brands follow the first twelve.
constexpr std::size_t SniffBytes = 32;
FileFormat SniffFormat(const std::uint8_t* bytes, std::size_t size);

// opaque is 1, or 0 for a transparent pixel, whose red, green and blue are then 0.
struct FormatPixel {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t opaque;
};
static_assert(sizeof(FormatPixel) == 4, "four bytes a pixel");

// width x height pixels, row after row, in anonymous memory of its own: zero-filled, and
// committed only as it is written, so that rows never reached cost nothing. Unmapped when
// the picture goes.
class FormatPicture {
public:
    FormatPicture() = default;
    FormatPicture(FormatPicture&& other) noexcept;
    FormatPicture& operator=(FormatPicture&& other) noexcept;
    FormatPicture(const FormatPicture&) = delete;
    FormatPicture& operator=(const FormatPicture&) = delete;
    ~FormatPicture();

    // A zero-filled picture, or an empty one (pixels() null) when the memory cannot be had.
    static FormatPicture Allocate(std::uint32_t width, std::uint32_t height);

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    bool empty() const { return pixels_ == nullptr; }
    FormatPixel* pixels() { return pixels_; }
    const FormatPixel* pixels() const { return pixels_; }
    FormatPixel* row(std::uint32_t y) { return pixels_ + std::size_t{y} * width_; }
    const FormatPixel* row(std::uint32_t y) const { return pixels_ + std::size_t{y} * width_; }

private:
    void Release();

    FormatPixel* pixels_ = nullptr;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

// A decoded picture, or why the file was refused: reason is one line, empty when ok. A
// refusal names the size when the picture is past the limits ("PNG picture of 100000 x
// 100000 pixels is larger than 65535 x 65535"), or quotes the library ("PNG file: IDAT:
// CRC error", "JPEG file: Premature end of JPEG file"). A file that ends before its picture
// does is refused, not shown in part; so is a JPEG whose coded data libjpeg finds damaged.
struct FormatResult {
    FormatPicture picture;
    std::string reason;
    // The file's picture as it is shown (turned as its orientation says): the picture's own
    // size, or reduction times it (rounded up) when it was decoded reduced.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t reduction = 1;  // 1, or the power of two each side was divided by
    // The reduction the budget alone asks (1 when the whole picture fits): reduction is larger
    // only where the first view needs fewer pixels than that.
    std::uint32_t budgetReduction = 1;
    std::uint64_t fullBytes = 0;  // what the picture and its decoding take unreduced
    bool ok() const { return reason.empty() && !picture.empty(); }
};

// The largest picture that is decoded. maxBytes counts the picture's pixels at four bytes
// each; 0 stands for the machine's physical memory. When budget is not 0, it is the most the
// picture and its decoding may take together (its pixels, a progressive JPEG's coefficients,
// the sums of a reduced copy, the rows in flight): a picture that needs more is decoded
// reduced, each side divided by the smallest power of two under which it fits (a JPEG by
// libjpeg's DCT scaling, up to 1/8; a PNG by summing its rows into the reduced copy as they
// are read, up to 1/256), and refused when even that needs more.
// leastReduction, a power of two, reduces a picture at least that much whatever the budget.
// view, where it is known, is the first view the picture is decoded for: a JPEG is then decoded
// no finer than that view shows (see ViewReduction).
struct FormatLimits {
    std::uint32_t maxSide = 65535;
    std::uint64_t maxBytes = 0;
    std::uint64_t budget = 0;
    std::uint32_t leastReduction = 1;
    // The first view: the whole picture, its shape kept, as large as it fits in a box of across
    // by down samples, each sample standing for an area of the picture tall / wide times as tall
    // as it is wide. across 0: no view is known.
    struct View {
        std::uint32_t across = 0;
        std::uint32_t down = 0;
        std::uint32_t wide = 1;
        std::uint32_t tall = 1;
    };
    View view{};
};

// The largest power of two up to most by which a picture of width x height can be reduced and
// still have at least as many pixels along each side as the view has samples over it (width /
// r at least the samples across the picture, height / r at least those down it): every sample
// then stays the mean of one or more of the reduced picture's pixels. 1 when no view is known.
std::uint32_t ViewReduction(std::uint32_t width, std::uint32_t height, const FormatLimits::View& view,
                            std::uint32_t most);

// PNG: every colour type and depth, interlaced or not; tRNS and alpha below 128 make a
// pixel transparent, other colours stay as stored (16-bit samples rounded to 8 bits, no
// gamma or colour profile applied). A reduced picture's pixel is the exact area mean of the
// pixels it stands for: transparent when more than half of them are, else the mean of the
// opaque ones, rounded.
FormatResult DecodePng(const std::uint8_t* data, std::size_t size, const FormatLimits& limits);
// The same from a stream of which the first count bytes (first) were read already: the rest
// is read as the rows need it, never held whole.
FormatResult DecodePngStream(std::FILE* stream, const std::uint8_t* first, std::size_t count,
                             const FormatLimits& limits);
// JPEG: baseline and progressive, grey, colour and CMYK (Adobe's inverted inks), turned and
// mirrored as its Exif orientation says. libjpeg's own memory (a progressive file's
// coefficients) is held to limits.maxBytes as well, and to the budget beside the picture. A
// file whose scans would pass over its blocks more often than any encoder's scans do is
// refused before a scan is decoded.
FormatResult DecodeJpeg(const std::uint8_t* data, std::size_t size, const FormatLimits& limits);
// The same from a stream that can be read again from its start (a file): its markers are read
// through first, then it is read again from its start for libjpeg, never held whole.
FormatResult DecodeJpegStream(std::FILE* stream, const FormatLimits& limits);

// The formats whose library is opened when a file of theirs is first decoded, so that a run that
// reads none of them loads none: each decodes the whole file within the limits, the size checked
// before a pixel is decoded (and given to the library as its own limit where it takes one),
// and refuses in one line as the PNG and JPEG decoders do. A still picture, or the first frame of
// an animation.
FormatResult DecodeWebp(const std::uint8_t* data, std::size_t size, const FormatLimits& limits);
FormatResult DecodeAvif(const std::uint8_t* data, std::size_t size, const FormatLimits& limits);
FormatResult DecodeHeif(const std::uint8_t* data, std::size_t size, const FormatLimits& limits);
FormatResult DecodeJxl(const std::uint8_t* data, std::size_t size, const FormatLimits& limits);
FormatResult DecodeTiff(const std::uint8_t* data, std::size_t size, const FormatLimits& limits);

// Every picture format but GIF, as one row each: its name in messages ("PNG", "JPEG XL"), whether
// this build reads it, and its decoder.
struct PictureFormat {
    FileFormat format;
    const char* name;
    bool built;
    FormatResult (*decode)(const std::uint8_t* data, std::size_t size, const FormatLimits& limits);
};

// The row of a format other than GIF, or null for GIF and Unknown.
const PictureFormat* FindPictureFormat(FileFormat format);
