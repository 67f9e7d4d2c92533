// PNG files written with libpng into memory: rows handed over as they are, or packed to RGB.
#include "png_write.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {

// What libpng's callbacks reach: where the bytes go.
struct PngTarget {
    std::vector<std::uint8_t>* out;
};

void PngWrite(png_structp png, png_bytep data, std::size_t length) {
    auto* target = static_cast<PngTarget*>(png_get_io_ptr(png));
    target->out->insert(target->out->end(), data, data + length);
}

void PngFlush(png_structp) {}

[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PngWarning(png_structp, png_const_charp) {}

// The part of AppendPng that libpng may jump out of: it owns nothing that needs a destructor.
bool WriteRows(png_structp png, png_infop info, const PixelView& view, bool opaque, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(view.width), static_cast<png_uint_32>(view.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // the fastest zlib level and one filter: the file goes straight to a terminal on this machine
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    // RGBA rows lose their fourth byte on the way when the picture is opaque
    if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool AppendPng(const PixelView& view, std::vector<std::uint8_t>& out) {
    if (view.width <= 0 || view.height <= 0) return false;
    const std::size_t start = out.size();
    PngTarget target{&out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(view.height));
    for (std::int32_t y = 0; y < view.height; ++y) rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(view.Row(y));
    png_set_write_fn(png, &target, PngWrite, PngFlush);
    const bool ok = WriteRows(png, info, view, view.Opaque(), rows.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) out.resize(start);
    return ok;
}
