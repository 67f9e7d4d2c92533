// libFuzzer harness: whatever bytes it gets are sniffed and decoded as PNG and as JPEG, under
// a 64 MiB picture limit, whole and at least halved, and every answer is checked: a picture
// within the limits whose pixels are opaque or transparent without colour, or a refusal of one
// line.
#include <cstdint>
#include <vector>

#include "../fuzz/png_checksums.h"
#include "fuzz_check.h"

namespace {

// The same limits, every picture decoded at least halved: the reduced paths (a PNG's sums,
// packed indices a byte at a time, interlaced passes; a JPEG's DCT scaling).
constexpr FormatLimits Halved{FuzzLimits.maxSide, FuzzLimits.maxBytes, 0, 2};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FileFormat format = SniffFormat(data, size);
    // Each decoder meets the other's files and everything else too.
    CheckAnswer(DecodeJpeg(data, size, FuzzLimits));
    CheckAnswer(DecodePng(data, size, FuzzLimits));
    CheckAnswer(DecodeJpeg(data, size, Halved));
    CheckAnswer(DecodePng(data, size, Halved));
    if (format == FileFormat::Png) {
        std::vector<std::uint8_t> png(data, data + size);
        MendPngChecksums(png);
        CheckAnswer(DecodePng(png.data(), png.size(), FuzzLimits));
        CheckAnswer(DecodePng(png.data(), png.size(), Halved));
    }
    return 0;
}
