// Pictures decoded reduced, against the area means of ImageMagick's full decoding: a PNG's
// reduced pixel is exactly the mean of the pixels it stands for, a JPEG's (libjpeg's DCT
// scaling) within a bound of it; and the budget chooses the reduction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/formats.h"

namespace {

// The model: each factor x factor block of ImageMagick's pixels (fewer at the right and
// bottom edges) is transparent when more than half of its pixels have alpha below 128, and
// otherwise the mean of the others, rounded to the nearest.
std::vector<FormatPixel> AreaMeans(const ExpectedPixels& e, std::uint32_t factor) {
    const std::uint32_t w = (e.width + factor - 1) / factor;
    const std::uint32_t h = (e.height + factor - 1) / factor;
    std::vector<FormatPixel> out;
    for (std::uint32_t by = 0; by < h; ++by) {
        for (std::uint32_t bx = 0; bx < w; ++bx) {
            unsigned sum[3] = {0, 0, 0};
            unsigned opaque = 0;
            unsigned area = 0;
            for (std::uint32_t y = by * factor; y < std::min(e.height, (by + 1) * factor); ++y) {
                for (std::uint32_t x = bx * factor; x < std::min(e.width, (bx + 1) * factor); ++x) {
                    const std::uint8_t* p = &e.rgba[(std::size_t{y} * e.width + x) * 4];
                    ++area;
                    if (p[3] < 128) continue;
                    ++opaque;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            }
            if (2 * (area - opaque) > area) {
                out.push_back({0, 0, 0, 0});
            } else {
                const auto mean = [&](unsigned s) { return static_cast<std::uint8_t>((s + opaque / 2) / opaque); };
                out.push_back({mean(sum[0]), mean(sum[1]), mean(sum[2]), 1});
            }
        }
    }
    return out;
}

// How the decoded reduced picture differs from the model: over every pixel, and over the
// pixels whose blocks lie wholly inside the picture (a JPEG's partial blocks at the right and
// bottom edges hold the encoder's padding, which the DCT's scaled blocks average in).
struct Compared {
    int worst = 0;
    int worstInside = 0;
    double meanInside = 0;
    int transparencyWrong = 0;
};

// Decodes the fixture at least factor times reduced and compares it with the model.
Compared DecodeReduced(const std::string& name, std::uint32_t factor, bool png) {
    const Bytes bytes = ReadFile(FixturePath(name));
    FormatLimits limits;
    limits.leastReduction = factor;
    const FormatResult r = png ? DecodePng(bytes.data(), bytes.size(), limits) : DecodeJpeg(bytes.data(), bytes.size(), limits);
    const ExpectedPixels e = ReadExpected(name);
    Compared c;
    EXPECT_TRUE(r.ok()) << name << ": " << r.reason;
    if (!r.ok()) return c;
    EXPECT_EQ(r.reduction, factor) << name;
    EXPECT_EQ(r.width, e.width) << name;
    EXPECT_EQ(r.height, e.height) << name;
    EXPECT_EQ(r.picture.width(), (e.width + factor - 1) / factor) << name;
    EXPECT_EQ(r.picture.height(), (e.height + factor - 1) / factor) << name;
    const std::vector<FormatPixel> want = AreaMeans(e, factor);
    if (want.size() != std::size_t{r.picture.width()} * r.picture.height()) {
        ADD_FAILURE() << name << ": sizes differ";
        return c;
    }
    long total = 0;
    long inside = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const FormatPixel got = r.picture.pixels()[i];
        const bool whole = (i % r.picture.width() + 1) * factor <= e.width && (i / r.picture.width() + 1) * factor <= e.height;
        c.transparencyWrong += got.opaque != want[i].opaque;
        for (int d : {got.red - want[i].red, got.green - want[i].green, got.blue - want[i].blue}) {
            c.worst = std::max(c.worst, std::abs(d));
            if (!whole) continue;
            c.worstInside = std::max(c.worstInside, std::abs(d));
            total += std::abs(d);
            ++inside;
        }
    }
    c.meanInside = inside == 0 ? 0 : static_cast<double>(total) / static_cast<double>(inside);
    return c;
}

class ReducedPng : public testing::TestWithParam<const char*> {};

TEST_P(ReducedPng, IsTheAreaMeanOfImageMagicksPixels) {
#if !QUIBRA_TEST_PNG
    GTEST_SKIP() << "built without PNG support";
#endif
    for (std::uint32_t factor : {2u, 4u, 8u}) {
        const Compared c = DecodeReduced(GetParam(), factor, true);
        EXPECT_EQ(c.worst, 0) << GetParam() << " at 1/" << factor;
        EXPECT_EQ(c.transparencyWrong, 0) << GetParam() << " at 1/" << factor;
    }
}

// Every way the rows are read reduced: packed indices of each depth (a byte holding more pixels
// than the reduction's width, or fewer), expanded rows, interlaced passes, transparency.
INSTANTIATE_TEST_SUITE_P(
    EveryColourTypeAndDepth, ReducedPng,
    testing::Values("palette1.png", "palette2.png", "palette4.png", "palette8.png", "palette2-interlaced.png",
                    "palette1-trns.png", "palette8-trns.png", "grey1.png", "grey2.png", "grey4.png",
                    "grey4-interlaced.png", "grey8.png", "grey16.png", "grey1-trns.png", "grey8-trns.png",
                    "greyalpha8.png", "rgb8-interlaced.png", "rgb16-trns.png", "rgba8.png", "rgba16-interlaced.png",
                    "im-rgba-interlaced.png", "im-palette-trns.png"),
    [](const testing::TestParamInfo<const char*>& info) { return FixtureTestName(info.param); });

// libjpeg's DCT scaling decodes each 8 x 8 block straight to fewer pixels: not the box
// filter's arithmetic, but near it. Over the blocks wholly inside the picture, each channel of
// a colour or grey picture is within 3 of the model and 0.5 from it on average; inverted inks
// are multiplied after the scaling, so the product of the means stands for the mean of the
// products, within 8 and 2.5 on average. (The partial blocks at the edges are printed, not
// held to a bound: they average in the encoder's padding.)
struct JpegBound {
    const char* file;
    int worstInside;
    double meanInside;
};

void PrintTo(const JpegBound& b, std::ostream* os) { *os << b.file; }

class ReducedJpeg : public testing::TestWithParam<JpegBound> {};

TEST_P(ReducedJpeg, IsNearTheAreaMeanOfImageMagicksPixels) {
#if !QUIBRA_TEST_JPEG
    GTEST_SKIP() << "built without JPEG support";
#endif
    const JpegBound& b = GetParam();
    for (std::uint32_t factor : {2u, 4u, 8u}) {
        const Compared c = DecodeReduced(b.file, factor, false);
        std::printf("%s at 1/%u: largest difference %d; inside: largest %d, mean %.2f\n", b.file, factor, c.worst,
                    c.worstInside, c.meanInside);
        EXPECT_LE(c.worstInside, b.worstInside) << b.file << " at 1/" << factor;
        EXPECT_LE(c.meanInside, b.meanInside) << b.file << " at 1/" << factor;
        EXPECT_EQ(c.transparencyWrong, 0) << b.file;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ReducedJpeg,
                         testing::Values(JpegBound{"baseline.jpg", 3, 0.5}, JpegBound{"baseline444.jpg", 3, 0.5},
                                         JpegBound{"progressive.jpg", 3, 0.5}, JpegBound{"grey.jpg", 3, 0.5},
                                         JpegBound{"cmyk.jpg", 8, 2.5}),
                         [](const testing::TestParamInfo<JpegBound>& info) { return FixtureTestName(info.param.file); });

// A turned picture is reduced as it is stored, then turned: the same pixels as the unturned
// file's reduced decoding, at the places the turn gives them.
TEST(ReducedJpegTurned, IsTheStoredPictureReducedThenTurned) {
#if !QUIBRA_TEST_JPEG
    GTEST_SKIP() << "built without JPEG support";
#endif
    FormatLimits limits;
    limits.leastReduction = 4;
    const Bytes plain = ReadFile(FixturePath("orientation1.jpg"));
    const FormatResult stored = DecodeJpeg(plain.data(), plain.size(), limits);
    ASSERT_TRUE(stored.ok()) << stored.reason;
    const std::uint32_t w = stored.picture.width();
    const std::uint32_t h = stored.picture.height();
    for (int orientation : {3, 6}) {
        const Bytes bytes = ReadFile(FixturePath("orientation" + std::to_string(orientation) + ".jpg"));
        const FormatResult turned = DecodeJpeg(bytes.data(), bytes.size(), limits);
        ASSERT_TRUE(turned.ok()) << turned.reason;
        ASSERT_EQ(turned.picture.width(), orientation == 3 ? w : h);
        ASSERT_EQ(turned.picture.height(), orientation == 3 ? h : w);
        int wrong = 0;
        for (std::uint32_t y = 0; y < turned.picture.height(); ++y) {
            for (std::uint32_t x = 0; x < turned.picture.width(); ++x) {
                // a half turn: from the opposite corner; a quarter turn clockwise: shown column x
                // is stored row h - 1 - x, shown row y stored column y
                const FormatPixel want = orientation == 3 ? stored.picture.row(h - 1 - y)[w - 1 - x]
                                                          : stored.picture.row(h - 1 - x)[y];
                const FormatPixel got = turned.picture.row(y)[x];
                wrong += got.red != want.red || got.green != want.green || got.blue != want.blue;
            }
        }
        EXPECT_EQ(wrong, 0) << "orientation " << orientation;
    }
}

// The budget picks the reduction: whole within it, else the least power of two that fits; a
// picture that fits at no reduction is refused, naming what it needs.
TEST(Budget, ChoosesTheLeastReductionThatFits) {
#if !QUIBRA_TEST_PNG
    GTEST_SKIP() << "built without PNG support";
#endif
    const Bytes bytes = ReadFile(FixturePath("rgba8.png"));  // 32 x 24
    FormatLimits limits;
    limits.budget = 64u << 20;
    FormatResult r = DecodePng(bytes.data(), bytes.size(), limits);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(r.reduction, 1u);
    EXPECT_EQ(r.picture.width(), 32u);
    // The picture's own 3072 bytes and libpng's rows beside them: just too much for the whole
    // picture, enough for it at 1/2.
    limits.budget = r.fullBytes - 1;
    r = DecodePng(bytes.data(), bytes.size(), limits);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(r.reduction, 2u);
    EXPECT_EQ(r.width, 32u);
    EXPECT_EQ(r.picture.width(), 16u);
    EXPECT_EQ(r.picture.height(), 12u);
    limits.budget = 1000;
    r = DecodePng(bytes.data(), bytes.size(), limits);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.reason.rfind("PNG picture of 32 x 24 pixels needs ", 0), 0u) << r.reason;
    EXPECT_NE(r.reason.find(" bytes even at 1/256, more than the 1000 bytes allowed"), std::string::npos) << r.reason;
}

// The first view's reduction, worked by hand: the whole picture in a box of across by down
// samples at s samples a pixel across, the smaller of across / W and down tall / (H wide); the
// samples over the picture are W s across and H s wide / tall down, and r is the largest power of
// two up to 8 with W / r and H / r no fewer.
struct ViewCase {
    std::uint32_t width, height;
    FormatLimits::View view;
    std::uint32_t want;
    const char* why;
};

TEST(FirstView, TheLargestReductionThatLeavesAPixelToEverySample) {
    const ViewCase cases[] = {
        {4096, 4096, {200, 60, 1, 2}, 8, "200 x 60 plain: 120 by 60 samples, W / 34 would do; at most 8"},
        {4096, 4096, {1600, 472, 8, 16}, 4, "200 x 59 of 8 x 8 shapes: 944 by 472, 4096 / 944 = 4.3"},
        {4096, 4096, {640, 184, 8, 16}, 8, "80 x 23 of 8 x 8 shapes: 368 by 184, 4096 / 368 = 11.1"},
        {640, 480, {640, 184, 8, 16}, 1, "640 x 480 at 80 x 23 of 8 x 8: 490.7 samples across, 640 / 2 too few"},
        {800, 100, {100, 50, 1, 2}, 8, "800 x 100, width-limited: 100 samples across, 800 / 8 = 100 exactly"},
        {800, 100, {101, 50, 1, 2}, 4, "the same a sample wider: 101 samples, 800 / 8 one short"},
        {300, 300, {80, 60, 3, 4}, 2, "40 x 20 sextants: 80 by 60 samples, 300 / 4 = 75 too few across"},
        {1000, 1000, {100, 200, 2, 1}, 4, "samples twice as wide as tall: 100 across but 200 down, 1000 / 8 too few down"},
        {4096, 4096, {0, 60, 1, 2}, 1, "no view known"},
    };
    for (const ViewCase& c : cases) EXPECT_EQ(ViewReduction(c.width, c.height, c.view, 8), c.want) << c.why;
    EXPECT_EQ(ViewReduction(4096, 4096, {200, 60, 1, 2}, 256), 32u) << "the bound is most's";
}

// A JPEG decoded for its first view: at the scale the view shows, turned first (a quarter turn's
// view is of the picture as shown), its own size reported, and the budget not the reason.
TEST(FirstView, AJpegIsDecodedAtTheScaleItsFirstViewShows) {
#if !QUIBRA_TEST_JPEG
    GTEST_SKIP() << "built without JPEG support";
#endif
    struct {
        const char* file;
        std::uint32_t want, width, height;
    } const cases[] = {
        // 27 x 19 in 6 x 4 plain characters: s = min(6 / 27, 8 / 19) = 0.222, 6 samples across
        // and 2.1 down: 27 / 4 = 6.75 is enough, 27 / 8 is not
        {"baseline.jpg", 4, 7, 5},
        // shown 19 x 27: s = min(6 / 19, 8 / 27) = 0.296, 5.6 samples across: 19 / 2 = 9.5
        // is enough, 19 / 4 = 4.75 is not (its stored 27 x 19 would have given 4)
        {"orientation6.jpg", 2, 10, 14},
    };
    for (const auto& c : cases) {
        const Bytes bytes = ReadFile(FixturePath(c.file));
        FormatLimits limits;
        limits.budget = 64u << 20;
        limits.view = {6, 4, 1, 2};
        const FormatResult r = DecodeJpeg(bytes.data(), bytes.size(), limits);
        ASSERT_TRUE(r.ok()) << r.reason;
        const ExpectedPixels e = ReadExpected(c.file);
        EXPECT_EQ(r.reduction, c.want) << c.file;
        EXPECT_EQ(r.budgetReduction, 1u) << c.file;
        EXPECT_EQ(r.width, e.width) << c.file;
        EXPECT_EQ(r.height, e.height) << c.file;
        EXPECT_EQ(r.picture.width(), c.width) << c.file;
        EXPECT_EQ(r.picture.height(), c.height) << c.file;
    }
}

// A file read from its stream (the PNG after its first bytes, the JPEG from its start) is the
// same picture as its bytes in memory, and a file cut short is refused alike.
TEST(Streams, DecodeAsTheBytesInMemoryDo) {
#if !QUIBRA_TEST_PNG || !QUIBRA_TEST_JPEG
    GTEST_SKIP() << "built without one of the libraries";
#endif
    for (const char* name : {"rgba16-interlaced.png", "palette2.png", "progressive.jpg", "orientation6.jpg"}) {
        for (bool cut : {false, true}) {
            Bytes bytes = ReadFile(FixturePath(name));
            if (cut) bytes.resize(bytes.size() * 2 / 3);
            const bool png = std::string(name).ends_with(".png");
            const FormatResult inMemory = png ? DecodePng(bytes.data(), bytes.size(), {})
                                              : DecodeJpeg(bytes.data(), bytes.size(), {});
            std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
            ASSERT_NE(stream, nullptr);
            std::uint8_t first[8];
            const std::size_t count = std::fread(first, 1, sizeof first, stream);
            const FormatResult streamed = png ? DecodePngStream(stream, first, count, {}) : DecodeJpegStream(stream, {});
            std::fclose(stream);
            EXPECT_EQ(streamed.reason, inMemory.reason) << name << (cut ? " cut" : "");
            EXPECT_EQ(streamed.ok(), !cut) << name;
            if (!streamed.ok() || !inMemory.ok()) continue;
            ASSERT_EQ(streamed.picture.width(), inMemory.picture.width());
            ASSERT_EQ(streamed.picture.height(), inMemory.picture.height());
            EXPECT_EQ(std::memcmp(streamed.picture.pixels(), inMemory.picture.pixels(),
                                  std::size_t{streamed.picture.width()} * streamed.picture.height() * 4),
                      0)
                << name;
        }
    }
}

}  // namespace
