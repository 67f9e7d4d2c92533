// Decodes an AVIF file in memory with libavif, opened when the first AVIF file is read.
#include "formats.h"
#include "library.h"
#include "opacity.h"
#include "picture_size.h"

#if !defined(QUIBRA_HAVE_AVIF)

// Turns an AVIF file held in memory into four-byte pixels, or into a one-line reason why it
// cannot. With libavif built in, the library is opened and its functions are looked up; a decoder
// is then given its limits and the bytes, and taken through headers, size check, first frame and
// conversion to RGBA, in that order. Without it, a call is refused whatever the bytes are.
FormatResult DecodeAvif(const std::uint8_t*, std::size_t, const FormatLimits&) {
    return Refusal("this quibra was built without AVIF support");
}

#else

#include <algorithm>

#include <avif/avif.h>

namespace {

// Typed by decltype from the library's own header, so calls through these pointers are checked as
// direct calls would be. They may be called only after Open has answered true.
struct AvifLibrary {
    decltype(&avifDecoderCreate) create = nullptr;
    decltype(&avifDecoderDestroy) destroy = nullptr;
    decltype(&avifDecoderSetIOMemory) setMemory = nullptr;
    decltype(&avifDecoderParse) parse = nullptr;
    decltype(&avifDecoderNextImage) next = nullptr;
    decltype(&avifRGBImageSetDefaults) rgbDefaults = nullptr;
    decltype(&avifImageYUVToRGB) toRgb = nullptr;
    decltype(&avifResultToString) words = nullptr;
};

// The chain stops at the first step that fails, so on false the later pointers are still null.
bool Open(AvifLibrary& lib, std::string& why) {
    constexpr const char* so_name = QUIBRA_SONAME_AVIF;
    void* so = OpenLibrary(so_name, why);
    return so != nullptr && FindSymbol(so, so_name, "avifDecoderCreate", lib.create, why) &&
           FindSymbol(so, so_name, "avifDecoderDestroy", lib.destroy, why) &&
           FindSymbol(so, so_name, "avifDecoderSetIOMemory", lib.setMemory, why) &&
           FindSymbol(so, so_name, "avifDecoderParse", lib.parse, why) &&
           FindSymbol(so, so_name, "avifDecoderNextImage", lib.next, why) &&
           FindSymbol(so, so_name, "avifRGBImageSetDefaults", lib.rgbDefaults, why) &&
           FindSymbol(so, so_name, "avifImageYUVToRGB", lib.toRgb, why) &&
           FindSymbol(so, so_name, "avifResultToString", lib.words, why);
}

// Each return leaves the decoder to the caller, so a refusal at any step needs no cleanup here.
FormatResult DecodeWith(const AvifLibrary& lib, avifDecoder* decoder, const std::uint8_t* data, std::size_t size,
                        const FormatLimits& limits) {
    // The library's own bounds before it reads a pixel: the side the limits allow, and its own
    // count of pixels; the picture's size against the limits is checked here after the headers
    // are read and before a pixel is decoded (decompression bomb).
    decoder->imageDimensionLimit = static_cast<std::uint32_t>(std::min<std::uint64_t>(limits.maxSide, 0x7fffffff));
    decoder->imageSizeLimit = AVIF_DEFAULT_IMAGE_SIZE_LIMIT;
    decoder->maxThreads = 1;
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    // The decoder reads the bytes in place, so data must stay valid until the decoder is
    // destroyed.
    avifResult status = lib.setMemory(decoder, data, size);
    if (status == AVIF_RESULT_OK) status = lib.parse(decoder);
    if (status != AVIF_RESULT_OK) {
        // The header's size, where it was read, names the picture in the refusal.
        if (decoder->image != nullptr && decoder->image->width != 0) {
            // A size past the limits is told before the library's own words; a size within them
            // gives an empty refusal, and the library's words follow.
            std::string refusal = PictureSizeRefusal("AVIF", decoder->image->width, decoder->image->height, limits);
            if (!refusal.empty()) return Refusal(std::move(refusal));
        }
        return Refusal("AVIF file: " + OneLine(lib.words(status)));
    }
    const std::uint32_t width = decoder->image->width;
    const std::uint32_t height = decoder->image->height;
    std::string refusal = PictureSizeRefusal("AVIF", width, height, limits);
    if (!refusal.empty()) return Refusal(std::move(refusal));
    status = lib.next(decoder);
    if (status != AVIF_RESULT_OK) return Refusal("AVIF file: " + OneLine(lib.words(status)));
    FormatResult result = AllocatePicture("AVIF", width, height);
    if (!result.reason.empty()) return result;
    avifRGBImage rgb;
    lib.rgbDefaults(&rgb, decoder->image);
    // Four bytes in the order of FormatPixel's fields let the library write straight into the
    // picture; a row 100 pixels wide takes 400 bytes, without padding.
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    rgb.pixels = reinterpret_cast<std::uint8_t*>(result.picture.pixels());
    rgb.rowBytes = width * 4;
    status = lib.toRgb(decoder->image, &rgb);
    if (status != AVIF_RESULT_OK) return Refusal("AVIF file: " + OneLine(lib.words(status)));
    // The fourth byte still holds an alpha of 0 to 255 here, where FormatPixel wants 1 or 0.
    MarkOpacity(result.picture.pixels(), std::uint64_t{width} * height);
    return result;
}

}  // namespace

FormatResult DecodeAvif(const std::uint8_t* data, std::size_t size, const FormatLimits& limits) {
    AvifLibrary lib;
    std::string why;
    if (!Open(lib, why)) return Refusal("AVIF file: " + why);
    avifDecoder* decoder = lib.create();
    if (decoder == nullptr) return Refusal("AVIF file: libavif could not start");
    // The result owns its pixels, so it outlives the decoder, which is destroyed after success and
    // refusal alike.
    FormatResult result = DecodeWith(lib, decoder, data, size, limits);
    lib.destroy(decoder);
    return result;
}

#endif
