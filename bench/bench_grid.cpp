// The grid's reading beside full decodes: every file decoded in full, and read to its thumbnail, on one thread.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "input.h"
#include "options.h"
#include "thumbnails.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

// bench_grid FILE...: seconds to decode each in full (the file's bytes read, then its library's
// whole decode) and to read each to its thumbnail as the grid does, both on this thread.
int main(int argc, char** argv) {
    Options options;
    options.gif89a = options.formats = true;
    const auto fullStart = std::chrono::steady_clock::now();
    int decoded = 0;
    for (int k = 1; k < argc; ++k) {
        std::FILE* stream = std::fopen(argv[k], "rb");
        if (stream == nullptr) continue;
        FileBytes bytes;
        const std::uint8_t none = 0;
        const bool read = bytes.ReadRest(stream, &none, 0);
        std::fclose(stream);
        if (!read || bytes.size() < SniffBytes) continue;
        const PictureFormat* kind = FindPictureFormat(SniffFormat(bytes.data(), bytes.size()));
        if (kind == nullptr) continue;
        const FormatResult result = kind->decode(bytes.data(), bytes.size(), FormatLimits{});
        decoded += result.ok() ? 1 : 0;
    }
    const double full = Seconds(fullStart);
    std::mutex large;
    const auto thumbStart = std::chrono::steady_clock::now();
    int made = 0;
    for (int k = 1; k < argc; ++k) made += ReadThumbnail(argv[k], options, 0, large).picture != nullptr ? 1 : 0;
    const double thumbs = Seconds(thumbStart);
    std::printf("%d files: full decodes %.2f s (%d decoded), thumbnails on one thread %.2f s (%d made)\n", argc - 1,
                full, decoded, thumbs, made);
    std::printf("full %.3f\nthumbnails %.3f\n", full, thumbs);
    return 0;
}
