// Each fixture decoded and compared pixel for pixel with ImageMagick's decoding of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "fixtures.h"
#include "formats/formats.h"

namespace {

// Decodes the fixture and checks its size against the expected pixels; the comparison of
// the pixels themselves is the caller's.
struct Decoded {
    FormatResult result;
    ExpectedPixels expected;
};

Decoded DecodeFixture(const std::string& name, FormatResult (*decode)(const std::uint8_t*, std::size_t, const FormatLimits&)) {
    const Bytes bytes = ReadFile(FixturePath(name));
    Decoded decoded{decode(bytes.data(), bytes.size(), FormatLimits{}), ReadExpected(name)};
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_NE(decoded.expected.width, 0u) << name << ".pam";
    EXPECT_TRUE(decoded.result.ok()) << name << ": " << decoded.result.reason;
    if (decoded.result.ok()) {
        EXPECT_EQ(decoded.result.picture.width(), decoded.expected.width) << name;
        EXPECT_EQ(decoded.result.picture.height(), decoded.expected.height) << name;
    }
    return decoded;
}

bool SameSize(const Decoded& d) {
    return d.result.ok() && d.expected.width != 0 && d.result.picture.width() == d.expected.width &&
           d.result.picture.height() == d.expected.height;
}

class PngFixture : public testing::TestWithParam<const char*> {};

// Exactly ImageMagick's pixels; where its alpha is below 128 the pixel is transparent, and
// a transparent pixel has no colour.
TEST_P(PngFixture, DecodesToImageMagicksPixels) {
#if !QUIBRA_TEST_PNG
    GTEST_SKIP() << "built without PNG support";
#endif
    const Decoded d = DecodeFixture(GetParam(), DecodePng);
    ASSERT_TRUE(SameSize(d));
    int wrong = 0;
    for (std::size_t i = 0; i < std::size_t{d.expected.width} * d.expected.height; ++i) {
        const std::uint8_t* e = &d.expected.rgba[i * 4];
        const FormatPixel want = e[3] < 128 ? FormatPixel{0, 0, 0, 0} : FormatPixel{e[0], e[1], e[2], 1};
        const FormatPixel got = d.result.picture.pixels()[i];
        if (got.red != want.red || got.green != want.green || got.blue != want.blue || got.opaque != want.opaque) {
            if (++wrong <= 5)
                ADD_FAILURE() << GetParam() << " pixel " << i % d.expected.width << "," << i / d.expected.width
                              << ": got " << +got.red << " " << +got.green << " " << +got.blue << " " << +got.opaque
                              << ", ImageMagick " << +e[0] << " " << +e[1] << " " << +e[2] << " alpha " << +e[3];
        }
    }
    EXPECT_EQ(wrong, 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    EveryColourTypeAndDepth, PngFixture,
    testing::Values("palette1.png", "palette2.png", "palette4.png", "palette8.png", "palette2-interlaced.png",
                    "palette1-trns.png", "palette8-trns.png", "grey1.png", "grey2.png", "grey4.png",
                    "grey4-interlaced.png", "grey8.png", "grey16.png", "grey1-trns.png", "grey8-trns.png",
                    "grey16-trns.png", "greyalpha8.png", "greyalpha16.png", "greyalpha16-interlaced.png",
                    "rgb8.png", "rgb16.png", "rgb8-interlaced.png", "rgb8-trns.png", "rgb16-trns.png", "rgba8.png",
                    "rgba16.png", "rgba8-interlaced.png", "rgba16-interlaced.png", "im-rgba-interlaced.png",
                    "im-palette-trns.png"),
    [](const testing::TestParamInfo<const char*>& info) { return FixtureTestName(info.param); });

// Two decoders' inverse DCTs and upsampling may round a sample differently: each channel
// within this of ImageMagick's. The CMYK file is held to the same bound: its inks are
// decoded by the same code, and the ink product rounds once, as ImageMagick's does.
constexpr int JpegTolerance = 2;

class JpegFixture : public testing::TestWithParam<const char*> {};

TEST_P(JpegFixture, DecodesWithinTheToleranceOfImageMagicksPixels) {
#if !QUIBRA_TEST_JPEG
    GTEST_SKIP() << "built without JPEG support";
#endif
    const Decoded d = DecodeFixture(GetParam(), DecodeJpeg);
    ASSERT_TRUE(SameSize(d));
    int worst = 0;
    int transparent = 0;
    for (std::size_t i = 0; i < std::size_t{d.expected.width} * d.expected.height; ++i) {
        const std::uint8_t* e = &d.expected.rgba[i * 4];
        const FormatPixel got = d.result.picture.pixels()[i];
        worst = std::max({worst, std::abs(got.red - e[0]), std::abs(got.green - e[1]), std::abs(got.blue - e[2])});
        transparent += got.opaque != 1;
    }
    EXPECT_LE(worst, JpegTolerance) << GetParam();
    EXPECT_EQ(transparent, 0) << GetParam();
    RecordProperty("largest_difference", worst);
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndOrientation, JpegFixture,
                         testing::Values("baseline.jpg", "baseline444.jpg", "progressive.jpg", "baseline-tall.jpg",
                                         "progressive-tall.jpg", "grey.jpg", "cmyk.jpg",
                                         "orientation1.jpg", "orientation2.jpg", "orientation3.jpg",
                                         "orientation4.jpg", "orientation5.jpg", "orientation6.jpg",
                                         "orientation7.jpg", "orientation8.jpg"),
                         [](const testing::TestParamInfo<const char*>& info) { return FixtureTestName(info.param); });

}  // namespace
