// Unit tests of the data sub-block code reader.
#include <gtest/gtest.h>

#include <memory>

#include "gif/codereader.h"
#include "report.h"
#include "support.h"

namespace {

class CodeReader : public testing::Test {
protected:
    void SetUp() override {
        r.EOFCode = 5;
        r.report = &report;
    }
    // Reads codes of the given width until count codes have arrived.
    std::vector<int> Codes(ByteStream* fh, int width, int count) {
        std::vector<int> out;
        r.CodeSize = static_cast<std::uint8_t>(width);
        for (int i = 0; i < count; ++i) out.push_back(r.ReadCode(*fh));
        return out;
    }
    ::CodeReader r;  // (the report prints each failed read as the program does)
    ReportPrinter report;
};

TEST_F(CodeReader, NineBitCodeSpansTwoBytes) {
    r.EOFCode = 257;
    ByteStream* fh = Stream({0x02, 0x00, 0x01, 0x00});
    EXPECT_EQ(Codes(fh, 9, 1), (std::vector<int>{256}));
}

TEST_F(CodeReader, ThreeBitCodesInOneAndInTwoSubBlocks) {
    EXPECT_EQ(Codes(Stream({0x02, 0x8C, 0x0B}), 3, 4), (std::vector<int>{4, 1, 6, 5}));

    // The second length byte is read only when the third code needs its last bit.
    r.Reset();
    ByteStream* fh = Stream({0x01, 0x8C, 0x01, 0x0B});
    EXPECT_EQ(Codes(fh, 3, 2), (std::vector<int>{4, 1}));
    EXPECT_EQ(fh->Offset(), 2);
    EXPECT_EQ(Codes(fh, 3, 1), (std::vector<int>{6}));
    EXPECT_EQ(fh->Offset(), 4);
    EXPECT_EQ(Codes(fh, 3, 1), (std::vector<int>{5}));
    EXPECT_EQ(r.ReadError, 0);
}

TEST_F(CodeReader, WidthMayChangeBetweenCalls) {
    // 3 bits, then 12 bits, then 5 bits from 0b..._101 / 0xABC / 0b10011.
    const Bytes data = PackCodes({{5, 3}, {0xABC, 12}, {19, 5}});
    ByteStream* fh = Stream(SubBlocks(data, 1));
    EXPECT_EQ(Codes(fh, 3, 1)[0], 5);
    EXPECT_EQ(Codes(fh, 12, 1)[0], 0xABC);
    EXPECT_EQ(Codes(fh, 5, 1)[0], 19);
}

TEST_F(CodeReader, FullSubBlockOf255Bytes) {
    Bytes data(255);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    ByteStream* fh = Stream(SubBlocks(data));
    std::vector<int> codes = Codes(fh, 8, 255);
    for (int i = 0; i < 255; ++i) ASSERT_EQ(codes[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(r.CompDataCount, 255);
    EXPECT_EQ(r.CompDataPointer, 255);
}

TEST_F(CodeReader, FailuresAnswerTheEndCodeAndRepeat) {
    struct Case {
        const char* what;
        Bytes stream;
    };
    const Case cases[] = {{"end of stream at a length byte", {}},
                          {"sub-block cut short", {0x05, 0x01, 0x02}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.Reset();
        ByteStream* fh = Stream(c.stream);
        int code = 0;
        EXPECT_EQ(Printed([&] { code = Codes(fh, 3, 1)[0]; }), "\nI/O Error during decompression.\n");
        EXPECT_EQ(code, 5);
        EXPECT_EQ(r.ReadError, 1);
        EXPECT_EQ(r.BitsLeft, 0);
        EXPECT_EQ(Printed([&] { code = Codes(fh, 3, 1)[0]; }), "\nI/O Error during decompression.\n");
        EXPECT_EQ(code, 5);
    }
}

TEST_F(CodeReader, EarlyTerminatorEndsTheDataWithoutAMessage) {
    ByteStream* fh = Stream({0x01, 0x8C, 0x00, 0x42});
    EXPECT_EQ(Codes(fh, 3, 2), (std::vector<int>{4, 1}));
    int code = 0;
    EXPECT_EQ(Printed([&] { code = Codes(fh, 3, 1)[0]; }), "");
    EXPECT_EQ(code, 5);
    EXPECT_EQ(r.ReadError, 0);
    // Nothing more is read for this image.
    EXPECT_EQ(Codes(fh, 3, 1)[0], 5);
    EXPECT_EQ(fh->Offset(), 3);
}

}  // namespace
