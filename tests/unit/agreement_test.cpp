// The fast image decoder against the plain reference decoder: same pixels, tables, output.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "base/fatal.h"
#include "harness.h"
#include "reference_decoder.h"
#include "support.h"

namespace {

struct Outcome {
    int images = 0;
    int exitStatus = -1;  // the status of a fatal exit, -1 when there was none
    std::string printed;
    Bytes canvas;
    DecoderLeft left;
};

// Places each handed-over row on the harness's canvas with the classic placement's guards:
// the canvas then holds what the classic placement leaves.
class GuardedRows : public RowSink {
public:
    explicit GuardedRows(Harness& h) : h_(h) {}
    void Image(const ImageDesc& desc, const RGB*) override { desc_ = desc; }
    void Row(std::uint16_t row, const std::uint8_t* pixels, std::uint32_t count) override {
        const Canvas& canvas = *h_.canvas;
        const std::uint16_t YStore = static_cast<std::uint16_t>(row + desc_.id_Top);
        if (YStore >= canvas.height) return;
        for (std::uint32_t x = 0; x < count; ++x) {
            const std::uint16_t XStore = static_cast<std::uint16_t>(x + desc_.id_Left);
            if (XStore <= canvas.width) canvas.BitPlane[YStore][XStore] = pixels[x];
        }
    }

private:
    Harness& h_;
    ImageDesc desc_{};
};

enum class Mode { Classic, Rows, AnyLength, RowsAnyLength };

Outcome RunDecoder(bool reference, const Bytes& gif, Mode mode) {
    Outcome o;
    Harness h;
    GuardedRows rows(h);
    const bool handed = mode == Mode::Rows || mode == Mode::RowsAnyLength;
    if (mode == Mode::AnyLength || mode == Mode::RowsAnyLength) h.decoder->quirks.longestString = 0;
    o.printed = Printed([&] {
        try {
            o.images = reference ? ReferenceDecodeGifBytes(h, gif.data(), gif.size())
                                 : DecodeGifBytes(h, gif.data(), gif.size(), handed ? &rows : nullptr);
        } catch (const ProgramEnd& e) {
            o.exitStatus = e.status;
        }
    });
    const GIFdescriptor& gdesc = h.head.gdesc;
    // (a screen of more than 16 million cells is compared by its report alone)
    if (h.canvas != nullptr && gdesc.gd_Height > 0 && std::size_t{gdesc.gd_Height} * gdesc.gd_Width < (1U << 24)) {
        const std::size_t cells = std::size_t{gdesc.gd_Height} * (std::size_t{gdesc.gd_Width} + 1);
        o.canvas.assign(h.canvas->BitPlane[0], h.canvas->BitPlane[0] + cells);
    }
    o.left = LeftBy(*h.decoder);
    return o;
}

// The reference decoder places on the canvas; with rows handed over, the fast decoder's rows
// are placed there too.
void ExpectSame(const Bytes& gif, const std::string& what, Mode mode = Mode::Classic) {
    const Outcome fast = RunDecoder(false, gif, mode);
    const bool anyLength = mode == Mode::AnyLength || mode == Mode::RowsAnyLength;
    const Outcome slow = RunDecoder(true, gif, anyLength ? Mode::AnyLength : Mode::Classic);
    EXPECT_EQ(fast.images, slow.images) << what;
    EXPECT_EQ(fast.exitStatus, slow.exitStatus) << what;
    EXPECT_EQ(fast.printed, slow.printed) << what;
    EXPECT_TRUE(fast.canvas == slow.canvas) << what << ": the canvases differ";
    EXPECT_TRUE(fast.left.prefix == slow.left.prefix && fast.left.suffix == slow.left.suffix) << what << ": the tables differ";
    EXPECT_TRUE(fast.left.colours == slow.left.colours) << what;
    EXPECT_EQ(std::memcmp(&fast.left.desc, &slow.left.desc, sizeof(ImageDesc)), 0) << what;
}

TEST(Agreement, EveryFixture) {
    const std::filesystem::path top = std::filesystem::path(QUIBRA_TEST_DATA).parent_path().parent_path();
    int files = 0;
    for (const auto& dir : {top / "tests" / "data", top / "examples"}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() != ".gif") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const Bytes gif(std::istreambuf_iterator<char>(in), {});
            for (const Mode mode : {Mode::Classic, Mode::Rows, Mode::AnyLength, Mode::RowsAnyLength}) {
                ExpectSame(gif, entry.path().filename().string() + " mode " + std::to_string(int(mode)), mode);
            }
            ++files;
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(top / "tests" / "e2e" / "cases")) {
        std::ifstream in(entry.path() / "input.gif", std::ios::binary);
        if (!in) continue;
        ExpectSame(Bytes(std::istreambuf_iterator<char>(in), {}), entry.path().filename().string());
        ++files;
    }
    EXPECT_GT(files, 20);
}

// Codes (minimum code size 4, 16 colours) whose strings grow by one pixel an entry up to the
// table's end: a run of one colour (each code the next free one), or, with mixed set, strings
// of changing pixels (a pixel value, then the entry it ended, each extending the last).
std::vector<std::pair<int, int>> GrowingStrings(bool mixed) {
    std::vector<std::pair<int, int>> codes = {{16, 5}, {3, 5}};
    int width = 5, freeCode = 18, pixel = 3;
    auto send = [&](int code) {
        codes.push_back({code, width});
        if (freeCode < 4096 && ++freeCode >= (1 << width) && width < 12) ++width;
    };
    while (freeCode < 4096) {
        if (!mixed) {
            send(freeCode);
            continue;
        }
        pixel = (pixel + 5) % 13;  // a period prime to the chunk's size
        send(pixel);  // defines the last string and this pixel
        if (freeCode < 4096) send(freeCode - 1);  // places that entry, and defines the pixel and its first pixel
    }
    codes.push_back({17, width});
    return codes;
}

TEST(Agreement, StringsOfEveryLengthUpToTheTable) {
    for (const bool mixed : {false, true}) {
        const Bytes data = SubBlocks(PackCodes(GrowingStrings(mixed)));
        for (const int width : {1, 7, 16, 17, 64, 1000, 4096}) {
            for (const std::uint8_t info : {std::uint8_t{0x00}, std::uint8_t{0x40}}) {
                const int height = std::min(2048, 8400000 / width + 1);
                Bytes gif = {'G', 'I', 'F', '8', '7', 'a', std::uint8_t(width), std::uint8_t(width >> 8),
                             std::uint8_t(height), std::uint8_t(height >> 8), 0x03, 0, 0};
                gif = gif + Bytes{','} + ImageBlock(0, 0, std::uint16_t(width), std::uint16_t(height), info, {}, 4, data);
                gif.push_back(';');
                for (const Mode mode : {Mode::Classic, Mode::Rows, Mode::AnyLength, Mode::RowsAnyLength}) {
                    ExpectSame(gif, (mixed ? "mixed" : "one colour") + std::string(" width ") + std::to_string(width) +
                                        (info != 0 ? " interlaced" : "") + " mode " + std::to_string(int(mode)), mode);
                }
            }
        }
    }
}

// Minimum code sizes 0 and 1 start with the first free code past the width's mask, so that
// the first entry widens the codes; with 2 it does not. Pixel values only, a few thousand of
// them: short strings, which the decoder takes in runs that must stop short of each widening.
TEST(Agreement, TheSmallestCodeSizesWidenAtTheFirstEntry) {
    for (const int minSize : {0, 1, 2}) {
        const int clear = 1 << minSize;
        int width = minSize + 1, freeCode = clear + 2;
        std::vector<std::pair<int, int>> codes = {{clear, width}};
        for (int k = 0; k < 3000; ++k) {
            codes.push_back({(k * 7 / 3) % clear, width});
            if (k > 0 && freeCode < 4096 && ++freeCode >= (1 << width) && width < 12) ++width;
        }
        codes.push_back({clear + 1, width});
        Bytes gif = {'G', 'I', 'F', '8', '7', 'a', 64, 0, 64, 0, 0x01, 0, 0};
        gif = gif + Bytes{','} + ImageBlock(0, 0, 64, 64, 0x00, {}, std::uint8_t(minSize), SubBlocks(PackCodes(codes)));
        gif.push_back(';');
        for (const Mode mode : {Mode::Classic, Mode::Rows}) {
            ExpectSame(gif, "minimum code size " + std::to_string(minSize) + " mode " + std::to_string(int(mode)), mode);
        }
    }
}

// A random stream: a small screen and a few images whose codes mostly follow the code
// width as a decoder grows it, with clears, long runs, codes past the free code, odd
// minimum code sizes, and colour counts above and below the clear code.
Bytes RandomGif(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int w = pick(1, 48), h = pick(1, 40);
    const std::uint8_t colInfo = static_cast<std::uint8_t>(pick(0, 7) | (pick(0, 1) << 7));
    Bytes gif = {'G', 'I', 'F', '8', '7', 'a', std::uint8_t(w), 0, std::uint8_t(h), 0, colInfo, 0, 0};
    if (colInfo & 0x80)
        for (int i = 0; i < 3 * (2 << (colInfo & 7)); ++i) gif.push_back(std::uint8_t(pick(0, 255)));
    const int images = pick(1, 3);
    for (int n = 0; n < images; ++n) {
        const int iw = pick(0, 9) == 0 ? pick(0, 70) : pick(1, w), ih = pick(0, 9) == 0 ? pick(0, 70) : pick(1, h);
        const int left = pick(0, 5) == 0 ? pick(0, 65535) : pick(0, w), top = pick(0, 5) == 0 ? pick(0, 65535) : pick(0, h);
        const std::uint8_t info = static_cast<std::uint8_t>(pick(0, 7) | (pick(0, 1) << 6) | (pick(0, 3) == 0 ? 0x80 : 0));
        Bytes colours;
        if (info & 0x80)
            for (int i = 0; i < 3 * (2 << (info & 7)); ++i) colours.push_back(std::uint8_t(pick(0, 255)));
        const int minSize = pick(0, 20) == 0 ? pick(0, 11) : pick(2, 8);
        const int clear = 1 << minSize;
        std::vector<std::pair<int, int>> codes;
        int width = minSize + 1, freeCode = clear + 2;
        bool afterClear = true;  // the data starts as if a clear had come, whether or not one does
        if (pick(0, 4) != 0) codes.push_back({clear, width});
        const int count = pick(0, 3) == 0 ? pick(0, 6000) : pick(0, 400);
        int run = 0;
        for (int k = 0; k < count; ++k) {
            int code;
            const int kind = pick(0, 999);
            if (kind < 15) {
                code = clear;
            } else if (kind < 18) {
                code = pick(0, (1 << width) - 1);  // anything the width can carry: may loop the table
            } else if (kind < 100 || run > 0) {
                code = std::min(freeCode, (1 << width) - 1);  // the next free code: strings that grow
                run = run > 0 ? run - 1 : (pick(0, 19) == 0 ? pick(0, 80) : 0);
            } else {
                code = pick(0, std::min(freeCode, (1 << width) - 1));
            }
            if (code == clear + 1) code = clear + 2 < (1 << width) ? clear + 2 : 0;
            codes.push_back({code, width});
            if (code == clear) {
                width = minSize + 1;
                freeCode = clear + 2;
                afterClear = true;
                continue;
            }
            if (afterClear) {
                afterClear = false;
                continue;
            }
            if (freeCode < 4096) {
                ++freeCode;
                if (freeCode >= (1 << width) && width < 12) ++width;
            }
        }
        if (pick(0, 9) != 0) codes.push_back({clear + 1, width});
        Bytes data = PackCodes(codes);
        Bytes blocks = SubBlocks(data, static_cast<std::size_t>(pick(1, 255)), pick(0, 9) != 0);
        gif = gif + Bytes{','} + ImageBlock(std::uint16_t(left), std::uint16_t(top), std::uint16_t(iw),
                                            std::uint16_t(ih), info, colours, std::uint8_t(minSize), blocks);
    }
    gif.push_back(';');
    // Corruption: a few bytes changed, or the stream cut short.
    const int damage = pick(0, 3);
    for (int k = 0; k < damage && gif.size() > 14; ++k)
        gif[static_cast<std::size_t>(pick(13, int(gif.size()) - 1))] = std::uint8_t(pick(0, 255));
    if (pick(0, 5) == 0) gif.resize(static_cast<std::size_t>(pick(13, int(gif.size()))));
    return gif;
}

TEST(Agreement, SeededRandomAndCorruptedStreams) {
    std::mt19937 rng(20261222);
    for (int n = 0; n < 3000; ++n) {
        const Bytes gif = RandomGif(rng);
        for (const Mode mode : {Mode::Classic, Mode::Rows, Mode::AnyLength, Mode::RowsAnyLength}) {
            ExpectSame(gif, "random stream " + std::to_string(n) + " mode " + std::to_string(int(mode)), mode);
        }
        if (HasFailure()) break;
    }
}

}  // namespace
