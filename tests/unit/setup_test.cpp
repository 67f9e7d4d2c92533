// Unit tests of the decoder's two settings: the longest string, and rows handed over.
#include <gtest/gtest.h>

#include <cstring>

#include "harness.h"
#include "support.h"

namespace {

using Codes = std::vector<std::pair<int, int>>;

struct HandedRow {
    int row;
    std::vector<int> pixels;
    bool operator==(const HandedRow&) const = default;
};
std::vector<HandedRow> Handed;

// Takes each row handed over, without a canvas.
class Receiver : public RowSink {
public:
    void Image(const ImageDesc&, const RGB*) override {}
    void Row(std::uint16_t row, const std::uint8_t* pixels, std::uint32_t count) override {
        Handed.push_back(HandedRow{row, std::vector<int>(pixels, pixels + count)});
    }
};

// Codes that place the given pixel values one code each, after a clear code, with the code
// width following the entries they define (as a decoder widens it).
Codes PixelCodes(int minCodeSize, const std::vector<int>& pixels) {
    const int clear = 1 << minCodeSize;
    Codes codes = {{clear, minCodeSize + 1}};
    int width = minCodeSize + 1;
    int freeCode = clear + 2;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        codes.push_back({pixels[k], width});
        if (k == 0 || freeCode >= 4096) continue;  // the code after a clear defines nothing
        ++freeCode;
        if (freeCode >= (1 << width) && width < 12) ++width;
    }
    return codes;
}

int WidthAfter(const Codes& codes, int minCodeSize) {
    const int clear = 1 << minCodeSize;
    int width = minCodeSize + 1, freeCode = clear + 2;
    for (std::size_t k = 2; k < codes.size(); ++k) {
        ++freeCode;
        if (freeCode >= (1 << width) && width < 12) ++width;
    }
    return width;
}

// The pixels 0, 1, 2, ... 255, 0, 1, ...
std::vector<int> Count(int n) {
    std::vector<int> v;
    for (int k = 0; k < n; ++k) v.push_back(k % 256);
    return v;
}

// The codes of one colour run: clear, 0, then the codes 6, 7, ... each one pixel longer than
// the one before, up to a string of longest pixels, then the end code (minimum code size 2).
Codes RunOfZeros(int longest) {
    Codes codes = {{4, 3}, {0, 3}};
    int width = 3;
    int freeCode = 6;
    for (int c = 6; c <= longest + 4; ++c) {
        codes.push_back({c, width});
        ++freeCode;
        if (freeCode >= (1 << width) && width < 12) ++width;
    }
    codes.push_back({5, width});
    return codes;
}

class DecoderSetupTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }

    // A fresh decoder and stream head, no canvas, and the rows kept on the canvas.
    void Reset() {
        h_.decoder = std::make_unique<::Decoder>();
        h_.head = StreamHead{};
        h_.canvas.reset();
        rows_ = nullptr;
        Handed.clear();
    }

    std::string Decode(const Bytes& block) {
        ByteStream* fh = Stream(block);
        return Printed([&] { result = h_.DoImage(fh, rows_); });
    }
    Harness h_;
    Receiver receiver_;
    RowSink* rows_ = nullptr;  // where the rows go, when not onto the canvas
    std::uint16_t result = 99;
};

TEST_F(DecoderSetupTest, LongestStringLimitsTheStringsPlaced) {
    struct Case {
        int limit;    // the decoder's longest string
        int longest;  // the longest string of the run, in pixels
        bool placed;  // whether that string is placed (else the run stops at the first over the limit)
    };
    const Case cases[] = {{1026, 1026, true}, {1026, 1027, false}, {1026, 4000, false},
                          {0, 1026, true},    {0, 1027, true},     {0, 4000, true},
                          {4000, 4000, true}, {3999, 4000, false}};
    for (const bool rows : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.longest) + (rows ? " rows" : " canvas"));
            Reset();
            h_.decoder->quirks.longestString = static_cast<std::uint16_t>(c.limit);
            // Pixels placed: 1 + 2 + ... up to the last string placed.
            const int last = c.placed ? c.longest : c.limit;
            const long placed = 1 + (2L + last) * (last - 1) / 2;
            h_.head.gdesc.gd_ColInfo = 0x01;
            if (rows) {
                rows_ = &receiver_;
            } else {
                h_.NewCanvas(4096, 2048);
                std::memset(h_.canvas->BitPlane[0], 3, 4097 * 2048);
            }
            const std::string out = Decode(ImageBlock(0, 0, 4096, 2048, 0, {}, 2, SubBlocks(PackCodes(RunOfZeros(c.longest)))));
            EXPECT_EQ(h_.decoder->raster.Ypos * 4096L + h_.decoder->raster.Xpos, placed);
            EXPECT_EQ(result, c.placed ? 0 : 1);
            EXPECT_EQ(out.find("\nCorrupt GIF file (OutCount)\n") != std::string::npos, !c.placed);
            if (rows) {
                ASSERT_EQ(Handed.size(), static_cast<std::size_t>(placed / 4096 + 1));
                for (std::size_t r = 0; r < Handed.size(); ++r) {
                    EXPECT_EQ(Handed[r].row, static_cast<int>(r));
                    const std::size_t expected = r + 1 < Handed.size() ? 4096 : static_cast<std::size_t>(placed % 4096);
                    EXPECT_EQ(Handed[r].pixels, std::vector<int>(expected, 0));
                }
            } else {
                EXPECT_EQ(h_.canvas->BitPlane[(placed - 1) / 4096][(placed - 1) % 4096], 0);
                EXPECT_EQ(h_.canvas->BitPlane[placed / 4096][placed % 4096], 3);
            }
        }
    }
}

TEST_F(DecoderSetupTest, RowsAreHandedOverInTheOrderTheyAreDecoded) {
    struct Case {
        const char* what;
        std::uint16_t width, height;
        std::uint8_t info;
        int pixels;              // pixels 0, 1, 2, ... in the data
        bool endCode;            // the data ends with the end code and a terminator
        std::vector<HandedRow> rows;
    };
    const Case cases[] = {
        {"plain", 3, 2, 0x00, 6, true, {{0, {0, 1, 2}}, {1, {3, 4, 5}}}},
        {"interlaced", 3, 10, 0x40, 30, true,
         {{0, {0, 1, 2}}, {8, {3, 4, 5}}, {4, {6, 7, 8}}, {2, {9, 10, 11}}, {6, {12, 13, 14}},
          {1, {15, 16, 17}}, {3, {18, 19, 20}}, {5, {21, 22, 23}}, {7, {24, 25, 26}}, {9, {27, 28, 29}}}},
        {"surplus of a plain image: rows of the first pass again", 2, 3, 0x00, 8, true,
         {{0, {0, 1}}, {1, {2, 3}}, {2, {4, 5}}, {0, {6, 7}}}},
        {"nothing once the last pass is complete", 2, 2, 0x40, 7, true, {{0, {0, 1}}, {1, {2, 3}}}},
        {"nothing once the last pass is complete, with many pixels after it", 2, 2, 0x40, 30000, true,
         {{0, {0, 1}}, {1, {2, 3}}}},
        {"a plain image of many narrow rows", 3, 9000, 0x00, 27000, false, {}},
        {"the data stops inside a row", 4, 3, 0x00, 6, false, {{0, {0, 1, 2, 3}}, {1, {4, 5}}}},
        {"the data stops at a row's end", 4, 3, 0x00, 8, false, {{0, {0, 1, 2, 3}}, {1, {4, 5, 6, 7}}}},
        {"zero width", 0, 3, 0x00, 5, true, {}},
        {"zero height", 3, 0, 0x40, 5, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        rows_ = &receiver_;
        h_.head.gdesc.gd_ColInfo = 0x07;  // 256 colours: every pixel its own value; no canvas at all
        Codes codes = PixelCodes(8, Count(c.pixels));
        if (c.endCode) codes.push_back({257, WidthAfter(codes, 8)});
        // without the end code the terminator comes while a code still needs bits
        Decode(ImageBlock(1000, 1000, c.width, c.height, c.info, {}, 8, SubBlocks(PackCodes(codes))));
        EXPECT_EQ(result, 0);
        if (!c.rows.empty() || c.width * c.height == 0) {
            EXPECT_EQ(Handed, c.rows);
            continue;
        }
        // every row in order, each with its own three pixels
        ASSERT_EQ(Handed.size(), std::size_t{c.height});
        for (int r = 0; r < c.height; ++r) {
            EXPECT_EQ(Handed[std::size_t(r)], (HandedRow{r, {(3 * r) % 256, (3 * r + 1) % 256, (3 * r + 2) % 256}}));
        }
    }
}

TEST_F(DecoderSetupTest, ARowCutByAReadFailureIsHandedOverAsFarAsItCame) {
    rows_ = &receiver_;
    h_.head.gdesc.gd_ColInfo = 0x07;
    const Bytes data = PackCodes(PixelCodes(8, Count(5)));  // 6 codes of 9 bits: 7 bytes
    // the next sub-block announces more bytes than the stream holds
    const std::string out = Decode(ImageBlock(0, 0, 4, 4, 0, {}, 8, SubBlocks(data, 255, false) + Bytes{40, 1, 2}));
    EXPECT_EQ(result, 1);
    EXPECT_NE(out.find("\nI/O Error during decompression.\n"), std::string::npos);
    EXPECT_EQ(Handed, (std::vector<HandedRow>{{0, {0, 1, 2, 3}}, {1, {4}}}));
}

}  // namespace
