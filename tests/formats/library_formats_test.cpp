// WebP, AVIF, HEIF, JPEG XL and TIFF fixtures decoded and compared with their formats' own
// decoders (data/*.pam, from make_library_fixtures.sh), their refusals, and their first bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "fixtures.h"
#include "formats/formats.h"

namespace {

struct LibraryCase {
    const char* file;
    FileFormat format;
    // Each channel within this of the format's own decoder: 0 where both run the same code to
    // the same pixels (a lossless file, or the library's own conversion), more where the
    // command-line decoder converts its colours by another path.
    int tolerance;
};

void PrintTo(const LibraryCase& c, std::ostream* os) { *os << c.file; }

class LibraryFixture : public testing::TestWithParam<LibraryCase> {};

TEST_P(LibraryFixture, DecodesToItsOwnDecodersPixels) {
    const LibraryCase& c = GetParam();
    const PictureFormat* format = FindPictureFormat(c.format);
    ASSERT_NE(format, nullptr);
    if (!format->built) GTEST_SKIP() << "built without " << format->name << " support";
    const Bytes bytes = ReadFile(FixturePath(c.file));
    ASSERT_FALSE(bytes.empty()) << c.file;
    EXPECT_EQ(SniffFormat(bytes.data(), std::min(bytes.size(), SniffBytes)), c.format) << c.file;
    const ExpectedPixels expected = ReadExpected(c.file);
    ASSERT_NE(expected.width, 0u) << c.file << ".pam";
    const FormatResult result = format->decode(bytes.data(), bytes.size(), FormatLimits{});
    ASSERT_TRUE(result.ok()) << c.file << ": " << result.reason;
    ASSERT_EQ(result.picture.width(), expected.width);
    ASSERT_EQ(result.picture.height(), expected.height);
    int worst = 0;
    int wrongOpacity = 0;
    for (std::size_t i = 0; i < std::size_t{expected.width} * expected.height; ++i) {
        const std::uint8_t* e = &expected.rgba[i * 4];
        const FormatPixel got = result.picture.pixels()[i];
        // alpha below 128 is transparent, and a transparent pixel has no colour
        if (e[3] < 128) {
            wrongOpacity += got.opaque != 0 || (got.red | got.green | got.blue) != 0;
            continue;
        }
        wrongOpacity += got.opaque != 1;
        worst = std::max({worst, std::abs(got.red - e[0]), std::abs(got.green - e[1]), std::abs(got.blue - e[2])});
    }
    EXPECT_LE(worst, c.tolerance) << c.file;
    EXPECT_EQ(wrongOpacity, 0) << c.file;
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, LibraryFixture,
    testing::Values(LibraryCase{"lossless.webp", FileFormat::Webp, 0}, LibraryCase{"lossy.webp", FileFormat::Webp, 0},
                    LibraryCase{"alpha.webp", FileFormat::Webp, 0}, LibraryCase{"animated.webp", FileFormat::Webp, 0},
                    LibraryCase{"lossless.avif", FileFormat::Avif, 0}, LibraryCase{"alpha.avif", FileFormat::Avif, 0},
                    LibraryCase{"opaque.heic", FileFormat::Heif, 0}, LibraryCase{"lossless.jxl", FileFormat::Jxl, 0},
                    LibraryCase{"alpha.jxl", FileFormat::Jxl, 1}, LibraryCase{"rgb.tif", FileFormat::Tiff, 0},
                    LibraryCase{"rgba.tif", FileFormat::Tiff, 1}, LibraryCase{"grey.tif", FileFormat::Tiff, 0},
                    LibraryCase{"palette.tif", FileFormat::Tiff, 1}),
    [](const testing::TestParamInfo<LibraryCase>& info) { return FixtureTestName(info.param.file); });

// A picture past the limits is refused by its declared size before a pixel is decoded
// (decompression bomb), and a file cut anywhere is refused in one line, never shown in part.
TEST_P(LibraryFixture, RefusesPastTheLimitsAndCutShort) {
    const LibraryCase& c = GetParam();
    const PictureFormat* format = FindPictureFormat(c.format);
    if (!format->built) GTEST_SKIP() << "built without " << format->name << " support";
    const Bytes bytes = ReadFile(FixturePath(c.file));
    const ExpectedPixels expected = ReadExpected(c.file);
    const std::string size = std::to_string(expected.width) + " x " + std::to_string(expected.height);
    const FormatLimits small{65535, 1000};
    const std::string refusal = format->decode(bytes.data(), bytes.size(), small).reason;
    if (c.format == FileFormat::Heif) {
        // libheif is given the limit as the side of a square, and refuses by its coded size first
        EXPECT_EQ(refusal.rfind("HEIF file: Memory allocation error: Security limit exceeded: Image size ", 0), 0u)
            << refusal;
    } else {
        EXPECT_EQ(refusal, std::string(format->name) + " picture of " + size + " pixels needs " +
                               std::to_string(expected.width * expected.height * 4) +
                               " bytes, more than the 1000 bytes allowed")
            << c.file;
    }
    const FormatLimits narrow{16, 0};
    EXPECT_EQ(format->decode(bytes.data(), bytes.size(), narrow).reason.find(format->name), 0u) << c.file;
    for (const std::size_t keep : {std::size_t{0}, std::size_t{7}, bytes.size() / 2, bytes.size() - 1}) {
        const FormatResult cut = format->decode(bytes.data(), keep, FormatLimits{});
        if (cut.ok()) continue;  // a file whose last byte is padding decodes whole without it
        EXPECT_TRUE(cut.picture.empty()) << c.file << " cut to " << keep;
        EXPECT_EQ(cut.reason.find('\n'), std::string::npos) << c.file << ": " << cut.reason;
        EXPECT_FALSE(cut.reason.empty());
    }
    if (bytes.size() > 64) {
        const FormatResult half = format->decode(bytes.data(), bytes.size() / 2, FormatLimits{});
        EXPECT_FALSE(half.ok()) << c.file << " cut in half was shown";
    }
}

// Each decoder given another format's file refuses it, naming its own format.
TEST(LibraryFormats, EachRefusesTheOthersFiles) {
    const char* files[] = {"lossless.webp", "lossless.avif", "opaque.heic", "lossless.jxl", "rgb.tif", "rgb8.png"};
    for (FileFormat f : {FileFormat::Webp, FileFormat::Avif, FileFormat::Heif, FileFormat::Jxl, FileFormat::Tiff}) {
        const PictureFormat* format = FindPictureFormat(f);
        if (!format->built) continue;
        for (const char* file : files) {
            const Bytes bytes = ReadFile(FixturePath(file));
            const FileFormat its = SniffFormat(bytes.data(), bytes.size());
            // (a HEIF container holds AV1 pictures too: libheif reads AVIF files, which are sent to
            // libavif by their first bytes)
            if (its == f || (f == FileFormat::Heif && its == FileFormat::Avif)) continue;
            const FormatResult result = format->decode(bytes.data(), bytes.size(), FormatLimits{});
            EXPECT_FALSE(result.ok()) << format->name << " decoded " << file;
            EXPECT_EQ(result.reason.rfind(format->name, 0), 0u) << result.reason;
        }
    }
}

struct SniffCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    FileFormat format;
};

void PrintTo(const SniffCase& c, std::ostream* os) { *os << c.name; }

Bytes Ftyp(const char* major, std::vector<const char*> compatible, std::uint8_t size = 0) {
    Bytes b = {0, 0, 0, size != 0 ? size : static_cast<std::uint8_t>(16 + 4 * compatible.size()), 'f', 't', 'y', 'p'};
    b.insert(b.end(), major, major + 4);
    b.insert(b.end(), {0, 0, 0, 0});
    for (const char* brand : compatible) b.insert(b.end(), brand, brand + 4);
    return b;
}

class Sniffing : public testing::TestWithParam<SniffCase> {};

TEST_P(Sniffing, KnowsTheFormatByItsFirstBytes) {
    EXPECT_EQ(SniffFormat(GetParam().bytes.data(), GetParam().bytes.size()), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    TheNewFormats, Sniffing,
    testing::Values(
        SniffCase{"webp", {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'E', 'B', 'P'}, FileFormat::Webp},
        SniffCase{"riff_wave", {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E'}, FileFormat::Unknown},
        SniffCase{"riff_cut", {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'E', 'B'}, FileFormat::Unknown},
        SniffCase{"jxl_codestream", {0xff, 0x0a, 0xfa}, FileFormat::Jxl},
        SniffCase{"jxl_container", {0, 0, 0, 0x0c, 'J', 'X', 'L', ' ', 0x0d, 0x0a, 0x87, 0x0a}, FileFormat::Jxl},
        SniffCase{"tiff_little", {'I', 'I', '*', 0}, FileFormat::Tiff},
        SniffCase{"tiff_big", {'M', 'M', 0, '*'}, FileFormat::Tiff},
        SniffCase{"bigtiff", {'I', 'I', '+', 0}, FileFormat::Unknown},
        SniffCase{"avif_major", Ftyp("avif", {"mif1", "miaf"}), FileFormat::Avif},
        SniffCase{"avif_compatible", Ftyp("mif1", {"miaf", "avif"}), FileFormat::Avif},
        SniffCase{"avif_sequence", Ftyp("avis", {}), FileFormat::Avif},
        SniffCase{"heic_major", Ftyp("heic", {"mif1", "heic"}), FileFormat::Heif},
        SniffCase{"heif_plain", Ftyp("mif1", {"heic"}), FileFormat::Heif},
        SniffCase{"mp4", Ftyp("isom", {"iso2", "mp41"}), FileFormat::Unknown},
        // a brand past the box's own size is not the file's
        SniffCase{"brand_past_the_box", Ftyp("isom", {"mp41", "avif"}, 20), FileFormat::Unknown},
        SniffCase{"ftyp_cut", {0, 0, 0, 24, 'f', 't', 'y', 'p', 'a', 'v', 'i'}, FileFormat::Unknown}),
    [](const testing::TestParamInfo<SniffCase>& info) { return std::string(info.param.name); });

}  // namespace
