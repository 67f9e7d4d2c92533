// Decodes a JPEG XL file in memory with libjxl, opened when the first JPEG XL file is read: the
// first frame, turned and mirrored as the file says.
#include "formats.h"
#include "library.h"
#include "opacity.h"
#include "picture_size.h"

#if !defined(QUIBRA_HAVE_JXL)

// Turns a file's bytes into a picture, or into a refusal that carries its reason; built without
// libjxl, it can only refuse. DecodeJxl looks up the library's functions, checks the signature,
// creates the decoder and hands it to DecodeWith, which steps through the decoder's events. The
// size must arrive before the pixels, because it decides the block that libjxl then writes into
// and MarkOpacity finishes in place.
FormatResult DecodeJxl(const std::uint8_t*, std::size_t, const FormatLimits&) {
    return Refusal("this quibra was built without JPEG XL support");
}

#else

#include <utility>

#include <jxl/decode.h>

namespace {

// The types come from libjxl's header through decltype, which does not evaluate its operand, so
// nothing here makes the program link against the library.
struct JxlLibrary {
    decltype(&JxlDecoderCreate) create = nullptr;
    decltype(&JxlDecoderDestroy) destroy = nullptr;
    decltype(&JxlDecoderSubscribeEvents) subscribe = nullptr;
    decltype(&JxlDecoderSetInput) setInput = nullptr;
    decltype(&JxlDecoderCloseInput) closeInput = nullptr;
    decltype(&JxlDecoderProcessInput) process = nullptr;
    decltype(&JxlDecoderGetBasicInfo) basicInfo = nullptr;
    decltype(&JxlDecoderSetImageOutBuffer) setOut = nullptr;
    decltype(&JxlSignatureCheck) signature = nullptr;
};

// The chain stops at the first name not found, leaving that reason in why and the later pointers
// null, so lib may be called through only after true.
bool Open(JxlLibrary& lib, std::string& why) {
    constexpr const char* so_name = QUIBRA_SONAME_JXL;
    void* so = OpenLibrary(so_name, why);
    return so != nullptr && FindSymbol(so, so_name, "JxlDecoderCreate", lib.create, why) &&
           FindSymbol(so, so_name, "JxlDecoderDestroy", lib.destroy, why) &&
           FindSymbol(so, so_name, "JxlDecoderSubscribeEvents", lib.subscribe, why) &&
           FindSymbol(so, so_name, "JxlDecoderSetInput", lib.setInput, why) &&
           FindSymbol(so, so_name, "JxlDecoderCloseInput", lib.closeInput, why) &&
           FindSymbol(so, so_name, "JxlDecoderProcessInput", lib.process, why) &&
           FindSymbol(so, so_name, "JxlDecoderGetBasicInfo", lib.basicInfo, why) &&
           FindSymbol(so, so_name, "JxlDecoderSetImageOutBuffer", lib.setOut, why) &&
           FindSymbol(so, so_name, "JxlSignatureCheck", lib.signature, why);
}

// The decoder's events until the first frame is whole: the size from the basic information,
// checked before a pixel is decoded (decompression bomb), then the rows straight into the block.
FormatResult DecodeWith(const JxlLibrary& lib, JxlDecoder* decoder, const std::uint8_t* data, std::size_t size,
                        const FormatLimits& limits) {
    // The decoder keeps a pointer to the input, so data must stay valid until decoding ends.
    if (lib.subscribe(decoder, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        lib.setInput(decoder, data, size) != JXL_DEC_SUCCESS)
        return Refusal("JPEG XL file: libjxl could not start");
    lib.closeInput(decoder);
    // Four 8-bit channels in RGBA order, as MarkOpacity expects; alignment 0 packs the rows
    // without padding, and byte order has no effect on one-byte samples.
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    FormatResult result;
    // A break below leaves only the switch, so the decoder runs on to its next event; result keeps
    // the block between events.
    for (;;) {
        switch (lib.process(decoder)) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info;
            if (lib.basicInfo(decoder, &info) != JXL_DEC_SUCCESS) return Refusal("JPEG XL file: no picture");
            // The orientations from 5 on turn the picture a quarter: its sides change places.
            const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
            const std::uint32_t width = turned ? info.ysize : info.xsize;
            const std::uint32_t height = turned ? info.xsize : info.ysize;
            std::string refusal = PictureSizeRefusal("JPEG XL", width, height, limits);
            if (!refusal.empty()) return Refusal(std::move(refusal));
            result = AllocatePicture("JPEG XL", width, height);
            if (!result.reason.empty()) return result;
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            if (result.picture.empty()) return Refusal("JPEG XL file: no picture");
            // Widened before multiplying: 40000 x 40000 pixels take 6400000000 bytes, past what 32
            // bits hold.
            const std::size_t bytes = std::size_t{result.picture.width()} * result.picture.height() * 4;
            if (lib.setOut(decoder, &format, result.picture.pixels(), bytes) != JXL_DEC_SUCCESS)
                return Refusal("JPEG XL file: the picture does not come as four bytes a pixel");
            break;
        }
        // Returning at the first whole image leaves an animation's later frames undecoded.
        case JXL_DEC_FULL_IMAGE:
        case JXL_DEC_SUCCESS:
            if (result.picture.empty()) return Refusal("JPEG XL file: no picture");
            // Alpha 127 clears the pixel to zeros, while 128 keeps its colour and stores 1 as
            // opaque.
            MarkOpacity(result.picture.pixels(), std::uint64_t{result.picture.width()} * result.picture.height());
            return result;
        // The whole file was given at the start, so there is nothing more to supply.
        case JXL_DEC_NEED_MORE_INPUT:
            return Refusal("JPEG XL file: the file ends before the picture does");
        case JXL_DEC_ERROR:
            return Refusal("JPEG XL file: the file is damaged");
        default:
            return Refusal("JPEG XL file: refused");
        }
    }
}

}  // namespace

FormatResult DecodeJxl(const std::uint8_t* data, std::size_t size, const FormatLimits& limits) {
    JxlLibrary lib;
    std::string why;
    if (!Open(lib, why)) return Refusal("JPEG XL file: " + why);
    // The signature first: libjxl writes a line of its own on standard error for a file that
    // lacks it.
    const JxlSignature signature = lib.signature(data, size);
    if (signature == JXL_SIG_NOT_ENOUGH_BYTES) return Refusal("JPEG XL file: the file ends before the picture does");
    if (signature != JXL_SIG_CODESTREAM && signature != JXL_SIG_CONTAINER) return Refusal("JPEG XL file: not a JPEG XL file");
    JxlDecoder* decoder = lib.create(nullptr);
    if (decoder == nullptr) return Refusal("JPEG XL file: libjxl could not start");
    // DecodeWith returns from many places and never destroys the decoder, so the one destroy below
    // serves them all; the picture's block belongs to result and outlives it.
    FormatResult result = DecodeWith(lib, decoder, data, size, limits);
    lib.destroy(decoder);
    return result;
}

#endif
