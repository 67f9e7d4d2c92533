// The memory an animation plays in: animation_walk [--no-memory-bound] FRAMES WIDTH HEIGHT BOX
//
// Makes the animation of FRAMES boxes of BOX x BOX pixels on a WIDTH x HEIGHT screen (flat
// colours, transparency, every disposal; BOX 0: whole frames whose pixels differ from their
// neighbours, so that saved points take all their bytes), composes every frame in order, then steps back
// through them all, each frame stepped back to compared with a digest of it composed forward.
// Answers 0 when every frame was there and matched, the process's peak memory stayed within
// three screens, the file's size and 64 MiB (the picture memory's limit is that bound too),
// and the whole took less than TimeBound; prints the figures. Under the sanitizers (their own
// memory counts in the peak) --no-memory-bound leaves the peak unchecked.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "animations.h"
#include "picture/animation.h"

namespace {

constexpr double TimeBound = 300;  // seconds; a few on a desktop machine

std::uint64_t Digest(const Animation& a) {
    const PictureStore s = a.Store();
    const std::size_t words = std::size_t{s.width} * s.height / 2;
    std::uint64_t h = 1469598103934665603ULL;
    for (std::size_t k = 0; k < words; ++k) {
        std::uint64_t w;
        std::memcpy(&w, s.pixels + 8 * k, 8);
        h = (h ^ w) * 1099511628211ULL;
    }
    return h;
}

// The animation, made a frame at a time into a file and read back whole: the bytes held are the
// file's alone, as when the program reads one.
made::Bytes Made(std::size_t frames, std::uint16_t width, std::uint16_t height, std::uint16_t box) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return {};
    auto put = [&](const made::Bytes& b) { std::fwrite(b.data(), 1, b.size(), file); };
    put(made::Head(width, height, 0));
    for (std::size_t k = 0; k < frames; ++k) {
        put(made::FrameBlock(box != 0 ? made::Box(width, height, box, k) : made::Texture(width, height, k)));
    }
    put({';'});
    made::Bytes bytes(static_cast<std::size_t>(std::ftell(file)));
    std::rewind(file);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    std::fclose(file);
    return bytes;
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const bool bound = argc > 1 && std::strcmp(argv[1], "--no-memory-bound") != 0;
    const int first = argc > 1 && !bound ? 2 : 1;
    if (argc - first != 4) {
        std::fprintf(stderr, "use: animation_walk [--no-memory-bound] FRAMES WIDTH HEIGHT BOX\n");
        return 2;
    }
    const auto frames = static_cast<std::size_t>(std::atol(argv[first]));
    const auto width = static_cast<std::uint16_t>(std::atoi(argv[first + 1]));
    const auto height = static_cast<std::uint16_t>(std::atoi(argv[first + 2]));
    const auto box = static_cast<std::uint16_t>(std::atoi(argv[first + 3]));
    const auto start = std::chrono::steady_clock::now();

    made::Bytes bytes = Made(frames, width, height, box);
    const std::uint64_t fileBytes = bytes.size();
    const std::uint64_t screen = std::uint64_t{width} * height * 4;
    const std::uint64_t most = 3 * screen + fileBytes + (std::uint64_t{64} << 20);
    PixelMemory memory;
    memory.limit = most;
    std::string refusal;
    const auto pass = std::chrono::steady_clock::now();
    const auto animation = Animation::FromBytes(std::move(bytes), memory, refusal);
    if (animation == nullptr) {
        std::printf("refused: %s\n", refusal.c_str());
        return 1;
    }
    const double passSeconds = Since(pass);
    Animation& a = *animation;
    if (a.Frames() != frames) {
        std::printf("%zu frames of %zu: %s\n", a.Frames(), frames, a.Why().c_str());
        return 1;
    }
    const auto forward = std::chrono::steady_clock::now();
    std::vector<std::uint64_t> digests;
    for (std::size_t k = 0; k < frames; ++k) {
        if (!a.Show(k)) return std::printf("frame %zu refused: %s\n", k, a.Why().c_str()), 1;
        digests.push_back(Digest(a));
    }
    const double forwardSeconds = Since(forward);
    const auto back = std::chrono::steady_clock::now();
    int wrong = 0;
    for (std::size_t k = frames; k-- > 0;) {
        if (!a.Show(k)) return std::printf("frame %zu refused: %s\n", k, a.Why().c_str()), 1;
        if (Digest(a) != digests[k] && ++wrong <= 3) std::printf("frame %zu stepped back to differs\n", k);
    }
    const double backSeconds = Since(back);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) / 1024;  // KiB to MiB
    const double mib = 1024.0 * 1024.0;
    std::printf("%zu frames on %u x %u (file %.1f MiB): %zu saved points, one before every %llu frames, %.1f MiB\n",
                frames, unsigned{width}, unsigned{height}, static_cast<double>(fileBytes) / mib, a.Points(),
                static_cast<unsigned long long>(a.Interval()), static_cast<double>(a.PointBytes()) / mib);
    std::printf("first pass %.2f s, every frame in order %.2f s, stepped back through %.2f s (%.2f ms a step)\n",
                passSeconds, forwardSeconds, backSeconds, 1000 * backSeconds / static_cast<double>(frames));
    std::printf("peak memory %.1f MiB (at most %.1f: three screens, the file and 64 MiB)\n", peak,
                static_cast<double>(most) / mib);
    const double seconds = Since(start);
    if (wrong != 0) return 1;
    if (bound && peak > static_cast<double>(most) / mib) return std::printf("FAILED: over the bound\n"), 1;
    if (seconds > TimeBound) return std::printf("FAILED: %.0f s, over %.0f s\n", seconds, TimeBound), 1;
    return 0;
}
