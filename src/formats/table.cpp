// The picture formats beside GIF, one row each: name, whether this build reads it, decoder.
#include "formats.h"

namespace {

#if defined(QUIBRA_HAVE_PNG)
// Build switches become constants in a fixed table that maps a format to its name, availability
// and decoder, so callers need no conditionals of their own.
constexpr bool Png = true;
#else
constexpr bool Png = false;
#endif
#if defined(QUIBRA_HAVE_JPEG)
constexpr bool Jpeg = true;
#else
constexpr bool Jpeg = false;
#endif
#if defined(QUIBRA_HAVE_WEBP)
constexpr bool Webp = true;
#else
constexpr bool Webp = false;
#endif
#if defined(QUIBRA_HAVE_AVIF)
constexpr bool Avif = true;
#else
constexpr bool Avif = false;
#endif
#if defined(QUIBRA_HAVE_HEIF)
constexpr bool Heif = true;
#else
constexpr bool Heif = false;
#endif
#if defined(QUIBRA_HAVE_JXL)
constexpr bool Jxl = true;
#else
constexpr bool Jxl = false;
#endif
#if defined(QUIBRA_HAVE_TIFF)
constexpr bool Tiff = true;
#else
constexpr bool Tiff = false;
#endif

// A format left out of the build keeps its row, with false in it, so it can still be named; its
// decoder must therefore link in every build.
constexpr PictureFormat Formats[] = {
    {FileFormat::Png, "PNG", Png, DecodePng},
    {FileFormat::Jpeg, "JPEG", Jpeg, DecodeJpeg},
    {FileFormat::Webp, "WebP", Webp, DecodeWebp},
    {FileFormat::Avif, "AVIF", Avif, DecodeAvif},
    {FileFormat::Heif, "HEIF", Heif, DecodeHeif},
    {FileFormat::Jxl, "JPEG XL", Jxl, DecodeJxl},
    {FileFormat::Tiff, "TIFF", Tiff, DecodeTiff},
};

}  // namespace

// Null for a format without a row, such as Gif or Unknown; otherwise a pointer into the static
// table, which callers must not free.
const PictureFormat* FindPictureFormat(FileFormat format) {
    for (const PictureFormat& row : Formats) {
        if (row.format == format) return &row;
    }
    return nullptr;
}
