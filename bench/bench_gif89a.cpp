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
#include "extension.h"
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

// Seconds to decode the stream's image blocks once (each frame of an animation, its graphic
// controls read on the screen); frames says how many there were.
double DecodeOnce(const Bytes& gif, std::size_t at, bool screen, int& frames) {
    std::FILE* fh = fmemopen(const_cast<std::uint8_t*>(gif.data() + at), gif.size() - at, "rb");
    frames = 0;
    if (screen) ResetComposing();
    const auto start = Clock::now();
    for (int c = std::fgetc(fh); c == ',' || c == 0x21; c = std::fgetc(fh)) {
        if (c == 0x21) {
            if (!screen || !SkipExtension(fh)) break;  // (the classic canvas takes a still's one image)
            continue;
        }
        if (screen) BeforeImage();
        const std::uint16_t stop = DoImage(fh);
        if (screen) AfterImage();
        ++frames;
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

// Reads the screen descriptor and the global table of a GIF held in memory.
void TakeScreen(const Bytes& gif) {
    gdesc.gd_Width = static_cast<std::uint16_t>(gif[6] | gif[7] << 8);
    gdesc.gd_Height = static_cast<std::uint16_t>(gif[8] | gif[9] << 8);
    gdesc.gd_ColInfo = gif[10];
    gdesc.gd_BackGround = gif[11];
    if ((gif[10] & ColourTableFlag) != 0) std::memcpy(GlobalColourTable, gif.data() + 13, 3 * static_cast<std::size_t>(ColourCount(gif[10])));
}

// Seconds to compose the rows 200 times as frames on the screen in colours, opaque or with the
// transparent index clear.
double ComposeFrames(std::uint8_t* const* rows, bool transparent, std::uint8_t clear) {
    ResetComposing();
    // a first frame with transparency turns the screen into colours, where the rest compose
    NextControl = GraphicControl{0, true, clear};
    BeforeImage();
    ComposeRow(0, rows[0], idesc.id_Width);
    AfterImage();
    const auto start = Clock::now();
    for (int frame = 0; frame < 200; ++frame) {
        NextControl = transparent ? GraphicControl{0, true, clear} : GraphicControl{};
        BeforeImage();
        for (std::uint16_t y = 0; y < idesc.id_Height; ++y) ComposeRow(y, rows[y], idesc.id_Width);
        AfterImage();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Composing alone, in colours: the rows of the file's first frame as 200 frames, opaque and with
// the transparent index of the frame's graphic control, median megapixels a second of each.
void ComposeSpeed(std::FILE* report, const char* path) {
    std::ifstream in(path, std::ios::binary);
    const Bytes gif{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (gif.size() < 13) return;
    TakeScreen(gif);
    Setup = DecoderSetup{};
    AllocateCanvas();
    std::FILE* fh = fmemopen(const_cast<std::uint8_t*>(gif.data() + 13), gif.size() - 13, "rb");
    std::fseek(fh, (gif[10] & ColourTableFlag) != 0 ? 3 * ColourCount(gif[10]) : 0, SEEK_SET);
    NextControl = GraphicControl{};
    for (int c = std::fgetc(fh); c == 0x21 && SkipExtension(fh); c = std::fgetc(fh)) {
    }
    const std::uint8_t clear = NextControl.transparentIndex;
    DoImage(fh);  // (the introducer of the first image was the byte read last)
    std::fclose(fh);
    AllocateScreen();
    std::vector<double> opaque, transparent;
    for (int round = 0; round < 7; ++round) {
        opaque.push_back(ComposeFrames(BitPlane, false, clear));
        transparent.push_back(ComposeFrames(BitPlane, true, clear));
    }
    const double pixels = 200.0 * idesc.id_Width * idesc.id_Height;
    const double a = pixels / Median(opaque) / 1e6, b = pixels / Median(transparent) / 1e6;
    std::string name = path;
    name = name.substr(name.find_last_of('/') + 1);
    std::fprintf(report, "\ncomposing 200 frames of %s in colours: opaque %.0f MP/s, with its transparent index "
                         "%.0f MP/s (%.2f of the opaque speed)\n", name.c_str(), a, b, b / a);
    ReleaseCanvas();
    ResetComposing();
}

}  // namespace

int main(int argc, char** argv) {
    std::FILE* report = fdopen(dup(1), "w");
    if (report == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) return 2;
    if (argc == 3 && std::strcmp(argv[1], "--compose") == 0) {
        ComposeSpeed(report, argv[2]);
        return 0;
    }
    std::fprintf(report, "%-16s %10s %10s %8s\n", "file", "classic", "--gif89a", "ratio");
    std::fprintf(report, "%-16s %10s %10s\n", "", "MP/s", "MP/s");
    for (int k = 1; k < argc; ++k) {
        std::ifstream in(argv[k], std::ios::binary);
        const Bytes gif{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (gif.size() < 13) return 2;
        TakeScreen(gif);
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
        int classicFrames = 0, screenFrames = 0;
        for (int round = 0; round < 41 && (round < 5 || std::chrono::duration<double>(Clock::now() - begin).count() < budget); ++round) {
            Setup = classic;
            classicTimes.push_back(DecodeOnce(gif, at, false, classicFrames));
            Setup = screen;
            screenTimes.push_back(DecodeOnce(gif, at, true, screenFrames));
        }
        Setup = DecoderSetup{};
        ReleaseCanvas();
        ResetComposing();
        // (the classic canvas decodes a still's image, the screen every frame of an animation)
        const double a = pixels * classicFrames / Median(classicTimes) / 1e6;
        const double b = pixels * screenFrames / Median(screenTimes) / 1e6;
        std::string name = argv[k];
        name = name.substr(name.find_last_of('/') + 1);
        if (screenFrames > 1) {
            std::fprintf(report, "%-16s %10s %10.1f  (%d frames)\n", name.c_str(), "", b, screenFrames);
        } else {
            std::fprintf(report, "%-16s %10.1f %10.1f %7.2fx\n", name.c_str(), a, b, b / a);
        }
    }
    return 0;
}
