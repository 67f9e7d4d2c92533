// Decodes a PNG file in memory with libpng, straight into the picture block.
#include "formats.h"
#include "opacity.h"
#include "picture_size.h"

#if !defined(QUIBRA_HAVE_PNG)

FormatResult DecodePng(const std::uint8_t*, std::size_t, const FormatLimits&) {
    return Refusal("this quibra was built without PNG support");
}

#else

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// What libpng's callbacks reach: the bytes and the first error's text. Plain data, as is all
// that lives in the frames an error jumps out of.
struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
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
    if (source->size - source->at < length) png_error(png, "the file ends before the picture does");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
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

// Reads the chunks up to the picture data and sets libpng's transforms so that every row
// comes out as 8-bit RGBA: palettes and grey expanded, tRNS made alpha, 16-bit samples
// rounded to 8 bits (png_set_scale_16: round(v / 257), as ImageMagick reduces a sample to
// 8 bits). Gamma and colour chunks are skipped unread: the samples stay as stored. Gives the
// number of interlace passes, or 0 when libpng refused the file.
int ReadInfo(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png)) != 0) return 0;
    // Every chunk but IHDR, PLTE, tRNS, IDAT and IEND goes unread: no text, profile or
    // compressed metadata is inflated or kept.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    const png_byte colourType = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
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

// The steps between making libpng's structures and destroying them.
FormatResult DecodeWith(png_structp png, png_infop info, PngSource& source, const FormatLimits& limits) {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (DeclaredSize(source.data, source.size, width, height)) {
        std::string refusal = PictureSizeRefusal("PNG", width, height, limits);
        if (!refusal.empty()) return Refusal(std::move(refusal));
    }
    const std::uint32_t side = std::min<std::uint32_t>(limits.maxSide, PNG_UINT_31_MAX);
    png_set_user_limits(png, side, side);
    png_set_read_fn(png, &source, PngRead);
    const int passes = ReadInfo(png, info);
    if (passes == 0) return Refusal(source.message);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    std::string refusal = PictureSizeRefusal("PNG", width, height, limits);
    if (!refusal.empty()) return Refusal(std::move(refusal));
    FormatResult result;
    result.picture = FormatPicture::Allocate(width, height);
    if (result.picture.empty()) return Refusal("PNG picture of " + std::to_string(width) + " x " +
                                               std::to_string(height) + " pixels: not enough memory");
    if (!ReadRows(png, passes, result.picture)) return Refusal(source.message);
    return result;
}

}  // namespace

FormatResult DecodePng(const std::uint8_t* data, std::size_t size, const FormatLimits& limits) {
    PngSource source{data, data == nullptr ? 0 : size, 0, "PNG file: refused"};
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

#endif
