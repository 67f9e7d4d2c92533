// Recognises a picture file by its first bytes.
#include <cstring>

#include "formats.h"

namespace {

bool StartsWith(const std::uint8_t* bytes, std::size_t size, const char* signature, std::size_t length) {
    return size >= length && std::memcmp(bytes, signature, length) == 0;
}

bool IsBrand(const std::uint8_t* brand, const char* const* names) {
    for (; *names != nullptr; ++names) {
        if (std::memcmp(brand, *names, 4) == 0) return true;
    }
    return false;
}

// An ISO media file (AVIF and HEIF alike) starts with its file-type box: a 32-bit size, "ftyp",
// the major brand, a version, then the compatible brands up to the box's end. An AVIF file names
// an AV1 brand among them; a HEIF file one of HEVC's or the plain image brands.
FileFormat MediaFileFormat(const std::uint8_t* bytes, std::size_t size) {
    static const char* const Av1[] = {"avif", "avis", nullptr};
    static const char* const Heif[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", nullptr};
    if (size < 12 || std::memcmp(bytes + 4, "ftyp", 4) != 0) return FileFormat::Unknown;
    const std::size_t box = std::size_t{bytes[0]} << 24 | std::size_t{bytes[1]} << 16 | std::size_t{bytes[2]} << 8 | bytes[3];
    const std::size_t end = box < size ? box : size;
    // The major brand, then the compatible ones after the version.
    for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
        if (IsBrand(bytes + at, Av1)) return FileFormat::Avif;
    }
    for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
        if (IsBrand(bytes + at, Heif)) return FileFormat::Heif;
    }
    return FileFormat::Unknown;
}

}  // namespace

FileFormat SniffFormat(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr) return FileFormat::Unknown;
    if (StartsWith(bytes, size, "GIF87a", 6) || StartsWith(bytes, size, "GIF89a", 6)) return FileFormat::Gif;
    if (StartsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8)) return FileFormat::Png;
    // Start of image, then the first marker of any kind.
    if (StartsWith(bytes, size, "\xff\xd8\xff", 3)) return FileFormat::Jpeg;
    if (StartsWith(bytes, size, "RIFF", 4) && size >= 12 && std::memcmp(bytes + 8, "WEBP", 4) == 0) return FileFormat::Webp;
    // A bare JPEG XL code stream, or the container's signature box.
    if (StartsWith(bytes, size, "\xff\x0a", 2) ||
        StartsWith(bytes, size, "\x00\x00\x00\x0cJXL \x0d\x0a\x87\x0a", 12))
        return FileFormat::Jxl;
    // Little- or big-endian TIFF (not BigTIFF, 43).
    if (StartsWith(bytes, size, "II*\x00", 4) || StartsWith(bytes, size, "MM\x00*", 4)) return FileFormat::Tiff;
    return MediaFileFormat(bytes, size);
}
