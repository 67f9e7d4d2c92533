// libFuzzer harness: whatever bytes it gets are sniffed and decoded as PNG and as JPEG, under
// a 64 MiB picture limit, and every answer is checked: a picture within the limits whose
// pixels are opaque or transparent without colour, or a refusal of one line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/formats.h"

namespace {

constexpr FormatLimits Limits{65535, 64u << 20};

void Check(const FormatResult& result) {
    if (!result.ok()) {
        if (result.reason.empty() || result.reason.find('\n') != std::string::npos || !result.picture.empty()) std::abort();
        return;
    }
    const FormatPicture& picture = result.picture;
    if (picture.width() == 0 || picture.height() == 0 || picture.width() > Limits.maxSide ||
        picture.height() > Limits.maxSide || std::uint64_t{picture.width()} * picture.height() * 4 > Limits.maxBytes)
        std::abort();
    for (std::uint32_t y = 0; y < picture.height(); ++y) {
        const FormatPixel* row = picture.row(y);
        for (std::uint32_t x = 0; x < picture.width(); ++x) {
            const FormatPixel p = row[x];
            if (p.opaque > 1 || (p.opaque == 0 && (p.red | p.green | p.blue) != 0)) std::abort();
        }
    }
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    static std::uint32_t table[256];
    if (table[1] == 0) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xedb88320 & (0 - (c & 1)));
            table[i] = c;
        }
    }
    std::uint32_t crc = 0xffffffff;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// The PNG with every whole chunk's CRC made right, so that mutations reach past libpng's
// checksums into the chunks' contents.
std::vector<std::uint8_t> WithGoodCrcs(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> png(data, data + size);
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint64_t length = std::uint64_t{png[at]} << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (length > png.size() - at - 12) break;
        const std::uint32_t crc = Crc32(&png[at + 4], static_cast<std::size_t>(length) + 4);
        std::uint8_t* out = &png[at + 8 + static_cast<std::size_t>(length)];
        out[0] = static_cast<std::uint8_t>(crc >> 24);
        out[1] = static_cast<std::uint8_t>(crc >> 16);
        out[2] = static_cast<std::uint8_t>(crc >> 8);
        out[3] = static_cast<std::uint8_t>(crc);
        at += 12 + static_cast<std::size_t>(length);
    }
    return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FileFormat format = SniffFormat(data, size);
    // Each decoder meets the other's files and everything else too.
    Check(DecodeJpeg(data, size, Limits));
    Check(DecodePng(data, size, Limits));
    if (format == FileFormat::Png) {
        const std::vector<std::uint8_t> png = WithGoodCrcs(data, size);
        Check(DecodePng(png.data(), png.size(), Limits));
    }
    return 0;
}
