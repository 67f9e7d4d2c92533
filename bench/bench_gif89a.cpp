// Benchmark: decoding under --gif89a, onto the composed screen, beside the classic canvas.
// Each picture is decoded round after round both ways, the two alternating, with the memory
// of each kept from round to round; prints the median megapixels a second of each. With
// --compose FILE, composing alone: the rows of the file's first frame as 200 frames.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gif/extension.h"
#include "gif/image.h"
#include "picture/canvas.h"
#include "picture/composer.h"
#include "reader.h"
#include "report.h"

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

// The start of a stream: its screen and global colour table.
struct StreamHead {
    GIFdescriptor gdesc{};
    RGB GlobalColourTable[MaxColours]{};
};

// Reads the screen descriptor and the global table of a GIF held in memory.
StreamHead TakeScreen(const Bytes& gif) {
    StreamHead head;
    head.gdesc.gd_Width = static_cast<std::uint16_t>(gif[6] | gif[7] << 8);
    head.gdesc.gd_Height = static_cast<std::uint16_t>(gif[8] | gif[9] << 8);
    head.gdesc.gd_ColInfo = gif[10];
    head.gdesc.gd_BackGround = gif[11];
    if ((gif[10] & ColourTableFlag) != 0) {
        std::memcpy(head.GlobalColourTable, gif.data() + 13, 3 * static_cast<std::size_t>(ColourCount(gif[10])));
    }
    return head;
}

// Seconds to decode the stream's image blocks once onto the canvas (a still's one image), or
// composing each frame of an animation on the screen, its graphic controls read; frames says
// how many there were.
double DecodeOnce(const Bytes& gif, std::size_t at, const StreamHead& head, Decoder& decoder, Canvas* canvas,
                  Composer* composer, int& frames) {
    ByteStream bytes(gif.data() + at, gif.size() - at);
    ByteStream* const fh = &bytes;
    ReportPrinter report;
    GraphicControl next;
    frames = 0;
    const auto start = Clock::now();
    for (int c = fh->Byte(); c == ',' || c == 0x21; c = fh->Byte()) {
        if (c == 0x21) {
            if (composer == nullptr || !SkipExtension(*fh, next)) break;
            continue;
        }
        if (composer != nullptr) composer->BeforeImage(next);
        next = GraphicControl{};
        RowSink& rows = canvas != nullptr ? static_cast<RowSink&>(*canvas) : *composer;
        const GifEnd end = decoder.DoImage(*fh, head.gdesc, head.GlobalColourTable, rows, report);
        if (composer != nullptr) composer->AfterImage();
        ++frames;
        if (end != GifEnd::EndCode) break;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds to compose the rows 200 times as frames on the screen in colours, opaque or with the
// transparent index clear.
double ComposeFrames(const ImageDesc& desc, const RGB* colours, std::uint8_t* const* rows, bool transparent,
                     std::uint8_t clear, PixelMemory& memory, const GIFdescriptor& gdesc) {
    Composer composer(memory);
    composer.Allocate(gdesc);
    // a first frame with transparency turns the screen into colours, where the rest compose
    composer.BeforeImage(GraphicControl{0, true, clear, 0});
    composer.Image(desc, colours);
    composer.Row(0, rows[0], desc.id_Width);
    composer.AfterImage();
    const auto start = Clock::now();
    for (int frame = 0; frame < 200; ++frame) {
        composer.BeforeImage(transparent ? GraphicControl{0, true, clear, 0} : GraphicControl{});
        composer.Image(desc, colours);
        for (std::uint16_t y = 0; y < desc.id_Height; ++y) composer.Row(y, rows[y], desc.id_Width);
        composer.AfterImage();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Composing alone, in colours: the rows of the file's first frame as 200 frames, opaque and with
// the transparent index of the frame's graphic control, median megapixels a second of each.
void ComposeSpeed(std::FILE* report, const char* path) {
    std::ifstream in(path, std::ios::binary);
    const Bytes gif{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (gif.size() < 13) return;
    const StreamHead head = TakeScreen(gif);
    PixelMemory memory;
    Canvas canvas(memory);
    canvas.Allocate(head.gdesc);
    auto decoder = std::make_unique<Decoder>();
    ByteStream bytes(gif.data() + 13, gif.size() - 13);
    bytes.Skip((gif[10] & ColourTableFlag) != 0 ? 3 * static_cast<std::size_t>(ColourCount(gif[10])) : 0);
    GraphicControl control;
    for (int c = bytes.Byte(); c == 0x21 && SkipExtension(bytes, control); c = bytes.Byte()) {
    }
    ReportPrinter printer;
    decoder->DoImage(bytes, head.gdesc, head.GlobalColourTable, canvas, printer);  // (its introducer was read last)
    std::vector<double> opaque, transparent;
    for (int round = 0; round < 7; ++round) {
        for (const bool t : {false, true}) {
            const double seconds = ComposeFrames(decoder->idesc, decoder->LocalColourTable, canvas.BitPlane, t,
                                                 control.transparentIndex, memory, head.gdesc);
            (t ? transparent : opaque).push_back(seconds);
        }
    }
    const double pixels = 200.0 * decoder->idesc.id_Width * decoder->idesc.id_Height;
    const double a = pixels / Median(opaque) / 1e6, b = pixels / Median(transparent) / 1e6;
    std::string name = path;
    name = name.substr(name.find_last_of('/') + 1);
    std::fprintf(report, "\ncomposing 200 frames of %s in colours: opaque %.0f MP/s, with its transparent index "
                         "%.0f MP/s (%.2f of the opaque speed)\n", name.c_str(), a, b, b / a);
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
        const StreamHead head = TakeScreen(gif);
        const std::size_t at = FirstImage(gif);
        const double pixels = double(head.gdesc.gd_Width) * head.gdesc.gd_Height;

        PixelMemory memory;
        Canvas canvas(memory);
        canvas.Allocate(head.gdesc);
        auto classic = std::make_unique<Decoder>();
        auto screen = std::make_unique<Decoder>();
        screen->quirks.longestString = 0;
        Composer composer(memory);
        composer.Allocate(head.gdesc);
        std::vector<double> classicTimes, screenTimes;
        const double budget = 3.0;  // seconds for both, at most
        const auto begin = Clock::now();
        int classicFrames = 0, screenFrames = 0;
        for (int round = 0; round < 41 && (round < 5 || std::chrono::duration<double>(Clock::now() - begin).count() < budget); ++round) {
            classicTimes.push_back(DecodeOnce(gif, at, head, *classic, &canvas, nullptr, classicFrames));
            composer.Restart();
            screenTimes.push_back(DecodeOnce(gif, at, head, *screen, nullptr, &composer, screenFrames));
        }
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
