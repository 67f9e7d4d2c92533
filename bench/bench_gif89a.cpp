// Benchmark: decoding under --gif89a, onto the composed screen, beside the classic canvas.
// Each picture is decoded round after round both ways, the two alternating, with the memory
// of each kept from round to round; prints the median megapixels a second of each.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas.h"
#include "compose.h"
#include "gif/image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Where the first image block begins, past the header, the global table and any extensions.
std::size_t FirstImage(const Bytes& gif) {
    std::size_t at = 13 + ((gif[10] & ColourTableFlag) != 0 ? 3 * static_cast<std::size_t>(ColourCount(gif[10])) : 0);
    while (at < gif.size() && gif[at] == 0x21) {
        at += 2;
        while (at < gif.size() && gif[at] != 0) at += gif[at] + 1U;
        ++at;
    }
    return at;
}

// Seconds to decode the stream's image blocks once.
double DecodeOnce(const Bytes& gif, std::size_t at, bool screen) {
    std::FILE* fh = fmemopen(const_cast<std::uint8_t*>(gif.data() + at), gif.size() - at, "rb");
    const auto start = Clock::now();
    for (int c = std::fgetc(fh); c == ',' || c == 0x21; c = std::fgetc(fh)) {
        if (c == 0x21) break;  // (the benchmark pictures hold one image each)
        if (screen) BeforeImage();
        const std::uint16_t stop = DoImage(fh);
        if (screen) AfterImage();
        if (stop != 0) break;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::fclose(fh);
    return seconds;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::FILE* report = fdopen(dup(1), "w");
    if (report == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) return 2;
    std::fprintf(report, "%-16s %10s %10s %8s\n", "file", "classic", "--gif89a", "ratio");
    std::fprintf(report, "%-16s %10s %10s\n", "", "MP/s", "MP/s");
    for (int k = 1; k < argc; ++k) {
        std::ifstream in(argv[k], std::ios::binary);
        const Bytes gif{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (gif.size() < 13) return 2;
        gdesc.gd_Width = static_cast<std::uint16_t>(gif[6] | gif[7] << 8);
        gdesc.gd_Height = static_cast<std::uint16_t>(gif[8] | gif[9] << 8);
        gdesc.gd_ColInfo = gif[10];
        gdesc.gd_BackGround = gif[11];
        if ((gif[10] & ColourTableFlag) != 0) std::memcpy(GlobalColourTable, gif.data() + 13, 3 * static_cast<std::size_t>(ColourCount(gif[10])));
        const std::size_t at = FirstImage(gif);
        const double pixels = double(gdesc.gd_Width) * gdesc.gd_Height;

        const DecoderSetup classic{};
        DecoderSetup screen{};
        screen.longestString = 0;
        screen.rowDone = ComposeRow;
        AllocateCanvas();
        AllocateScreen();
        ResetComposing();
        std::vector<double> classicTimes, screenTimes;
        const double budget = 3.0;  // seconds for both, at most
        const auto begin = Clock::now();
        for (int round = 0; round < 41 && (round < 5 || std::chrono::duration<double>(Clock::now() - begin).count() < budget); ++round) {
            Setup = classic;
            classicTimes.push_back(DecodeOnce(gif, at, false));
            Setup = screen;
            screenTimes.push_back(DecodeOnce(gif, at, true));
        }
        Setup = DecoderSetup{};
        ReleaseCanvas();
        ResetComposing();
        const double a = pixels / Median(classicTimes) / 1e6, b = pixels / Median(screenTimes) / 1e6;
        std::string name = argv[k];
        name = name.substr(name.find_last_of('/') + 1);
        std::fprintf(report, "%-16s %10.1f %10.1f %7.2fx\n", name.c_str(), a, b, b / a);
    }
    return 0;
}
