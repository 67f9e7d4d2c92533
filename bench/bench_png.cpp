// The PNG decoders side by side on one file: quibra's (libpng, rows straight into the picture
// block) and libspng decoding to 8-bit RGBA, best of several runs each, pinned to one
// processor by the caller. bench_png FILE [RUNS]
#include <spng.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "formats/formats.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// libspng's whole decode to RGBA, 8 bits a sample, from the file in memory; false when it
// refuses the file.
bool DecodeWithSpng(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (ctx == nullptr) return false;
    std::size_t size = 0;
    bool ok = spng_set_png_buffer(ctx, bytes.data(), bytes.size()) == 0 &&
              spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0;
    if (ok) {
        out.resize(size);
        ok = spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    }
    spng_ctx_free(ctx);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_png FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double ours = 1e9, spng = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        const FormatResult result = DecodePng(bytes.data(), bytes.size(), FormatLimits{});
        if (!result.ok()) {
            std::fprintf(stderr, "bench_png: %s\n", result.reason.c_str());
            return 1;
        }
        ours = std::min(ours, Seconds(start));
        std::vector<std::uint8_t> out;
        start = std::chrono::steady_clock::now();
        if (!DecodeWithSpng(bytes, out)) {
            std::fprintf(stderr, "bench_png: libspng refused the file\n");
            return 1;
        }
        spng = std::min(spng, Seconds(start));
    }
    std::printf("%-40s libpng (quibra's decoder) %7.3f s   libspng %7.3f s   libspng / libpng %5.2fx\n", argv[1], ours,
                spng, spng / ours);
    return 0;
}
