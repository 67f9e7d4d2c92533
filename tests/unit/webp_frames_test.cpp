// An animated WebP's frames through the frame source: each frame's pixels against libwebp's own
// tools' decoding of that frame, the delays and loop count, stepping back within the memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "formats/webp_frames.h"
#include "picture/webp_frames.h"

namespace {

const std::string Data = QUIBRA_FORMATS_DATA;

std::vector<std::uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(Data + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 8-bit RGBA pixels of a PAM as webpmux and dwebp gave them, alpha made 0 or 1 as the
// picture keeps it (all three frames are opaque).
std::vector<std::uint8_t> FramePixels(int n) {
    const std::vector<std::uint8_t> pam = ReadFile("three-colours.webp.frame" + std::to_string(n) + ".pam");
    const std::string text(pam.begin(), pam.end());
    const std::size_t body = text.find("ENDHDR\n") + 7;
    std::vector<std::uint8_t> pixels(pam.begin() + static_cast<std::ptrdiff_t>(body), pam.end());
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = pixels[i] >= 128 ? 1 : 0;
    return pixels;
}

std::vector<std::uint8_t> InView(const WebpAnimation& animation) {
    const PictureStore s = animation.Store();
    return {s.pixels, s.pixels + std::size_t{s.width} * s.height * 4};
}

constexpr std::uint64_t Screen = 12 * 8 * 4;

TEST(WebpFrames, EachFrameAsTheFilesOwnToolsDecodeIt) {
    const std::vector<std::uint8_t> bytes = ReadFile("three-colours.webp");
    std::string refusal;
    auto animation = WebpAnimation::Over(bytes.data(), bytes.size(), 1 << 20, refusal);
    ASSERT_NE(animation, nullptr) << refusal;
    ASSERT_EQ(animation->Frames(), 3u);
    EXPECT_EQ(animation->Delays(), (std::vector<std::uint16_t>{80, 100, 120}));
    EXPECT_EQ(animation->Plays(), 2u);
    EXPECT_TRUE(animation->Why().empty());
    EXPECT_EQ(animation->Store().width, 12u);
    EXPECT_EQ(animation->Store().height, 8u);
    // forward, back and forward again
    for (std::size_t k : {0, 1, 2, 0, 2, 1, 0}) {
        ASSERT_TRUE(animation->Show(k));
        EXPECT_EQ(InView(*animation), FramePixels(static_cast<int>(k) + 1)) << "frame " << k + 1;
    }
}

// (WebP frames within the budget) Where every frame fits, the frames are composed once; where one alone does (the decoder's
// two canvases beside it), a step back composes again from the first frame.
TEST(WebpFrames, KeptFramesBoundedByTheMemory) {
    const std::vector<std::uint8_t> bytes = ReadFile("three-colours.webp");
    struct Case {
        std::uint64_t memory;
        std::size_t kept;
        std::uint64_t composed;  // after frames 1, 2, 3, then 2 and 1 again
    };
    for (const Case& c : {Case{5 * Screen, 3, 3}, Case{3 * Screen, 1, 3 + 2 + 1}, Case{4 * Screen, 2, 3 + 0 + 1}}) {
        std::string refusal;
        auto animation = WebpAnimation::Over(bytes.data(), bytes.size(), c.memory, refusal);
        ASSERT_NE(animation, nullptr) << refusal;
        EXPECT_EQ(animation->KeptAtMost(), c.kept);
        for (std::size_t k : {1, 2, 1, 0}) {
            ASSERT_TRUE(animation->Show(k));
            EXPECT_EQ(InView(*animation), FramePixels(static_cast<int>(k) + 1)) << "frame " << k + 1;
        }
        EXPECT_EQ(animation->Composed(), c.composed) << c.memory;
    }
    std::string refusal;
    EXPECT_EQ(WebpAnimation::Over(bytes.data(), bytes.size(), 3 * Screen - 1, refusal), nullptr);
    EXPECT_EQ(refusal, "a frame needs more memory than the picture memory budget, --memory raises it");
}

// (damaged WebP frame) The third frame's coded data overwritten past its header: dwebp refuses
// that frame alone, and the animation ends at the second.
TEST(WebpFrames, ADamagedFrameEndsTheAnimationAtTheFrameBeforeIt) {
    std::vector<std::uint8_t> bytes = ReadFile("three-colours.webp");
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t third = text.find("VP8L", text.find("VP8L", text.find("VP8L") + 1) + 1);
    ASSERT_NE(third, std::string::npos);
    const std::size_t size = bytes[third + 4] | std::size_t{bytes[third + 5]} << 8;
    for (std::size_t i = third + 8 + 5; i < third + 8 + size; ++i) bytes[i] = 0xff;
    std::string refusal;
    auto animation = WebpAnimation::Over(bytes.data(), bytes.size(), 1 << 20, refusal);
    ASSERT_NE(animation, nullptr) << refusal;
    EXPECT_EQ(animation->Frames(), 3u);  // as the headers say, until the frame is composed
    EXPECT_FALSE(animation->Show(2));
    EXPECT_EQ(animation->Frames(), 2u);
    EXPECT_EQ(animation->Why(), "frame 3's data is damaged");
    EXPECT_EQ(InView(*animation), FramePixels(2));
    ASSERT_TRUE(animation->Show(0));
    EXPECT_EQ(InView(*animation), FramePixels(1));
}

// (decompression bomb) The canvas's size is checked from the header before the demuxer makes
// its canvases.
TEST(WebpFrames, TheCanvasPastTheLimitsIsRefusedFromItsHeader) {
    const std::vector<std::uint8_t> bytes = ReadFile("three-colours.webp");
    FormatLimits limits;
    limits.maxBytes = 12 * 8 * 4 - 1;
    std::string refusal;
    EXPECT_EQ(WebpFrames::Open(bytes.data(), bytes.size(), limits, refusal), nullptr);
    EXPECT_EQ(refusal, "WebP picture of 12 x 8 pixels needs 384 bytes, more than the 383 bytes allowed");
    limits.maxBytes = 12 * 8 * 4;
    EXPECT_NE(WebpFrames::Open(bytes.data(), bytes.size(), limits, refusal), nullptr) << refusal;
}

TEST(WebpFrames, StillPictureAndCutAnimation) {
    const std::vector<std::uint8_t> still = ReadFile("lossless.webp");
    EXPECT_FALSE(WebpAnimated(still.data(), still.size()));
    std::vector<std::uint8_t> bytes = ReadFile("three-colours.webp");
    EXPECT_TRUE(WebpAnimated(bytes.data(), bytes.size()));
    // (animated WebP cut short)
    bytes.resize(bytes.size() - 10);
    std::string refusal;
    EXPECT_EQ(WebpFrames::Open(bytes.data(), bytes.size(), FormatLimits{}, refusal), nullptr);
    EXPECT_EQ(refusal, "WebP file: the animation cannot be read");
}

}  // namespace
