// libFuzzer harness: the fast image decoder and the plain reference decoder on the same
// bytes must leave the same canvas, tables, colour table, descriptor, report and answers.
// The input's first byte chooses the setting, the rest is the GIF stream:
//   bit 0x01  strings of any length the table can hold (else the classic longest string)
//   bit 0x02  a logical screen of any size (else one above LargeScreenCells is not decoded)
//   bit 0x04  the fast decoder hands its rows to the harness, which places them as the
//             classic placement does, pixel by pixel
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "harness.h"
#include "reference_decoder.h"

namespace {


// What one decoder leaves behind after a whole stream.
struct Outcome {
    std::vector<int> answers;  // DoImage's answer for each image block, in order
    int exitStatus = -1;       // the status of a fatal exit, -1 when there was none
    std::string printed;       // everything written to standard output
    std::uint16_t width = 0;   // the logical screen the canvas was made for
    std::uint16_t height = 0;
    bool canvas = false;                               // whether a canvas was made
    std::map<std::size_t, std::vector<std::uint8_t>> chunks;  // chunks of a large canvas that were touched
    std::vector<std::uint8_t> small;                   // or the whole canvas, when it is small
    DecoderLeft left;
};

// The stream the decoder reads and the report it writes, kept where a fatal exit's jump
// back can still close them.
std::FILE* report;
std::FILE* realStdout;
char* reportText;
std::size_t reportSize;

Outcome* current;

const std::size_t PageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// A canvas up to this many cells is compared whole; a larger one (made for a huge logical
// screen and committed only where pixels landed) is compared in chunks of cells, wherever
// either decoder touched it.
constexpr std::size_t WholeCanvasCells = std::size_t{1} << 16;
constexpr std::size_t ChunkCells = 4096;

// A larger canvas costs the sanitizers' bookkeeping far more than the decoding; only inputs that
// ask for it get one, so that the rest run fast.
constexpr std::size_t LargeScreenCells = std::size_t{1} << 20;
bool anySize;
bool anyLength;
bool byRows;

// Receives the fast decoder's rows: each pixel lands where the classic placement puts it,
// on the 16-bit wrapped sums, only on a canvas cell that exists.
class PlacedRows : public RowSink {
public:
    explicit PlacedRows(Harness& h) : h_(h) {}
    void Image(const ImageDesc& desc, const RGB*) override { idesc_ = desc; }
    void Row(std::uint16_t row, const std::uint8_t* pixels, std::uint32_t count) override {
        if (row >= idesc_.id_Height || count == 0 || count > idesc_.id_Width) {
            std::fprintf(stderr, "a row handed over outside the image: row %u, %u pixels\n", unsigned{row},
                         unsigned{count});
            std::abort();
        }
        const Canvas& canvas = *h_.canvas;
        const auto y = static_cast<std::uint16_t>(row + idesc_.id_Top);
        if (y >= canvas.height) return;
        for (std::uint32_t x = 0; x < count; ++x) {
            const auto column = static_cast<std::uint16_t>(x + idesc_.id_Left);
            if (column <= canvas.width) canvas.BitPlane[y][column] = pixels[x];
        }
    }

private:
    Harness& h_;
    ImageDesc idesc_{};
};

std::size_t CanvasCellCount(const GIFdescriptor& gdesc) {
    return std::size_t{gdesc.gd_Height} * (std::size_t{gdesc.gd_Width} + 1);
}

// The chunks (cells c * ChunkCells on) that lie on a page the system has committed;
// every other cell of the zeroed block still reads as zero.
std::vector<std::size_t> TouchedChunks(const Harness& h) {
    std::uint8_t* const* BitPlane = h.canvas->BitPlane;
    const std::size_t cells = CanvasCellCount(h.head.gdesc);
    const auto start = reinterpret_cast<std::uintptr_t>(BitPlane[0]);
    const std::uintptr_t first = start & ~(PageBytes - 1);
    const std::uintptr_t end = start + cells;
    const std::size_t pages = (end - first + PageBytes - 1) / PageBytes;
    std::vector<unsigned char> resident(pages);
    if (mincore(reinterpret_cast<void*>(first), end - first, resident.data()) != 0) std::abort();
    std::vector<std::size_t> touched;
    for (std::size_t p = 0; p < pages; ++p) {
        if ((resident[p] & 1) == 0) continue;
        const std::uintptr_t from = std::max(first + p * PageBytes, start);
        const std::uintptr_t to = std::min(first + (p + 1) * PageBytes, end);
        for (std::size_t c = (from - start) / ChunkCells; c <= (to - 1 - start) / ChunkCells; ++c) {
            if (touched.empty() || touched.back() < c) touched.push_back(c);
        }
    }
    return touched;
}

// The cells of chunk c of the canvas.
std::vector<std::uint8_t> CanvasChunk(const Harness& h, std::size_t c) {
    const std::size_t from = c * ChunkCells;
    const std::size_t to = std::min(from + ChunkCells, CanvasCellCount(h.head.gdesc));
    return std::vector<std::uint8_t>(h.canvas->BitPlane[0] + from, h.canvas->BitPlane[0] + to);
}

// Reads the screen descriptor and the global table as the driver does, makes the canvas,
// and decodes image blocks up to the first answer that stops the loop or the first byte
// that is no image separator, noting each answer.
void DecodeStream(Harness& h, bool reference, const std::uint8_t* data, std::size_t size) {
    const std::size_t at = ReadScreen(data, size, h.head);
    if (at == 0) return;
    if (!anySize && CanvasCellCount(h.head.gdesc) > LargeScreenCells) return;
    h.NewCanvas(h.head.gdesc.gd_Width, h.head.gdesc.gd_Height);
    current->canvas = true;
    ByteStream input(data + at, size - at);
    PlacedRows rows(h);
    for (int c = input.Byte(); c == ','; c = input.Byte()) {
        const std::uint16_t answer = reference ? ReferenceDoImage(h, &input) : h.DoImage(&input, byRows ? &rows : nullptr);
        current->answers.push_back(answer);
        if (answer != 0) break;
    }
}

Outcome Run(Harness& h, bool reference, const std::uint8_t* data, std::size_t size) {
    Outcome o;
    if (anyLength) h.decoder->quirks.longestString = 0;
    current = &o;
    std::fflush(stdout);
    report = open_memstream(&reportText, &reportSize);
    if (report == nullptr) std::abort();
    stdout = report;
    try {
        DecodeStream(h, reference, data, size);
    } catch (const ProgramEnd&) {
        o.exitStatus = 1;
    }
    std::fclose(report);  // also brings reportText up to date
    stdout = realStdout;
    o.printed.assign(reportText, reportSize);
    std::free(reportText);
    reportText = nullptr;

    const GIFdescriptor& gdesc = h.head.gdesc;
    o.width = gdesc.gd_Width;
    o.height = gdesc.gd_Height;
    if (o.canvas && h.canvas != nullptr && gdesc.gd_Height > 0) {
        std::uint8_t* const* BitPlane = h.canvas->BitPlane;
        if (CanvasCellCount(gdesc) <= WholeCanvasCells) {
            o.small.assign(BitPlane[0], BitPlane[0] + CanvasCellCount(gdesc));
        } else {
            for (std::size_t c : TouchedChunks(h)) o.chunks[c] = CanvasChunk(h, c);
        }
    }
    o.left = LeftBy(*h.decoder);
    return o;
}

[[noreturn]] void Differ(const char* what, const Outcome& fast, const Outcome& slow) {
    std::fprintf(stderr, "the fast and the reference decoder differ: %s\n", what);
    std::fprintf(stderr, "fast report:\n%s\nreference report:\n%s\n", fast.printed.c_str(), slow.printed.c_str());
    std::abort();
}

// The large canvas of the reference run, still in place, against the chunks the fast run
// left: every chunk either touched must be the same in both (an untouched one reads as zero).
bool SameChunks(const Harness& slowRun, const Outcome& fast, Outcome& slow) {
    for (const auto& [c, cells] : fast.chunks) {
        if (slow.chunks.count(c) == 0) slow.chunks[c] = CanvasChunk(slowRun, c);
    }
    for (const auto& [c, cells] : slow.chunks) {
        const auto mine = fast.chunks.find(c);
        if (mine != fast.chunks.end()) {
            if (mine->second != cells) return false;
        } else {
            for (std::uint8_t b : cells) {
                if (b != 0) return false;
            }
        }
    }
    return true;
}

bool SameDescriptor(const ImageDesc& a, const ImageDesc& b) {
    return a.id_Left == b.id_Left && a.id_Top == b.id_Top && a.id_Width == b.id_Width && a.id_Height == b.id_Height &&
           a.id_Info == b.id_Info;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    realStdout = stdout;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Below a whole screen descriptor the driver stops before any image is decoded.
    if (size < 1 + 13) return 0;
    anyLength = (data[0] & 0x01) != 0;
    anySize = (data[0] & 0x02) != 0;
    byRows = (data[0] & 0x04) != 0;

    Outcome fast;
    {
        Harness fastRun;
        fast = Run(fastRun, false, data + 1, size - 1);
    }
    Harness slowRun;
    Outcome slow = Run(slowRun, true, data + 1, size - 1);
    if (!fast.chunks.empty() || !slow.chunks.empty()) {
        if (!SameChunks(slowRun, fast, slow)) Differ("canvas", fast, slow);
    }

    if (fast.answers != slow.answers) Differ("answers", fast, slow);
    if (fast.exitStatus != slow.exitStatus) Differ("fatal exit", fast, slow);
    if (fast.printed != slow.printed) Differ("report", fast, slow);
    if (fast.small != slow.small) Differ("canvas", fast, slow);
    if (fast.left.prefix != slow.left.prefix || fast.left.suffix != slow.left.suffix) {
        Differ("Prefix and Suffix tables", fast, slow);
    }
    if (fast.left.colours != slow.left.colours) Differ("colour table", fast, slow);
    if (!SameDescriptor(fast.left.desc, slow.left.desc)) Differ("image descriptor", fast, slow);
    return 0;
}
