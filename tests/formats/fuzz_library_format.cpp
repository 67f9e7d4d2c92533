// libFuzzer harness for one of the formats whose library is opened at run time (the build makes
// one harness a format: FUZZ_FORMAT names it): whatever bytes it gets are decoded as that format,
// and the answer is checked as the PNG and JPEG harness checks its own.
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PictureFormat* format = FindPictureFormat(FileFormat::FUZZ_FORMAT);
    if (format == nullptr || !format->built) std::abort();
    CheckAnswer(format->decode(data, size, FuzzLimits));
    return 0;
}
