// Recognises a picture file by its first bytes.
#include <cstring>

#include "formats.h"

namespace {

bool StartsWith(const std::uint8_t* bytes, std::size_t size, const char* signature, std::size_t length) {
    return size >= length && std::memcmp(bytes, signature, length) == 0;
}

}  // namespace

FileFormat SniffFormat(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr) return FileFormat::Unknown;
    if (StartsWith(bytes, size, "GIF87a", 6) || StartsWith(bytes, size, "GIF89a", 6)) return FileFormat::Gif;
    if (StartsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8)) return FileFormat::Png;
    // Start of image, then the first marker of any kind.
    if (StartsWith(bytes, size, "\xff\xd8\xff", 3)) return FileFormat::Jpeg;
    return FileFormat::Unknown;
}
