// Decodes a TIFF file in memory with libtiff, opened when the first TIFF file is read: its first
// page, as RGBA, top row first.
#include "formats.h"
#include "library.h"
#include "opacity.h"
#include "picture_size.h"

#if !defined(QUIBRA_HAVE_TIFF)

FormatResult DecodeTiff(const std::uint8_t*, std::size_t, const FormatLimits&) {
    return Refusal("this quibra was built without TIFF support");
}

#else

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

namespace {

struct TiffLibrary {
    decltype(&TIFFOpenOptionsAlloc) optionsAlloc = nullptr;
    decltype(&TIFFOpenOptionsFree) optionsFree = nullptr;
    decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc) memoryLimit = nullptr;
    decltype(&TIFFOpenOptionsSetErrorHandlerExtR) onError = nullptr;
    decltype(&TIFFOpenOptionsSetWarningHandlerExtR) onWarning = nullptr;
    decltype(&TIFFClientOpenExt) open = nullptr;
    decltype(&TIFFClose) close = nullptr;
    decltype(&TIFFGetField) getField = nullptr;
    decltype(&TIFFReadRGBAImageOriented) readRgba = nullptr;
};

bool Open(TiffLibrary& lib, std::string& why) {
    constexpr const char* so_name = QUIBRA_SONAME_TIFF;
    void* so = OpenLibrary(so_name, why);
    return so != nullptr && FindSymbol(so, so_name, "TIFFOpenOptionsAlloc", lib.optionsAlloc, why) &&
           FindSymbol(so, so_name, "TIFFOpenOptionsFree", lib.optionsFree, why) &&
           FindSymbol(so, so_name, "TIFFOpenOptionsSetMaxSingleMemAlloc", lib.memoryLimit, why) &&
           FindSymbol(so, so_name, "TIFFOpenOptionsSetErrorHandlerExtR", lib.onError, why) &&
           FindSymbol(so, so_name, "TIFFOpenOptionsSetWarningHandlerExtR", lib.onWarning, why) &&
           FindSymbol(so, so_name, "TIFFClientOpenExt", lib.open, why) &&
           FindSymbol(so, so_name, "TIFFClose", lib.close, why) &&
           FindSymbol(so, so_name, "TIFFGetField", lib.getField, why) &&
           FindSymbol(so, so_name, "TIFFReadRGBAImageOriented", lib.readRgba, why);
}

// The file in memory as libtiff reads it, and the first error's text. libtiff writes nothing
// of its own: its errors come here, its warnings go.
struct TiffFile {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
    char message[256];
};

int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* file = static_cast<TiffFile*>(user);
    if (file->message[0] == '\0') {
        char text[200];
        std::vsnprintf(text, sizeof text, format, args);
        std::snprintf(file->message, sizeof file->message, "TIFF file: %s", OneLine(text).c_str());
    }
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

tmsize_t Read(thandle_t handle, void* out, tmsize_t count) {
    auto* file = static_cast<TiffFile*>(handle);
    const std::size_t left = file->size - file->at;
    const std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(count));
    std::memcpy(out, file->data + file->at, n);
    file->at += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t Write(thandle_t, void*, tmsize_t) { return 0; }

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<TiffFile*>(handle);
    std::uint64_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? file->size : 0;
    const std::uint64_t to = base + offset;
    // a place past the end reads nothing, as a file's would
    file->at = static_cast<std::size_t>(std::min<std::uint64_t>(to, file->size));
    return to;
}

int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return static_cast<TiffFile*>(handle)->size; }
int Map(thandle_t, void**, toff_t*) { return 0; }
void Unmap(thandle_t, void*, toff_t) {}

// libtiff's RGBA is premultiplied by alpha; the picture's colours are not. Only a pixel that
// stays opaque (alpha of 128 or more) needs its colour back, within one level.
void Unassociate(FormatPixel* pixel, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) {
        const unsigned alpha = pixel[i].opaque;
        if (alpha == 255 || alpha < 128) continue;
        const auto back = [alpha](std::uint8_t c) {
            return static_cast<std::uint8_t>(std::min(255u, (c * 255u + alpha / 2) / alpha));
        };
        pixel[i].red = back(pixel[i].red);
        pixel[i].green = back(pixel[i].green);
        pixel[i].blue = back(pixel[i].blue);
    }
}

FormatResult DecodeWith(const TiffLibrary& lib, TIFF* tiff, TiffFile& file, const FormatLimits& limits) {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (lib.getField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 || lib.getField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1)
        return Refusal("TIFF file: no picture size");
    // The size from the first directory, before a pixel is decoded (decompression bomb).
    std::string refusal = PictureSizeRefusal("TIFF", width, height, limits);
    if (!refusal.empty()) return Refusal(std::move(refusal));
    FormatResult result = AllocatePicture("TIFF", width, height);
    if (!result.reason.empty()) return result;
    // libtiff's four bytes a pixel are red, green, blue and alpha in memory order.
    if (lib.readRgba(tiff, width, height, reinterpret_cast<std::uint32_t*>(result.picture.pixels()), ORIENTATION_TOPLEFT,
                     1) != 1)
        return Refusal(file.message[0] != '\0' ? file.message : "TIFF file: the picture's data is damaged");
    Unassociate(result.picture.pixels(), std::uint64_t{width} * height);
    MarkOpacity(result.picture.pixels(), std::uint64_t{width} * height);
    return result;
}

}  // namespace

FormatResult DecodeTiff(const std::uint8_t* data, std::size_t size, const FormatLimits& limits) {
    TiffLibrary lib;
    std::string why;
    if (!Open(lib, why)) return Refusal("TIFF file: " + why);
    TiffFile file{data, data == nullptr ? 0 : size, 0, ""};
    TIFFOpenOptions* options = lib.optionsAlloc();
    if (options == nullptr) return Refusal("TIFF file: libtiff could not start");
    // No one allocation of libtiff's may pass the picture's own limit, or 16 MiB where that is
    // less, so that a small limit still lets the directory be read and the size be named.
    const std::uint64_t most = std::max<std::uint64_t>(PictureByteLimit(limits), 16u << 20);
    lib.memoryLimit(options, static_cast<tmsize_t>(std::min<std::uint64_t>(most, INT64_MAX)));
    lib.onError(options, OnError, &file);
    lib.onWarning(options, OnWarning, &file);
    TIFF* tiff = lib.open("picture", "rm", &file, Read, Write, Seek, Close, Size, Map, Unmap, options);
    lib.optionsFree(options);
    if (tiff == nullptr) return Refusal(file.message[0] != '\0' ? file.message : "TIFF file: refused");
    FormatResult result = DecodeWith(lib, tiff, file, limits);
    lib.close(tiff);
    return result;
}

#endif
