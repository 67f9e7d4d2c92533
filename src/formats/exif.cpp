// Reads the orientation from a JPEG's Exif segment: a TIFF header and its first directory.
#include "exif.h"

#include <cstring>

namespace {

constexpr std::uint16_t OrientationTag = 0x0112;
constexpr std::uint16_t ShortType = 3;
constexpr std::size_t EntrySize = 12;

// The TIFF data after "Exif\0\0", read in its own byte order; every read is checked
// against the data's end and fails as false.
struct TiffReader {
    const std::uint8_t* data;
    std::size_t size;
    bool bigEndian;

    bool U16(std::uint64_t at, std::uint16_t& value) const {
        if (at > size || size - at < 2) return false;
        const std::uint8_t* p = data + at;
        value = bigEndian ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
        return true;
    }
    bool U32(std::uint64_t at, std::uint32_t& value) const {
        std::uint16_t first = 0;
        std::uint16_t second = 0;
        if (!U16(at, first) || !U16(at + 2, second)) return false;
        value = bigEndian ? (std::uint32_t{first} << 16 | second) : (std::uint32_t{second} << 16 | first);
        return true;
    }
};

}  // namespace

int ExifOrientation(const std::uint8_t* payload, std::size_t size) {
    static const std::uint8_t header[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (payload == nullptr || size < sizeof header + 8 || std::memcmp(payload, header, sizeof header) != 0) return 1;
    TiffReader tiff{payload + sizeof header, size - sizeof header, false};
    if (tiff.data[0] == 'M' && tiff.data[1] == 'M') {
        tiff.bigEndian = true;
    } else if (tiff.data[0] != 'I' || tiff.data[1] != 'I') {
        return 1;
    }
    std::uint16_t magic = 0;
    std::uint32_t directory = 0;
    std::uint16_t entries = 0;
    if (!tiff.U16(2, magic) || magic != 42 || !tiff.U32(4, directory) || !tiff.U16(directory, entries)) return 1;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = std::uint64_t{directory} + 2 + i * EntrySize;
        std::uint16_t tag = 0;
        std::uint16_t type = 0;
        std::uint32_t count = 0;
        std::uint16_t value = 0;
        if (!tiff.U16(entry, tag) || !tiff.U16(entry + 2, type) || !tiff.U32(entry + 4, count)) return 1;
        if (tag != OrientationTag) continue;
        // A single SHORT sits in the first two bytes of the entry's value field.
        if (type != ShortType || count != 1 || !tiff.U16(entry + 8, value)) return 1;
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}
