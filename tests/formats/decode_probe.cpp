// Decodes one file with the formats module alone and says what came of it:
// "PNG 32 x 24" (or "WebP 37 x 23", ...) on success, or "refused: REASON" (status 1). With --time, the decode's
// wall-clock time follows, and how far the process's peak memory rose over the decode
// (the file's bytes, read before, are not counted).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "formats/formats.h"

int main(int argc, char** argv) {
    const bool timed = argc == 3 && std::strcmp(argv[1], "--time") == 0;
    if (argc != 2 && !timed) {
        std::fprintf(stderr, "usage: decode_probe [--time] FILE\n");
        return 2;
    }
    std::ifstream in(argv[argc - 1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "decode_probe: cannot open %s\n", argv[argc - 1]);
        return 2;
    }
    // Read at its exact size, so that no spare capacity counts in the peak before the decode.
    in.seekg(0, std::ios::end);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    const FileFormat format = SniffFormat(bytes.data(), bytes.size());
    const PictureFormat* kind = FindPictureFormat(format);
    FormatResult result;
    if (kind != nullptr) result = kind->decode(bytes.data(), bytes.size(), FormatLimits{});
    else result.reason = "not a picture file of a format other than GIF";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    if (!result.ok()) {
        std::printf("refused: %s\n", result.reason.c_str());
        return 1;
    }
    std::printf("%s %u x %u", kind->name, result.picture.width(), result.picture.height());
    if (timed) std::printf(" in %.3f s, peak memory up %.1f MiB", seconds, (after.ru_maxrss - before.ru_maxrss) / 1024.0);
    std::printf("\n");
    return 0;
}
