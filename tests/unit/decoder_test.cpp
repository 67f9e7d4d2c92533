// Unit tests of the image block decoder on small hand-made streams.
#include <gtest/gtest.h>

#include <cstring>

#include "harness.h"
#include "reference_decoder.h"
#include "support.h"

namespace {

using Codes = std::vector<std::pair<int, int>>;

class Decoder : public testing::Test {
protected:
    // A fresh decoder and stream head, without a canvas.
    void Reset() {
        h_.decoder = std::make_unique<::Decoder>();
        h_.head = StreamHead{};
        h_.canvas.reset();
    }

    // A screen of the given size without a global table, of 2^(bits+1) grey entries.
    void Screen(std::uint16_t w, std::uint16_t h, std::uint8_t colInfo) {
        h_.head.gdesc.gd_ColInfo = colInfo;
        for (int i = 0; i < 256; ++i) h_.head.GlobalColourTable[i] = RGB{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
        h_.NewCanvas(w, h);
    }

    // Runs the image decoder on the block; answer in result, output returned.
    std::string Decode(ByteStream* fh) {
        return Printed([&] { result = h_.DoImage(fh); });
    }

    std::vector<int> Row(int r, int from, int count) {
        std::vector<int> out;
        for (int c = from; c < from + count; ++c) out.push_back(h_.canvas->BitPlane[r][c]);
        return out;
    }

    Harness h_;
    std::uint16_t result = 99;
};

// The codes of one colour run: clear, 0, then the codes 6, 7, ... up to last, each one
// pixel longer than the one before, then the end code (minimum code size 2).
Codes RunOfZeros(int last) {
    Codes codes = {{4, 3}, {0, 3}};
    int width = 3;
    int freeCode = 6;
    for (int c = 6; c <= last; ++c) {
        codes.push_back({c, width});
        ++freeCode;
        if (freeCode >= (1 << width) && width < 12) ++width;
    }
    codes.push_back({5, width});
    return codes;
}

TEST_F(Decoder, ClearOneSixEndPlacesThreePixels) {
    Screen(3, 1, 0x01);
    ByteStream* fh = Stream(ImageBlock(0, 0, 3, 1, 0, {}, 2, {0x02, 0x8C, 0x0B, 0x00}) + Bytes{';'});
    EXPECT_EQ(Decode(fh), "Image #1 encountered.\nXpos from 0 to 2, Ypos from 0 to 0, not interlaced.\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Row(0, 0, 3), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(fh->Byte(), ';');
    EXPECT_EQ(h_.decoder->ImageNumber, 2U);
}

TEST_F(Decoder, ReportLines) {
    struct Case {
        std::uint16_t left, top, width, height;
        std::uint8_t info;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, 320, 200, 0x00, "Xpos from 0 to 319, Ypos from 0 to 199, not interlaced.\n"},
        {0, 0, 320, 200, 0x40, "Xpos from 0 to 319, Ypos from 0 to 199, interlaced.\n"},
        {65535, 10, 2, 0, 0x00, "Xpos from -1 to 0, Ypos from 10 to 9, not interlaced.\n"},
        {40000, 0, 1, 1, 0x00, "Xpos from -25536 to -25536, Ypos from 0 to 0, not interlaced.\n"},
    };
    Screen(4, 4, 0x01);
    for (const Case& c : cases) {
        h_.decoder->ImageNumber = 3;
        const std::string out = Decode(Stream(ImageBlock(c.left, c.top, c.width, c.height, c.info, {}, 2,
                                                         SubBlocks(PackCodes({{4, 3}, {1, 3}, {5, 3}})))));
        EXPECT_EQ(out, std::string("Image #3 encountered.\n") + c.line);
    }
}

TEST_F(Decoder, LocalTableOf256EntriesAndTheEntriesAboveASmallerOne) {
    Screen(2, 1, 0x01);
    Bytes big(768);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i / 3);
    const Bytes data = SubBlocks(PackCodes({{4, 3}, {1, 3}, {5, 3}}));
    ByteStream* fh = Stream(ImageBlock(0, 0, 1, 1, 0x87, big, 2, data) +
                           ImageBlock(0, 0, 1, 1, 0x80, {9, 8, 7, 6, 5, 4}, 2, data));
    EXPECT_EQ(Decode(fh), "Image #1 encountered.\nXpos from 0 to 0, Ypos from 0 to 0, not interlaced.\n"
                          "Local colour map contains 256 entries.\n");
    EXPECT_EQ(h_.decoder->LocalColourTable[255].rgb_Blue, 255);
    EXPECT_EQ(Decode(fh), "Image #2 encountered.\nXpos from 0 to 0, Ypos from 0 to 0, not interlaced.\n"
                          "Local colour map contains 2 entries.\n");
    EXPECT_EQ(h_.decoder->LocalColourTable[1].rgb_Red, 6);
    EXPECT_EQ(h_.decoder->LocalColourTable[2].rgb_Red, 2);  // kept from the first image
    EXPECT_EQ(h_.decoder->LocalColourTable[255].rgb_Green, 255);
}

TEST_F(Decoder, WithoutALocalTableTheScreenCountOfGlobalEntriesIsCopied) {
    Screen(2, 1, 0x03);  // 16 entries, no global table flag
    for (auto& entry : h_.decoder->LocalColourTable) entry = RGB{200, 200, 200};
    Decode(Stream(ImageBlock(0, 0, 1, 1, 0, {}, 4, SubBlocks(PackCodes({{16, 5}, {15, 5}, {17, 5}})))));
    EXPECT_EQ(h_.decoder->LocalColourTable[15].rgb_Red, 15);
    EXPECT_EQ(h_.decoder->LocalColourTable[16].rgb_Red, 200);
    EXPECT_EQ(h_.canvas->BitPlane[0][0], 15);
}

TEST_F(Decoder, CodeWidthGrowsRightAfterEntrySevenIsDefined) {
    Screen(4, 1, 0x01);
    const Codes codes = {{4, 3}, {1, 3}, {1, 3}, {1, 3}, {2, 4}, {5, 4}};
    Decode(Stream(ImageBlock(0, 0, 4, 1, 0, {}, 2, SubBlocks(PackCodes(codes)))));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Row(0, 0, 4), (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(h_.decoder->tables.Prefix[7], 1);
    EXPECT_EQ(h_.decoder->tables.Suffix[7], 1);
    EXPECT_EQ(h_.decoder->reader.CodeSize, 4);
}

TEST_F(Decoder, CodesAboveTheFreeCodeRepeatThePreviousString) {
    Screen(4, 1, 0x01);
    // 7 is beyond the next free code 6: the previous string (2) and its first pixel.
    Decode(Stream(ImageBlock(0, 0, 4, 1, 0, {}, 2, SubBlocks(PackCodes({{4, 3}, {2, 3}, {7, 3}, {5, 3}})))));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Row(0, 0, 3), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(h_.decoder->tables.Prefix[6], 2);
}

// The codes at the start of the data and right after a clear code, worked by hand, in the fast
// decoder and in the reference decoder alike (minimum code size 2, 4 colours: clear 4, end 5,
// first free 6, 3-bit codes).
TEST_F(Decoder, CodesAtTheStartAndAfterAClear) {
    struct Case {
        const char* what;
        Bytes data;  // everything after the minimum code size
        std::string message;
        std::uint16_t answer;
        int next;  // the byte the block loop would read next
        std::vector<int> pixels;
    };
    const Case cases[] = {
        // no clear first: 2 is placed at once, and 6 is then 2 followed by its first pixel
        {"no clear first", SubBlocks(PackCodes({{2, 3}, {6, 3}, {5, 3}})) + Bytes{';'}, "", 0, ';', {2, 2, 2, 9}},
        // clear after a clear: the second clears again and places nothing
        {"clear after a clear", SubBlocks(PackCodes({{4, 3}, {4, 3}, {1, 3}, {6, 3}, {5, 3}})) + Bytes{';'}, "", 0,
         ';', {1, 1, 1, 9}},
        // 1, 6 (1 1), 7 (1 1 1) widen the codes to 4 bits; the clear then goes back to 3 bits, and
        // the clear after it is read at 3 bits
        {"clear after a clear at the starting width",
         SubBlocks(PackCodes({{4, 3}, {1, 3}, {6, 3}, {7, 3}, {4, 4}, {4, 3}, {2, 3}, {5, 3}})) + Bytes{';'}, "", 0,
         ';', {1, 1, 1, 1, 1, 1, 2, 9}},
        // end after a clear: the data ends, the rest of the sub-block is dropped
        {"end after a clear", SubBlocks(PackCodes({{4, 3}, {5, 3}, {1, 3}, {5, 3}})) + Bytes{';'}, "", 0, ';',
         {9, 9, 9, 9}},
        {"end at the start", SubBlocks(PackCodes({{5, 3}, {1, 3}})) + Bytes{';'}, "", 0, ';', {9, 9, 9, 9}},
        // early terminator after a clear: the data ends there, and the terminator has been read
        // (the clear ends a byte, so the code after it needs the next sub-block)
        {"early terminator after a clear", SubBlocks(PackCodes({{4, 3}, {1, 3}, {6, 3}, {7, 3}, {4, 4}})) + Bytes{';'},
         "", 0, ';', {1, 1, 1, 1, 1, 1, 9, 9}},
        // read failure after a clear (1 is placed at once, then a clear and the end of the
        // stream): the end code's low bits are placed, and the next read fails too
        {"read failure after a clear", Bytes{0x01, 0x21},
         "\nI/O Error during decompression.\n\nI/O Error during decompression.\n", 1, EOF, {1, 5, 9, 9}},
        // (at the start a failed read ends the data, as an end code there does)
        {"read failure at the start", Bytes{}, "\nI/O Error during decompression.\n", 1, EOF, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        for (const bool reference : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (reference ? " (reference decoder)" : ""));
            Reset();
            Screen(8, 1, 0x01);
            std::memset(h_.canvas->BitPlane[0], 9, 9);
            ByteStream* fh = Stream(ImageBlock(0, 0, 8, 1, 0, {}, 2, c.data));
            const std::string out = Printed([&] { result = reference ? ReferenceDoImage(h_, fh) : h_.DoImage(fh); });
            EXPECT_EQ(out, "Image #1 encountered.\nXpos from 0 to 7, Ypos from 0 to 0, not interlaced.\n" + c.message);
            EXPECT_EQ(result, c.answer);
            EXPECT_EQ(fh->Byte(), c.next);
            const std::vector<int> want = c.pixels;
            EXPECT_EQ(Row(0, 0, static_cast<int>(want.size())), want);
        }
    }
}

TEST_F(Decoder, PixelValuesLieBelowBothTheColourCountAndTheClearCode) {
    // 256 colours with minimum code size 2: table code 6 is the string 1,1, not pixel value 6.
    Screen(4, 1, 0x07);
    Decode(Stream(ImageBlock(0, 0, 4, 1, 0, {}, 2, SubBlocks(PackCodes({{4, 3}, {1, 3}, {1, 3}, {6, 3}, {5, 3}})))));
    EXPECT_EQ(Row(0, 0, 4), (std::vector<int>{1, 1, 1, 1}));

    // 2 colours with minimum code size 2: code 3 is expanded through the tables it finds.
    Reset();
    Screen(4, 1, 0x00);
    h_.decoder->tables.Prefix[3] = 1;
    h_.decoder->tables.Suffix[3] = 0;
    Decode(Stream(ImageBlock(0, 0, 4, 1, 0, {}, 2, SubBlocks(PackCodes({{4, 3}, {1, 3}, {3, 3}, {5, 3}})))));
    EXPECT_EQ(Row(0, 0, 3), (std::vector<int>{1, 1, 0}));
}

// Stale tables are one of the stream's quirks: without it each image starts from empty tables,
// and code 3 (2 colours, minimum code size 2) walks the zeros they hold, not the entry an
// earlier image left.
TEST_F(Decoder, WithoutStaleTablesAnImageStartsFromEmptyTables) {
    for (const bool stale : {true, false}) {
        SCOPED_TRACE(stale);
        Reset();
        h_.decoder->quirks.staleTables = stale;
        Screen(4, 1, 0x00);
        h_.decoder->tables.Prefix[3] = 1;
        h_.decoder->tables.Suffix[3] = 0;
        Decode(Stream(ImageBlock(0, 0, 4, 1, 0, {}, 2, SubBlocks(PackCodes({{4, 3}, {1, 3}, {3, 3}, {5, 3}})))));
        EXPECT_EQ(Row(0, 0, 3), stale ? (std::vector<int>{1, 1, 0}) : (std::vector<int>{1, 0, 0}));
    }
}

TEST_F(Decoder, StackLimitAllowsStringsOf1026PixelsAndRefuses1027) {
    // Pixels placed: 1 + 2 + ... + 1026 for codes up to 1030.
    const int placed = 1 + (2 + 1026) * 1025 / 2;
    for (int last : {1030, 1031}) {
        SCOPED_TRACE(last);
        Reset();
        Screen(1024, 1024, 0x01);
        std::memset(h_.canvas->BitPlane[0], 3, 1025 * 1024);
        const std::string out = Decode(Stream(ImageBlock(0, 0, 1024, 1024, 0, {}, 2, SubBlocks(PackCodes(RunOfZeros(last))))));
        EXPECT_EQ(h_.decoder->raster.Ypos * 1024 + h_.decoder->raster.Xpos, placed);
        EXPECT_EQ(h_.canvas->BitPlane[(placed - 1) / 1024][(placed - 1) % 1024], 0);
        EXPECT_EQ(h_.canvas->BitPlane[placed / 1024][placed % 1024], 3);
        if (last == 1030) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(out.find("Corrupt"), std::string::npos);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_NE(out.find("\nCorrupt GIF file (OutCount)\n"), std::string::npos);
        }
    }
}

TEST_F(Decoder, EndOfTheData) {
    struct Case {
        const char* what;
        std::uint8_t minCodeSize;
        Bytes data;           // everything after the minimum code size
        std::string message;  // printed after the two report lines
        std::uint16_t answer;
        int next;  // the byte the block loop would read next
        std::vector<int> pixels;
    };
    const Bytes codes = PackCodes({{4, 3}, {1, 3}, {2, 3}, {5, 3}});  // 2 bytes
    const Case cases[] = {
        {"terminator", 2, SubBlocks(codes) + Bytes{';'}, "", 0, ';', {1, 2}},
        {"bytes after the end code in its sub-block", 2, SubBlocks(codes + Bytes{0xFF, 0xEE}) + Bytes{';'}, "", 0,
         ';', {1, 2}},
        {"more sub-blocks after the end code", 2, SubBlocks(codes, 255, false) + Bytes{0x01, 0x77, 0x00},
         "Warning:  Unaligned packet.\n", 0, 0x77, {1, 2}},
        {"end of stream after the end code", 2, SubBlocks(codes, 255, false), "", 1, EOF, {1, 2}},
        {"truncated second sub-block", 2, Bytes{0x01, codes[0], 0x05, codes[1]},
         "\nI/O Error during decompression.\n", 1, EOF, {1, 0}},
        // 4-bit codes: 1, then a clear code that ends the sub-block
        {"end of stream after a clear code", 3, Bytes{0x01, 0x81},
         "\nI/O Error during decompression.\n\nI/O Error during decompression.\n", 1, EOF, {1, 9}},
        {"early terminator", 2, Bytes{0x01, codes[0], 0x00, ';'}, "", 0, ';', {1, 0}},
        // (the code after the clear meets the terminator: the data ends there, nothing is placed)
        {"early terminator after a clear code", 3, Bytes{0x01, 0x81, 0x00, ';'}, "", 0, ';', {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Screen(4, 1, 0x01);
        ByteStream* fh = Stream(ImageBlock(0, 0, 4, 1, 0, {}, c.minCodeSize, c.data));
        const std::string out = Decode(fh);
        EXPECT_EQ(out, "Image #1 encountered.\nXpos from 0 to 3, Ypos from 0 to 0, not interlaced.\n" + c.message);
        EXPECT_EQ(result, c.answer);
        EXPECT_EQ(fh->Byte(), c.next);
        EXPECT_EQ(Row(0, 0, 2), c.pixels);
    }
}

TEST_F(Decoder, MinimumCodeSizeAbove11IsRefused) {
    Screen(4, 1, 0x01);
    ByteStream* fh = Stream(ImageBlock(0, 0, 4, 1, 0, {}, 12, {0x01, 0xFF, 0x00}));
    EXPECT_EQ(Decode(fh), "Image #1 encountered.\nXpos from 0 to 3, Ypos from 0 to 0, not interlaced.\n"
                          "\nCorrupt GIF file (code size)\n");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(fh->Byte(), 0x01);  // no data sub-block was read

    Reset();
    Screen(4, 1, 0x07);
    // Size 11: 12-bit codes from the start, clear code 2048.
    Decode(Stream(ImageBlock(0, 0, 4, 1, 0, {}, 11, SubBlocks(PackCodes({{2048, 12}, {7, 12}, {2049, 12}})))));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(h_.canvas->BitPlane[0][0], 7);
}

TEST_F(Decoder, AFullTableKeepsDecodingAtTwelveBits) {
    Screen(8192, 1, 0x01);
    Codes codes = {{4, 3}, {1, 3}};
    int width = 3;
    for (int freeCode = 6; freeCode < 4096;) {  // each code 2 defines one entry
        codes.push_back({2, width});
        ++freeCode;
        if (freeCode >= (1 << width) && width < 12) ++width;
    }
    ASSERT_EQ(width, 12);
    codes.push_back({3, 12});  // table full: placed, nothing defined
    codes.push_back({6, 12});  // the entry defined first: 1, 2
    codes.push_back({5, 12});
    Decode(Stream(ImageBlock(0, 0, 8192, 1, 0, {}, 2, SubBlocks(PackCodes(codes)))));
    EXPECT_EQ(result, 0);
    const int n = 1 + 4090;
    EXPECT_EQ(Row(0, n - 1, 4), (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(h_.decoder->raster.Xpos, n + 3);
    EXPECT_EQ(h_.decoder->tables.Prefix[4095], 2);
}

// Loop in the tables: a chain through Prefix that comes back to itself is a string too long,
// whatever the longest string allowed (the table cannot hold a longer string than 4096 pixels).
TEST_F(Decoder, LoopInTheTablesIsAStringTooLong) {
    for (const int longest : {1026, 0}) {
        SCOPED_TRACE(longest);
        Reset();
        h_.decoder->quirks.longestString = static_cast<std::uint16_t>(longest);
        Screen(4, 1, 0x00);  // 2 colours, minimum code size 2: code 3 is expanded through the tables
        h_.decoder->tables.Prefix[3] = 3;
        h_.decoder->tables.Suffix[3] = 1;
        std::memset(h_.canvas->BitPlane[0], 9, 5);
        const std::string out =
            Decode(Stream(ImageBlock(0, 0, 4, 1, 0, {}, 2, SubBlocks(PackCodes({{4, 3}, {0, 3}, {3, 3}, {5, 3}})))));
        EXPECT_EQ(result, 1);
        EXPECT_EQ(out, "Image #1 encountered.\nXpos from 0 to 3, Ypos from 0 to 0, not interlaced.\n"
                       "\nCorrupt GIF file (OutCount)\n");
        EXPECT_EQ(Row(0, 0, 3), (std::vector<int>{0, 9, 9}));  // none of the looping string is placed
    }
    Reset();
}

}  // namespace
