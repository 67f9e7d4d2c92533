// libFuzzer harness for one of the formats whose library is opened at run time (the build makes
// one harness a format: FUZZ_FORMAT names it): whatever bytes it gets are decoded as that format,
// and the answer is checked as the PNG and JPEG harness checks its own. WebP's harness also
// steps through an animation's frames, and once more from the first.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#if defined(FUZZ_FRAMES)
#include "formats/webp_frames.h"

namespace {

// Each frame composed within the limits, its pixels opaque or transparent without colour.
void CheckFrames(const std::uint8_t* data, std::size_t size) {
    if (!WebpAnimated(data, size)) return;
    std::string refusal;
    auto frames = WebpFrames::Open(data, size, FuzzLimits, refusal);
    if (frames == nullptr) {
        if (refusal.empty() || refusal.find('\n') != std::string::npos) std::abort();
        return;
    }
    FormatPicture canvas = FormatPicture::Allocate(frames->Width(), frames->Height());
    if (canvas.empty()) std::abort();
    const std::uint64_t count = std::uint64_t{canvas.width()} * canvas.height();
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t n = 0; n < frames->Durations().size() && n < 64; ++n) {
            if (!frames->Next(canvas.pixels())) break;
            for (std::uint64_t i = 0; i < count; ++i) {
                const FormatPixel p = canvas.pixels()[i];
                if (p.opaque > 1 || (p.opaque == 0 && (p.red | p.green | p.blue) != 0)) std::abort();
            }
        }
        frames->Rewind();
        if (frames->Position() != 0) std::abort();
    }
}

}  // namespace
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PictureFormat* format = FindPictureFormat(FileFormat::FUZZ_FORMAT);
    if (format == nullptr || !format->built) std::abort();
    CheckAnswer(format->decode(data, size, FuzzLimits));
#if defined(FUZZ_FRAMES)
    CheckFrames(data, size);
#endif
    return 0;
}
