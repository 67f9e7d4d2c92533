// A PNG's chunk checksums made right, so that a fuzzer's mutations reach past libpng's CRC
// checks into the chunks' contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::uint32_t PngCrc32(const std::uint8_t* p, std::size_t n) {
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xedb88320 & (0 - (c & 1)));
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xffffffff;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// Each whole chunk's checksum made right, after the eight bytes of the signature; a chunk that
// runs past the end, and everything after it, is left as it is.
inline void MendPngChecksums(std::vector<std::uint8_t>& png) {
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint64_t length = std::uint64_t{png[at]} << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (length > png.size() - at - 12) break;
        const std::uint32_t crc = PngCrc32(&png[at + 4], static_cast<std::size_t>(length) + 4);
        std::uint8_t* out = &png[at + 8 + static_cast<std::size_t>(length)];
        for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
        at += 12 + static_cast<std::size_t>(length);
    }
}
