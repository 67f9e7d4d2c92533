// Files that are refused, each with a reason and none with a crash: sizes past the limits,
// corrupt, truncated and non-picture files; and what the first bytes say a file is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fixtures.h"
#include "formats/formats.h"

namespace {

using Decoder = FormatResult (*)(const std::uint8_t*, std::size_t, const FormatLimits&);

FormatResult Decode(Decoder decode, const Bytes& bytes, const FormatLimits& limits = {}) {
    return decode(bytes.data(), bytes.size(), limits);
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t crc = 0xffffffff;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

void PutBig32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(Bytes& b, const char* type, const Bytes& data) {
    PutBig32(b, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    PutBig32(b, Crc32(b.data() + start, b.size() - start));
}

// A PNG file that declares an 8-bit RGB picture of width x height and holds no pixel data:
// a reason that names the size shows that nothing was decoded.
Bytes PngHeaderOnly(std::uint32_t width, std::uint32_t height, std::uint8_t depth = 8) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    PutBig32(ihdr, width);
    PutBig32(ihdr, height);
    ihdr.insert(ihdr.end(), {depth, 2, 0, 0, 0});
    PutChunk(b, "IHDR", ihdr);
    PutChunk(b, "IEND", {});
    return b;
}

// The baseline fixture with the size in its frame header changed.
Bytes JpegDeclaring(std::uint16_t width, std::uint16_t height) {
    Bytes b = ReadFile(FixturePath("baseline.jpg"));
    for (std::size_t i = 2; i + 9 < b.size(); ++i) {
        if (b[i] == 0xff && b[i + 1] == 0xc0) {
            b[i + 5] = static_cast<std::uint8_t>(height >> 8);
            b[i + 6] = static_cast<std::uint8_t>(height);
            b[i + 7] = static_cast<std::uint8_t>(width >> 8);
            b[i + 8] = static_cast<std::uint8_t>(width);
            return b;
        }
    }
    return {};
}

struct SizeCase {
    const char* what;
    bool png;
    std::uint32_t width, height;
    FormatLimits limits;
    const char* reason;
};

// gtest names the case by what it is where a check of it fails.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.what << ": a " << (c.png ? "PNG" : "JPEG") << " picture of " << c.width << " x " << c.height;
}

class SizeRefusal : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeRefusal, NamesTheSizeBeforeAnyPixelIsDecoded) {
    const SizeCase& c = GetParam();
#if !QUIBRA_TEST_PNG || !QUIBRA_TEST_JPEG
    GTEST_SKIP() << "built without one of the libraries";
#endif
    const FormatResult result = c.png ? Decode(DecodePng, PngHeaderOnly(c.width, c.height), c.limits)
                                      : Decode(DecodeJpeg, JpegDeclaring(static_cast<std::uint16_t>(c.width),
                                                                         static_cast<std::uint16_t>(c.height)), c.limits);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.picture.empty());
    EXPECT_EQ(result.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SizeRefusal,
    testing::Values(
        SizeCase{"bomb", true, 100000, 100000, {}, "PNG picture of 100000 x 100000 pixels is larger than 65535 x 65535"},
        SizeCase{"wide", true, 70000, 10, {}, "PNG picture of 70000 x 10 pixels is larger than 65535 x 65535"},
        SizeCase{"largest", true, 0xffffffff, 0xffffffff, {0xffffffff, 0},
                 "PNG picture of 4294967295 x 4294967295 pixels is larger than 2147483647 x 2147483647"},
        SizeCase{"side", true, 300, 200, {256, 0}, "PNG picture of 300 x 200 pixels is larger than 256 x 256"},
        SizeCase{"bytes", true, 4000, 3000, {65535, 1 << 20},
                 "PNG picture of 4000 x 3000 pixels needs 48000000 bytes, more than the 1048576 bytes allowed"},
        SizeCase{"empty", true, 0, 10, {}, "PNG picture of 0 x 10 pixels has no pixels"},
        SizeCase{"jpeg side", false, 60000, 50000, {20000, 0},
                 "JPEG picture of 60000 x 50000 pixels is larger than 20000 x 20000"},
        SizeCase{"jpeg bytes", false, 4000, 3000, {65535, 1 << 20},
                 "JPEG picture of 4000 x 3000 pixels needs 48000000 bytes, more than the 1048576 bytes allowed"}),
    [](const testing::TestParamInfo<SizeCase>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Within the limits, the header-only file gets as far as libpng's own reading: its CRC is
// good and the refusal is about the missing data.
TEST(PngRefusal, AHeaderWithinTheLimitsIsReadByLibpng) {
#if !QUIBRA_TEST_PNG
    GTEST_SKIP() << "built without PNG support";
#endif
    const FormatResult result = Decode(DecodePng, PngHeaderOnly(300, 200));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.reason.rfind("PNG file: ", 0), 0u) << result.reason;
    EXPECT_EQ(result.reason.find("CRC"), std::string::npos) << result.reason;
    EXPECT_EQ(Decode(DecodePng, PngHeaderOnly(300, 200, 3)).reason, "PNG file: Invalid IHDR data");
}

// Where the pattern starts in the bytes, or their size.
std::size_t Find(const Bytes& bytes, const Bytes& pattern) {
    return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) - bytes.begin());
}

TEST(PngRefusal, ACorruptChunkIsRefusedWithLibpngsReason) {
#if !QUIBRA_TEST_PNG
    GTEST_SKIP() << "built without PNG support";
#endif
    const Bytes whole = ReadFile(FixturePath("rgb8.png"));
    const std::size_t idat = Find(whole, {'I', 'D', 'A', 'T'});
    ASSERT_LT(idat, whole.size());
    const std::size_t length = std::size_t{whole[idat - 2]} << 8 | whole[idat - 1];
    Bytes badCrc = whole;
    badCrc[idat + 4 + length] ^= 0x55;
    EXPECT_EQ(Decode(DecodePng, badCrc).reason, "PNG file: IDAT: CRC error");
    // Compressed data that does not inflate is refused before its chunk's CRC is read.
    Bytes badData = whole;
    badData[idat + 10] ^= 0x55;
    EXPECT_EQ(Decode(DecodePng, badData).reason.rfind("PNG file: IDAT: ", 0), 0u);
}

TEST(JpegRefusal, ACorruptHeaderIsRefusedWithLibjpegsReason) {
#if !QUIBRA_TEST_JPEG
    GTEST_SKIP() << "built without JPEG support";
#endif
    Bytes b = JpegDeclaring(27, 19);
    const std::size_t frame = Find(b, {0xff, 0xc0});
    ASSERT_LT(frame, b.size());
    b[frame + 4] = 12;  // the sample precision
    EXPECT_EQ(Decode(DecodeJpeg, b).reason, "JPEG file: Unsupported JPEG data precision 12");
    EXPECT_EQ(Decode(DecodeJpeg, JpegDeclaring(0, 19)).reason, "JPEG file: Empty JPEG image (DNL not supported)");
}

// A progressive file keeps all its coefficients while it decodes: that memory is held to
// the picture's limit too, where a baseline file of the same size needs none.
TEST(JpegRefusal, AProgressiveFileWhoseCoefficientsPassTheLimitIsRefused) {
#if !QUIBRA_TEST_JPEG
    GTEST_SKIP() << "built without JPEG support";
#endif
    // libjpeg keeps a window of a few rows of blocks in any case: the tall fixture (8 x 64)
    // has more rows of blocks than that.
    const FormatLimits limits{65535, 8 * 64 * 4 + 100};
    EXPECT_EQ(Decode(DecodeJpeg, ReadFile(FixturePath("progressive-tall.jpg")), limits).reason,
              "JPEG file: too large to decode within the memory allowed");
    EXPECT_TRUE(Decode(DecodeJpeg, ReadFile(FixturePath("baseline-tall.jpg")), limits).ok());
    EXPECT_TRUE(Decode(DecodeJpeg, ReadFile(FixturePath("progressive-tall.jpg")), {}).ok());
}

// The progressive fixture with its first scan (the DC of every component, with the Huffman
// tables it uses) repeated until the file has more than 500 scans: each scan costs a pass
// over the whole picture, and such a file is refused rather than slow.
TEST(JpegRefusal, AFileOfTooManyScansIsRefused) {
#if !QUIBRA_TEST_JPEG
    GTEST_SKIP() << "built without JPEG support";
#endif
    const Bytes whole = ReadFile(FixturePath("progressive.jpg"));
    const std::size_t tables = Find(whole, {0xff, 0xc4});
    const std::size_t firstScan = Find(whole, {0xff, 0xda});
    ASSERT_LT(tables, firstScan);
    ASSERT_LT(firstScan, whole.size());
    const Bytes after(whole.begin() + static_cast<std::ptrdiff_t>(firstScan) + 2, whole.end());
    const std::size_t scanEnd = firstScan + 2 + Find(after, {0xff, 0xc4});
    ASSERT_LT(scanEnd, whole.size());
    const auto repeated = [&](int times) {
        Bytes b(whole.begin(), whole.end() - 2);
        for (int i = 0; i < times; ++i)
            b.insert(b.end(), whole.begin() + static_cast<std::ptrdiff_t>(tables), whole.begin() + static_cast<std::ptrdiff_t>(scanEnd));
        b.insert(b.end(), {0xff, 0xd9});
        return b;
    };
    EXPECT_EQ(Decode(DecodeJpeg, repeated(520)).reason, "JPEG file: too many scans");
    // A few repeats are only out of order, and the file decodes.
    const FormatResult few = Decode(DecodeJpeg, repeated(3));
    EXPECT_TRUE(few.ok()) << few.reason;
}

struct Cut {
    const char* file;
    bool png;
};

void PrintTo(const Cut& c, std::ostream* os) { *os << c.file; }

class Truncated : public testing::TestWithParam<Cut> {};

// Cut anywhere before its picture data ends, a file is refused, never half shown.
TEST_P(Truncated, IsRefusedWhereverItIsCut) {
    const Cut& c = GetParam();
#if !QUIBRA_TEST_PNG || !QUIBRA_TEST_JPEG
    GTEST_SKIP() << "built without one of the libraries";
#endif
    const Bytes whole = ReadFile(FixturePath(c.file));
    ASSERT_GT(whole.size(), 100u);
    // A PNG's last 12 bytes are its end chunk, and a JPEG's last 2 its end marker.
    const std::size_t dataEnd = whole.size() - (c.png ? 12 : 2);
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{30}, whole.size() / 2,
                             dataEnd - 1, dataEnd - 5}) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const FormatResult result = Decode(c.png ? DecodePng : DecodeJpeg, cut);
        EXPECT_FALSE(result.ok()) << c.file << " cut to " << size;
        EXPECT_TRUE(result.picture.empty()) << c.file << " cut to " << size;
        EXPECT_EQ(result.reason.rfind(c.png ? "PNG file: " : "JPEG file: ", 0), 0u) << c.file << ": " << result.reason;
    }
    EXPECT_TRUE(Decode(c.png ? DecodePng : DecodeJpeg, whole).ok()) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Truncated,
                         testing::Values(Cut{"rgba8.png", true}, Cut{"rgba16-interlaced.png", true},
                                         Cut{"palette1.png", true}, Cut{"baseline.jpg", false},
                                         Cut{"progressive.jpg", false}, Cut{"cmyk.jpg", false}),
                         [](const testing::TestParamInfo<Cut>& info) { return FixtureTestName(info.param.file); });

TEST(Truncated, ThePngsAndTheJpegsReasonsSayTheFileEndsEarly) {
#if !QUIBRA_TEST_PNG || !QUIBRA_TEST_JPEG
    GTEST_SKIP() << "built without one of the libraries";
#endif
    const Bytes png = ReadFile(FixturePath("rgba8.png"));
    const Bytes jpeg = ReadFile(FixturePath("baseline.jpg"));
    EXPECT_EQ(Decode(DecodePng, Bytes(png.begin(), png.begin() + 300)).reason,
              "PNG file: the file ends before the picture does");
    EXPECT_EQ(Decode(DecodeJpeg, Bytes(jpeg.begin(), jpeg.begin() + 700)).reason,
              "JPEG file: Premature end of JPEG file");
    // Its end chunk alone missing, a PNG's picture is whole, and is shown.
    EXPECT_TRUE(Decode(DecodePng, Bytes(png.begin(), png.end() - 12)).ok());
}

TEST(NotAPicture, IsRefusedByBothDecoders) {
#if !QUIBRA_TEST_PNG || !QUIBRA_TEST_JPEG
    GTEST_SKIP() << "built without one of the libraries";
#endif
    const Bytes text = {'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '\n'};
    EXPECT_EQ(Decode(DecodePng, text).reason, "PNG file: Not a PNG file");
    EXPECT_EQ(Decode(DecodeJpeg, text).reason, "JPEG file: Not a JPEG file: starts with 0x68 0x65");
    EXPECT_EQ(DecodePng(nullptr, 0, {}).reason, "PNG file: the file ends before the picture does");
    EXPECT_EQ(DecodeJpeg(nullptr, 0, {}).reason, "JPEG file: Empty input file");
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, ';'};
    EXPECT_EQ(Decode(DecodePng, gif).reason, "PNG file: Not a PNG file");
    EXPECT_EQ(Decode(DecodeJpeg, gif).reason, "JPEG file: Not a JPEG file: starts with 0x47 0x49");
}

TEST(SniffFormat, KnowsEachSignatureAndNothingShorter) {
    struct Case {
        Bytes bytes;
        FileFormat format;
    };
    const Case cases[] = {
        {{'G', 'I', 'F', '8', '7', 'a', 1, 0}, FileFormat::Gif},
        {{'G', 'I', 'F', '8', '9', 'a'}, FileFormat::Gif},
        {{'G', 'I', 'F', '8', '8', 'a'}, FileFormat::Unknown},
        {{'G', 'I', 'F', '8', '9'}, FileFormat::Unknown},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0}, FileFormat::Png},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a}, FileFormat::Unknown},
        {{0x89, 'P', 'N', 'G', '\n', '\n', 0x1a, '\n'}, FileFormat::Unknown},
        {{0xff, 0xd8, 0xff, 0xe0}, FileFormat::Jpeg},
        {{0xff, 0xd8, 0xff}, FileFormat::Jpeg},
        {{0xff, 0xd8}, FileFormat::Unknown},
        {{0xff, 0xd9, 0xff}, FileFormat::Unknown},
        {{'h', 'e', 'l', 'l', 'o'}, FileFormat::Unknown},
        {{}, FileFormat::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SniffFormat(c.bytes.data(), c.bytes.size()), c.format)
            << std::string(c.bytes.begin(), c.bytes.end());
    }
    EXPECT_EQ(SniffFormat(nullptr, 10), FileFormat::Unknown);
    EXPECT_EQ(SniffFormat(ReadFile(FixturePath("cmyk.jpg")).data(), 3), FileFormat::Jpeg);
}

TEST(FormatPicture, IsZeroFilledAndMovesItsBlock) {
    FormatPicture picture = FormatPicture::Allocate(5, 3);
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.row(2) - picture.pixels(), 10);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(std::memcmp(&picture.pixels()[i], "\0\0\0\0", 4), 0);
    picture.row(1)[4] = {1, 2, 3, 1};
    FormatPicture moved = std::move(picture);
    EXPECT_TRUE(picture.empty());
    EXPECT_EQ(picture.width(), 0u);
    EXPECT_EQ(moved.width(), 5u);
    EXPECT_EQ(moved.row(1)[4].blue, 3);
    EXPECT_TRUE(FormatPicture::Allocate(0, 7).empty());
}

}  // namespace
