// libFuzzer harness for one of the formats whose library is opened at run time (the build makes
// one harness a format: FUZZ_FORMAT names it): whatever bytes it gets are decoded as that format
// under a 64 MiB picture limit, and the answer is checked as the PNG and JPEG harness checks its
// own: a picture within the limits whose pixels are opaque or transparent without colour, or a
// refusal of one line.
#include <cstdint>
#include <cstdlib>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PictureFormat* format = FindPictureFormat(FileFormat::FUZZ_FORMAT);
    if (format == nullptr || !format->built) std::abort();
    Check(format->decode(data, size, Limits));
    return 0;
}
