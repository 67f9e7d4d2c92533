// Decodes a PNG file with libpng, from memory or a stream, straight into the picture block or
// summed into a reduced copy.
#include "formats.h"
#include "opacity.h"
#include "picture_size.h"

#if !defined(QUIBRA_HAVE_PNG)

FormatResult DecodePng(const std::uint8_t*, std::size_t, const FormatLimits&) {
    return Refusal("this quibra was built without PNG support");
}

FormatResult DecodePngStream(std::FILE*, const std::uint8_t*, std::size_t, const FormatLimits&) {
    return Refusal("this quibra was built without PNG support");
}

#else

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "reduce.h"

namespace {

// What libpng's callbacks reach: the bytes and the first error's text. Plain data, as is all
// that lives in the frames an error jumps out of.
struct PngSource {
    const std::uint8_t* data;  // the whole file, or the first bytes of a stream
    std::size_t size;
    std::size_t at;
    std::FILE* stream;  // the rest of the file, read as it is needed; or null
    char message[256];
};

[[noreturn]] void PngError(png_structp png, png_const_charp text) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "PNG file: %s", text);
    png_longjmp(png, 1);
}

// libpng's warnings are about chunks the picture does without: nothing a viewer shows.
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, std::size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    const std::size_t held = std::min(length, source->size - source->at);
    if (held > 0) std::memcpy(out, source->data + source->at, held);
    source->at += held;
    if (held == length) return;
    if (source->stream == nullptr || std::fread(out + held, 1, length - held, source->stream) != length - held)
        png_error(png, "the file ends before the picture does");
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The size in the header chunk, which follows the signature in every well-formed file: read
// here so that a refusal can name it (libpng's own limit says only that the header is bad).
bool DeclaredSize(const std::uint8_t* data, std::size_t size, std::uint32_t& width, std::uint32_t& height) {
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    width = BigEndian32(data + 16);
    height = BigEndian32(data + 20);
    return true;
}

// Reads the chunks up to the picture data. Every chunk but IHDR, PLTE, tRNS, IDAT and IEND
// goes unread: no text, profile or compressed metadata is inflated or kept. False when libpng
// refused the file.
bool ReadHead(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    return true;
}

// Sets libpng's transforms so that every row comes out as 8-bit RGBA: palettes and grey
// expanded, tRNS made alpha, 16-bit samples rounded to 8 bits (png_set_scale_16: round(v /
// 257), as ImageMagick reduces a sample to 8 bits). Gamma and colour chunks are skipped
// unread: the samples stay as stored. With placePasses, an interlaced picture's passes are
// placed in whole rows; without, each pass's rows come as they are. Gives the number of rows'
// passes to read, or 0 when libpng refused the file.
int ExpandToRgba(png_structp png, png_infop info, bool placePasses) {
    if (setjmp(png_jmpbuf(png)) != 0) return 0;
    const png_byte colourType = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = placePasses ? png_set_interlace_handling(png) : 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{png_get_image_width(png, info)} * 4)
        png_error(png, "rows do not expand to four bytes a pixel");
    return passes;
}

// Reads every row (each pass's pixels, when interlaced) into the picture. False when libpng
// refused the data, the file's end included.
bool ReadRows(png_structp png, int passes, FormatPicture& picture) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    const std::uint32_t width = picture.width();
    const std::uint32_t height = picture.height();
    for (int pass = 0; pass < passes; ++pass) {
        for (std::uint32_t y = 0; y < height; ++y) {
            png_read_row(png, reinterpret_cast<png_bytep>(picture.row(y)), nullptr);
            // A row read in one pass is done: mark it while it is in the cache.
            if (passes == 1) MarkOpacity(picture.row(y), width);
        }
    }
    if (passes > 1) {
        for (std::uint32_t y = 0; y < height; ++y) MarkOpacity(picture.row(y), width);
    }
    return true;
}

// Reads every row as RGBA into row, a row's worth of pixels, and sums it into the reduced
// copy: each row in turn, or each pass's pixels at their places when interlaced.
bool SumRows(png_structp png, bool interlaced, std::uint32_t width, std::uint32_t height, FormatPixel* row,
             ReducedSums& sums) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    if (!interlaced) {
        for (std::uint32_t y = 0; y < height; ++y) {
            png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
            MarkOpacity(row, width);
            sums.AddRow(y, row);
            sums.RowDone(y);
        }
        return true;
    }
    const std::uint32_t factor = sums.Factor();
    for (int pass = 0; pass < 7; ++pass) {
        const std::uint32_t columns = PNG_PASS_COLS(width, pass);
        if (columns == 0) continue;  // (libpng skips a pass with no pixels)
        for (std::uint32_t r = 0; r < PNG_PASS_ROWS(height, pass); ++r) {
            png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
            MarkOpacity(row, columns);
            std::uint32_t* at = sums.SumsFor(PNG_ROW_FROM_PASS_ROW(r, pass));
            for (std::uint32_t i = 0; i < columns; ++i) {
                std::uint32_t* s = at + std::size_t{PNG_COL_FROM_PASS_COL(i, pass) / factor} * 4;
                s[0] += row[i].red;
                s[1] += row[i].green;
                s[2] += row[i].blue;
                s[3] += row[i].opaque;
            }
        }
    }
    sums.Finish();
    return true;
}

// A pixel of a palette or grey picture of up to 8 bits, its red, green, blue and opaque count
// in four 16-bit lanes: a lane holds the sum of 256 pixels, a reduced pixel's row at most.
std::uint64_t Lanes(FormatPixel p) {
    return std::uint64_t{p.red} | std::uint64_t{p.green} << 16 | std::uint64_t{p.blue} << 32 |
           std::uint64_t{p.opaque} << 48;
}

// The colour of each index of a palette or grey picture as the RGBA rows show it: grey levels
// spread over 0 to 255, a tRNS entry with alpha below 128 transparent (an index past the
// palette opaque black, as libpng expands it).
void IndexColours(png_structp png, png_infop info, FormatPixel colours[256]) {
    const int depth = png_get_bit_depth(png, info);
    png_bytep alphas = nullptr;
    int transCount = 0;
    png_color_16p transColour = nullptr;
    const bool trns = png_get_tRNS(png, info, &alphas, &transCount, &transColour) != 0;
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY) {
        const unsigned top = (1u << depth) - 1;
        for (unsigned i = 0; i < 256; ++i) {
            const auto level = static_cast<std::uint8_t>(i > top ? 0 : i * 255 / top);
            colours[i] = {level, level, level, 1};
        }
        if (trns && transColour != nullptr && transColour->gray <= top) colours[transColour->gray] = {0, 0, 0, 0};
        return;
    }
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &palette, &count);
    for (int i = 0; i < 256; ++i) {
        const bool transparent = trns && alphas != nullptr && i < transCount && alphas[i] < 128;
        if (transparent) {
            colours[i] = {0, 0, 0, 0};
        } else if (i < count) {
            colours[i] = {palette[i].red, palette[i].green, palette[i].blue, 1};
        } else {
            colours[i] = {0, 0, 0, 1};
        }
    }
}

// Whether the rows are read as stored, indices packed up to eight to a byte, and looked up
// here: palette and grey pictures of up to 8 bits, not interlaced. libpng's own expansion
// costs a 4096 x 4096 palette picture a sixth of its decoding.
bool ReadsIndices(png_structp png, png_infop info) {
    const png_byte colourType = png_get_color_type(png, info);
    return png_get_interlace_type(png, info) == PNG_INTERLACE_NONE && png_get_bit_depth(png, info) <= 8 &&
           (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_PALETTE);
}

// Reads each stored row into raw and writes its pixels' colours into the picture's row.
bool ReadIndexRows(png_structp png, png_infop info, const FormatPixel colours[256], std::uint8_t* raw,
                   FormatPicture& picture) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_update_info(png, info);
    const int depth = png_get_bit_depth(png, info);
    const std::uint32_t width = picture.width();
    const std::uint32_t perByte = 8 / static_cast<std::uint32_t>(depth);
    const unsigned mask = (1u << depth) - 1;
    for (std::uint32_t y = 0; y < picture.height(); ++y) {
        png_read_row(png, raw, nullptr);
        FormatPixel* to = picture.row(y);
        if (depth == 8) {
            for (std::uint32_t x = 0; x < width; ++x) to[x] = colours[raw[x]];
            continue;
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned shift = 8 - static_cast<unsigned>(depth) * (x % perByte + 1);
            to[x] = colours[(raw[x / perByte] >> shift) & mask];
        }
    }
    return true;
}

// A reduced copy's row sums from packed rows of indices: each byte's pixels are looked up at
// once (groups of at most the reduction's width), their red, green, blue and opaque count in
// the four 16-bit lanes of one word, and the words of a few rows are summed before they are
// spilled into the copy's sums: a 1-bit picture costs an add a byte, not four a pixel.
class PackedRows {
public:
    PackedRows(int depth, std::uint32_t width, std::uint32_t factor, const FormatPixel colours[256])
        : depth_(depth),
          perByte_(8 / static_cast<std::uint32_t>(depth)),
          group_(std::min(factor, perByte_)),
          groups_(perByte_ / group_),
          width_(width),
          factor_(factor),
          // a row adds at most 255 x factor to a lane, which holds 65535
          rowsEach_(std::max<std::uint32_t>(1, 65535 / (255 * factor))),
          byteSums_(std::size_t{256} * groups_, 0),
          words_(ReducedSide(width, factor), 0) {
        for (int i = 0; i < 256; ++i) lanes_[i] = Lanes(colours[i]);
        for (unsigned byte = 0; byte < 256; ++byte) {
            for (std::uint32_t k = 0; k < perByte_; ++k) byteSums_[byte * groups_ + k / group_] += lanes_[Index(byte, k)];
        }
    }

    // Adds a row; true when the words are as full as they may get, and must be spilled.
    bool Add(const std::uint8_t* row) {
        const std::uint32_t wholeBytes = width_ / perByte_;
        std::uint64_t* word = words_.data();
        if (factor_ >= perByte_) {
            // Each reduced pixel covers whole bytes.
            const int shift = std::countr_zero(factor_ / perByte_);
            for (std::uint32_t b = 0; b < wholeBytes; ++b) word[b >> shift] += byteSums_[row[b]];
        } else {
            for (std::uint32_t b = 0; b < wholeBytes; ++b) {
                for (std::uint32_t g = 0; g < groups_; ++g) word[b * groups_ + g] += byteSums_[row[b] * groups_ + g];
            }
        }
        // The pixels of a last byte that is partly past the row.
        for (std::uint32_t x = wholeBytes * perByte_; x < width_; ++x)
            word[x / factor_] += lanes_[Index(row[wholeBytes], x - wholeBytes * perByte_)];
        return ++rows_ == rowsEach_;
    }

    // The words summed so far into the copy's row sums, four a pixel; the words start again.
    void Spill(std::uint32_t* sums) {
        for (std::uint64_t& word : words_) {
            sums[0] += static_cast<std::uint32_t>(word & 0xffff);
            sums[1] += static_cast<std::uint32_t>(word >> 16 & 0xffff);
            sums[2] += static_cast<std::uint32_t>(word >> 32 & 0xffff);
            sums[3] += static_cast<std::uint32_t>(word >> 48);
            sums += 4;
            word = 0;
        }
        rows_ = 0;
    }

private:
    // The index of pixel k of a byte, the first in its top bits.
    std::uint32_t Index(unsigned byte, std::uint32_t k) const {
        return (byte >> (8 - depth_ * static_cast<int>(k + 1))) & ((1u << depth_) - 1);
    }

    int depth_;
    std::uint32_t perByte_;  // pixels a byte
    std::uint32_t group_;    // pixels a group, within one reduced pixel
    std::uint32_t groups_;   // groups a byte
    std::uint32_t width_;
    std::uint32_t factor_;
    std::uint32_t rowsEach_;  // rows summed in the words before they spill
    std::uint32_t rows_ = 0;
    std::uint64_t lanes_[256];
    std::vector<std::uint64_t> byteSums_;  // each byte's groups' words
    std::vector<std::uint64_t> words_;     // one a reduced pixel of the row
};

// Reads a palette or grey picture's rows as they are stored (indices packed up to eight to
// a byte) into raw, and sums them into the reduced copy.
bool SumPackedRows(png_structp png, png_infop info, std::uint32_t height, std::uint8_t* raw, PackedRows& packed,
                   ReducedSums& sums) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_update_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y) {
        png_read_row(png, raw, nullptr);
        if (packed.Add(raw) || sums.BandEnds(y)) packed.Spill(sums.SumsFor(y));
        sums.RowDone(y);
    }
    return true;
}

// The bytes libpng holds beside the picture while it reads: two rows of up to eight bytes a
// pixel, and the inflater's window and state.
std::uint64_t LibpngBytes(std::uint32_t width) { return std::uint64_t{width} * 16 + (256u << 10); }

// A picture too large for the budget, decoded reduced by factor.
FormatResult DecodeReduced(png_structp png, png_infop info, PngSource& source, std::uint32_t width,
                           std::uint32_t height, std::uint32_t factor) {
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const int depth = png_get_bit_depth(png, info);
    const bool indices = ReadsIndices(png, info);
    FormatResult result;
    result.picture = FormatPicture::Allocate(ReducedSide(width, factor), ReducedSide(height, factor));
    ReducedSums sums(result.picture, width, height, factor, interlaced);
    std::vector<std::uint8_t> row;
    try {
        row.resize(indices ? png_get_rowbytes(png, info) : std::size_t{width} * 4);
    } catch (const std::bad_alloc&) {
        row.clear();
    }
    if (result.picture.empty() || !sums.Ready() || row.empty())
        return Refusal("PNG picture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels: not enough memory");
    bool read;
    if (indices) {
        FormatPixel colours[256];
        IndexColours(png, info, colours);
        PackedRows packed(depth, width, factor, colours);
        read = SumPackedRows(png, info, height, row.data(), packed, sums);
    } else {
        read = ExpandToRgba(png, info, false) != 0 &&
               SumRows(png, interlaced, width, height, reinterpret_cast<FormatPixel*>(row.data()), sums);
    }
    if (!read) return Refusal(source.message);
    return result;
}

// The steps between making libpng's structures and destroying them.
FormatResult DecodeWith(png_structp png, png_infop info, PngSource& source, const FormatLimits& limits) {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (DeclaredSize(source.data, source.size, width, height)) {
        std::string refusal = PictureSideRefusal("PNG", width, height, limits);
        if (refusal.empty() && limits.budget == 0) refusal = PictureSizeRefusal("PNG", width, height, limits);
        if (!refusal.empty()) return Refusal(std::move(refusal));
    }
    const std::uint32_t side = std::min<std::uint32_t>(limits.maxSide, PNG_UINT_31_MAX);
    png_set_user_limits(png, side, side);
    png_set_read_fn(png, &source, PngRead);
    if (!ReadHead(png, info)) return Refusal(source.message);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    std::string refusal = PictureSideRefusal("PNG", width, height, limits);
    if (!refusal.empty()) return Refusal(std::move(refusal));
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const Reduction reduction = ChooseReduction("PNG", width, height, limits, 256, [&](std::uint32_t factor) {
        const std::uint64_t picture = std::uint64_t{ReducedSide(width, factor)} * ReducedSide(height, factor) * 4;
        if (factor == 1) return picture + LibpngBytes(width);
        return picture + ReducedSums::Bytes(width, height, factor, interlaced) + std::uint64_t{width} * 4 +
               LibpngBytes(width);
    });
    if (reduction.factor == 0) return Refusal(reduction.refusal);
    FormatResult result;
    if (reduction.factor > 1) {
        result = DecodeReduced(png, info, source, width, height, reduction.factor);
    } else if (ReadsIndices(png, info)) {
        result.picture = FormatPicture::Allocate(width, height);
        std::vector<std::uint8_t> raw;
        try {
            raw.resize(png_get_rowbytes(png, info));
        } catch (const std::bad_alloc&) {
            raw.clear();
        }
        if (result.picture.empty() || raw.empty())
            return Refusal("PNG picture of " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels: not enough memory");
        FormatPixel colours[256];
        IndexColours(png, info, colours);
        if (!ReadIndexRows(png, info, colours, raw.data(), result.picture)) return Refusal(source.message);
    } else {
        const int passes = ExpandToRgba(png, info, true);
        if (passes == 0) return Refusal(source.message);
        result.picture = FormatPicture::Allocate(width, height);
        if (result.picture.empty()) return Refusal("PNG picture of " + std::to_string(width) + " x " +
                                                   std::to_string(height) + " pixels: not enough memory");
        if (!ReadRows(png, passes, result.picture)) return Refusal(source.message);
    }
    result.width = width;
    result.height = height;
    result.reduction = reduction.factor;
    result.budgetReduction = reduction.factor;
    result.fullBytes = reduction.fullBytes;
    return result;
}

FormatResult Decode(PngSource& source, const FormatLimits& limits) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngError, PngWarning);
    if (png == nullptr) return Refusal("PNG file: libpng could not start");
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Refusal("PNG file: libpng could not start");
    }
    FormatResult result = DecodeWith(png, info, source, limits);
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

}  // namespace

FormatResult DecodePng(const std::uint8_t* data, std::size_t size, const FormatLimits& limits) {
    PngSource source{data, data == nullptr ? 0 : size, 0, nullptr, "PNG file: refused"};
    return Decode(source, limits);
}

FormatResult DecodePngStream(std::FILE* stream, const std::uint8_t* first, std::size_t count,
                             const FormatLimits& limits) {
    // The signature and the header chunk are read ahead, so that a refusal can name the size.
    std::uint8_t head[SniffBytes + 24];
    count = std::min(count, sizeof head);
    if (count > 0) std::memcpy(head, first, count);
    if (count < 24) count += std::fread(head + count, 1, 24 - count, stream);
    PngSource source{head, count, 0, stream, "PNG file: refused"};
    return Decode(source, limits);
}

#endif
