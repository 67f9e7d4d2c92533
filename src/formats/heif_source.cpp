// Decodes a HEIF or HEIC file in memory with libheif, opened when the first such file is read:
// the primary picture, turned and mirrored as the file says.
#include "formats.h"
#include "library.h"
#include "opacity.h"
#include "picture_size.h"

#if !defined(QUIBRA_HAVE_HEIF)

// Turns a HEIF file held in memory into a picture, or into a refusal that carries a reason.
// Without libheif support in the build, it only refuses. Otherwise each call fills a table of
// libheif functions, opens a context and passes both to DecodeWith, which reads the file, checks
// the declared size and decodes the primary picture; Copy then moves the rows into the picture
// block. The size is tested on the handle before decoding and again on the decoded image, whose
// own size sets the allocation.
FormatResult DecodeHeif(const std::uint8_t*, std::size_t, const FormatLimits&) {
    return Refusal("this quibra was built without HEIF support");
}

#else

#include <algorithm>
#include <cmath>
#include <cstring>

#include <libheif/heif.h>

namespace {

// Each pointer takes its type from libheif's header, so a lookup cannot drift from the declared
// signature. All stay null until Open fills them, so call through the table only after Open
// returns true.
struct HeifLibrary {
    decltype(&heif_context_alloc) alloc = nullptr;
    decltype(&heif_context_free) free = nullptr;
    decltype(&heif_context_set_maximum_image_size_limit) sizeLimit = nullptr;
    decltype(&heif_context_read_from_memory_without_copy) read = nullptr;
    decltype(&heif_context_get_primary_image_handle) primary = nullptr;
    decltype(&heif_image_handle_get_width) handleWidth = nullptr;
    decltype(&heif_image_handle_get_height) handleHeight = nullptr;
    decltype(&heif_image_handle_release) releaseHandle = nullptr;
    decltype(&heif_decode_image) decode = nullptr;
    decltype(&heif_image_get_width) imageWidth = nullptr;
    decltype(&heif_image_get_height) imageHeight = nullptr;
    decltype(&heif_image_get_plane_readonly) plane = nullptr;
    decltype(&heif_image_release) releaseImage = nullptr;
};

bool Open(HeifLibrary& lib, std::string& why) {
    constexpr const char* so_name = QUIBRA_SONAME_HEIF;
    void* so = OpenLibrary(so_name, why);
    // The chain stops at the first failure, leaving later pointers null, and a null library handle
    // is never searched.
    return so != nullptr && FindSymbol(so, so_name, "heif_context_alloc", lib.alloc, why) &&
           FindSymbol(so, so_name, "heif_context_free", lib.free, why) &&
           FindSymbol(so, so_name, "heif_context_set_maximum_image_size_limit", lib.sizeLimit, why) &&
           FindSymbol(so, so_name, "heif_context_read_from_memory_without_copy", lib.read, why) &&
           FindSymbol(so, so_name, "heif_context_get_primary_image_handle", lib.primary, why) &&
           FindSymbol(so, so_name, "heif_image_handle_get_width", lib.handleWidth, why) &&
           FindSymbol(so, so_name, "heif_image_handle_get_height", lib.handleHeight, why) &&
           FindSymbol(so, so_name, "heif_image_handle_release", lib.releaseHandle, why) &&
           FindSymbol(so, so_name, "heif_decode_image", lib.decode, why) &&
           FindSymbol(so, so_name, "heif_image_get_width", lib.imageWidth, why) &&
           FindSymbol(so, so_name, "heif_image_get_height", lib.imageHeight, why) &&
           FindSymbol(so, so_name, "heif_image_get_plane_readonly", lib.plane, why) &&
           FindSymbol(so, so_name, "heif_image_release", lib.releaseImage, why);
}

// Builds the refusal's text while the context is still alive, as DecodeHeif frees it only after
// DecodeWith returns.
FormatResult Failure(const heif_error& error) {
    return Refusal("HEIF file: " + OneLine(error.message != nullptr ? error.message : "refused"));
}

// The decoded picture's rows into the picture block.
FormatResult Copy(const HeifLibrary& lib, const heif_image* image, const FormatLimits& limits) {
    const int width = lib.imageWidth(image, heif_channel_interleaved);
    const int height = lib.imageHeight(image, heif_channel_interleaved);
    // Must come before the casts to unsigned: a width of -1 would turn into 4294967295.
    if (width <= 0 || height <= 0) return Refusal("HEIF file: the picture has no pixels");
    std::string refusal = PictureSizeRefusal("HEIF", static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), limits);
    if (!refusal.empty()) return Refusal(std::move(refusal));
    int stride = 0;
    const std::uint8_t* rows = lib.plane(image, heif_channel_interleaved, &stride);
    // Rows may be padded, so a stride above four bytes a pixel is fine: a width of 100 needs at
    // least 400, and 416 passes.
    if (rows == nullptr || stride < width * 4) return Refusal("HEIF file: the picture has no RGBA rows");
    FormatResult result = AllocatePicture("HEIF", static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    if (!result.reason.empty()) return result;
    for (int y = 0; y < height; ++y) {
        // Copied row by row to drop the padding: with width 100 and stride 416, row 2 starts at
        // byte 832 and 400 bytes are taken.
        std::memcpy(result.picture.row(static_cast<std::uint32_t>(y)), rows + std::size_t(y) * std::size_t(stride),
                    std::size_t(width) * 4);
        MarkOpacity(result.picture.row(static_cast<std::uint32_t>(y)), static_cast<std::uint64_t>(width));
    }
    return result;
}

FormatResult DecodeWith(const HeifLibrary& lib, heif_context* context, const std::uint8_t* data, std::size_t size,
                        const FormatLimits& limits) {
    // The library's own bound before it reads the picture (decompression bomb): it refuses a
    // picture of more pixels than the square of this, so the side of the largest square the
    // memory allowed holds, and no more than the longest side allowed.
    const std::uint64_t pixels = PictureByteLimit(limits) / sizeof(FormatPixel);
    // The cast drops the fraction, so the square stays within the pixels allowed: 1000500 pixels
    // give a side of 1000.
    const auto side = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(pixels)));
    // The last bound is the largest int, which keeps the cast from going negative.
    lib.sizeLimit(context, static_cast<int>(std::min<std::uint64_t>({side, limits.maxSide, 0x7fffffff})));
    // The context refers to the caller's bytes instead of copying them, so data must outlive it.
    heif_error error = lib.read(context, data, size, nullptr);
    if (error.code != heif_error_Ok) return Failure(error);
    heif_image_handle* handle = nullptr;
    error = lib.primary(context, &handle);
    if (error.code != heif_error_Ok) return Failure(error);
    const int width = lib.handleWidth(handle);
    const int height = lib.handleHeight(handle);
    // Negative sizes become 0 here instead of huge unsigned numbers.
    std::string refusal = PictureSizeRefusal("HEIF", static_cast<std::uint32_t>(std::max(width, 0)),
                                             static_cast<std::uint32_t>(std::max(height, 0)), limits);
    if (!refusal.empty()) {
        lib.releaseHandle(handle);
        return Refusal(std::move(refusal));
    }
    heif_image* image = nullptr;
    // Interleaved RGBA gives the single four-byte plane that Copy reads; null options keep
    // libheif's defaults, which apply the file's rotation and mirroring.
    error = lib.decode(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    // Released before the error test, so both outcomes are covered.
    lib.releaseHandle(handle);
    if (error.code != heif_error_Ok) return Failure(error);
    FormatResult result = Copy(lib, image, limits);
    lib.releaseImage(image);
    return result;
}

}  // namespace

FormatResult DecodeHeif(const std::uint8_t* data, std::size_t size, const FormatLimits& limits) {
    HeifLibrary lib;
    std::string why;
    if (!Open(lib, why)) return Refusal("HEIF file: " + why);
    heif_context* context = lib.alloc();
    if (context == nullptr) return Refusal("HEIF file: libheif could not start");
    // Every return inside DecodeWith comes back here, so the context is freed once whatever the
    // result.
    FormatResult result = DecodeWith(lib, context, data, size, limits);
    lib.free(context);
    return result;
}

#endif
