// Unit tests of the animation's ends: a malformed frame in the middle, streams that stop short,
// and what cannot be had in memory, each a clean end with its reason.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "animations.h"
#include "picture/animation.h"
#include "support.h"

namespace {

// A box of flat bands on a 30 x 20 screen, disposals 0 to 3 in turn, every other transparent.
made::Frame Box(std::size_t k) {
    made::Frame f;
    f.left = static_cast<std::uint16_t>(3 * k);
    f.top = static_cast<std::uint16_t>(2 * k);
    f.width = 12;
    f.height = 10;
    f.disposal = static_cast<std::uint8_t>(k % 4);
    f.transparent = k % 2 == 1 ? 255 : -1;
    for (unsigned y = 0; y < f.height; ++y) {
        for (unsigned x = 0; x < f.width; ++x) f.pixels.push_back(static_cast<std::uint8_t>(y == 4 ? 255 : 20 * k + x / 3));
    }
    return f;
}

Bytes Frames(std::size_t from, std::size_t to) {
    Bytes out;
    for (std::size_t k = from; k < to; ++k) out = out + made::FrameBlock(Box(k));
    return out;
}

const Bytes Head = made::Head(30, 20, 0);

Bytes WithoutLastByte(Bytes b) {
    b.pop_back();
    return b;
}
const Bytes Trailer = {';'};
constexpr std::size_t DataAt = 8 + 1 + 9;  // in a frame block: the graphic control, separator and descriptor

Bytes Screen(const Animation& a) {
    const PictureStore s = a.Store();
    return Bytes(s.pixels, s.pixels + std::size_t{s.width} * s.height * 4);
}

struct Made {
    PixelMemory memory;
    std::string refusal;
    std::unique_ptr<Animation> animation;
};

std::unique_ptr<Made> Make(Bytes bytes, std::uint64_t limit = 0) {
    auto m = std::make_unique<Made>();
    m->memory.limit = limit;
    m->animation = Animation::FromBytes(std::move(bytes), m->memory, m->refusal);
    return m;
}

// Frame 4 of six malformed in each way, or the stream stopping after it: the frames before it
// are those of the whole stream, and the animation ends at the last good one, saying why.
TEST(Animation, AMalformedFrameEndsTheAnimationAtTheFrameBeforeIt) {
    const auto whole = Make(Head + Frames(0, 6) + Trailer);
    ASSERT_NE(whole->animation, nullptr);
    ASSERT_EQ(whole->animation->Frames(), 6U);
    std::vector<Bytes> good;
    for (std::size_t k = 0; k < 6; ++k) {
        ASSERT_TRUE(whole->animation->Show(k));
        good.push_back(Screen(*whole->animation));
    }
    made::Frame half = Box(3);
    half.pixels.resize(half.pixels.size() / 2);
    Bytes codeSize = made::FrameBlock(Box(3));
    codeSize[DataAt] = 12;
    const Bytes box3 = made::FrameBlock(Box(3));
    // the data's first sub-block of three bytes, then a terminator: too few codes for its pixels
    Bytes early(box3.begin(), box3.begin() + DataAt + 1);
    early = early + Bytes{3, box3[DataAt + 2], box3[DataAt + 3], box3[DataAt + 4], 0};
    const Bytes cut(box3.begin(), box3.begin() + DataAt + 4);
    const struct {
        const char* what;
        Bytes stream;
        std::size_t frames;
        const char* why;
    } cases[] = {
        {"cut short", Head + Frames(0, 3) + made::FrameBlock(half) + Frames(4, 6) + Trailer, 3,
         "frame 4 is cut short: its data ends before its last pixel"},
        {"early terminator", Head + Frames(0, 3) + early + Frames(4, 6) + Trailer, 3,
         "frame 4 is cut short: its data ends before its last pixel"},
        {"code size 12", Head + Frames(0, 3) + codeSize + Frames(4, 6) + Trailer, 3,
         "frame 4's data is corrupt (a code size above 11)"},
        {"the file ends in its data", Head + Frames(0, 3) + cut, 3, "the file ends inside frame 4"},
        {"the file ends in its descriptor", Head + Frames(0, 3) + Bytes(box3.begin(), box3.begin() + 12), 3,
         "the file ends inside frame 4"},
        {"no trailer", Head + Frames(0, 4), 4, "the file ends before its trailer"},
        {"the file ends after its end code", WithoutLastByte(Head + Frames(0, 4)), 4, "the file ends before its trailer"},
        {"an unknown block after it", Head + Frames(0, 4) + Bytes{'x'} + Frames(4, 6) + Trailer, 4,
         "an unknown block follows frame 4"},
        {"a cut extension after it", Head + Frames(0, 4) + Bytes{0x21, 0xFE, 5, 'a', 'b'}, 4,
         "the file ends inside an extension block"},
        {"the first frame", Head + made::FrameBlock(half) + Frames(1, 6) + Trailer, 0,
         "frame 1 is cut short: its data ends before its last pixel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto m = Make(c.stream);
        ASSERT_NE(m->animation, nullptr) << m->refusal;
        Animation& a = *m->animation;
        EXPECT_EQ(a.Frames(), c.frames);
        EXPECT_EQ(a.Why(), c.why);
        if (c.frames == 0) {
            EXPECT_EQ(a.InView(), Animation::NoFrame);
            EXPECT_EQ(Screen(a), Bytes(30 * 20 * 4, 0));  // nothing drawn
            continue;
        }
        EXPECT_EQ(a.InView(), c.frames - 1);
        EXPECT_TRUE(Screen(a) == good[c.frames - 1]) << "in view after the first pass";
        for (std::size_t k = c.frames; k-- > 0;) {
            ASSERT_TRUE(a.Show(k));
            EXPECT_TRUE(Screen(a) == good[k]) << "frame " << k;
        }
        EXPECT_FALSE(a.Show(c.frames));
    }
}

// The stream cut after each of its bytes in turn: the frames it holds are the whole stream's
// first ones, composed alike, and the animation ends where the cut falls.
TEST(Animation, EveryPrefixShowsTheWholeStreamsFirstFrames) {
    std::ifstream in(std::string(QUIBRA_TEST_DATA) + "/anim-dispose.gif", std::ios::binary);
    const Bytes gif{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto whole = Make(gif);
    ASSERT_NE(whole->animation, nullptr);
    std::vector<Bytes> good;
    for (std::size_t k = 0; k < whole->animation->Frames(); ++k) {
        ASSERT_TRUE(whole->animation->Show(k));
        good.push_back(Screen(*whole->animation));
    }
    std::size_t frames = 0;  // the frames of the prefixes so far: never fewer
    for (std::size_t size = 13 + 3 * 64; size < gif.size(); ++size) {
        const auto m = Make(Bytes(gif.begin(), gif.begin() + static_cast<long>(size)));
        ASSERT_NE(m->animation, nullptr) << size;
        Animation& a = *m->animation;
        ASSERT_GE(a.Frames(), frames) << size;
        ASSERT_LE(a.Frames(), good.size()) << size;
        frames = a.Frames();
        EXPECT_NE(a.Why(), "") << size;
        for (std::size_t k = a.Frames(); k-- > 0;) {
            ASSERT_TRUE(a.Show(k));
            ASSERT_TRUE(Screen(a) == good[k]) << "frame " << k << " of the first " << size << " bytes";
        }
    }
    EXPECT_EQ(frames, good.size());  // without its trailer alone, the stream holds every frame
}

TEST(Animation, WhatIsNoAnimationIsRefusedWithItsReason) {
    const struct {
        const char* what;
        Bytes stream;
        std::uint64_t limit;
        const char* refusal;
    } cases[] = {
        {"empty", {}, 0, "the file is empty"},
        {"no GIF", Bytes{'G', 'I', 'F', '8', '9', 'A', 1, 0, 1, 0, 0, 0, 0, ';'}, 0, "not a GIF file"},
        {"cut descriptor", Bytes(Head.begin(), Head.begin() + 10), 0, "the screen descriptor is cut short"},
        {"cut global table", Bytes(Head.begin(), Head.begin() + 13 + 100), 0, "the global colour table is cut short"},
        {"screen over the limit", Head + Frames(0, 1) + Trailer, 30 * 20 * 4 - 1, "not enough memory for a screen of 30 x 20"},
        {"no room for the first point", Head + Frames(0, 1) + Trailer, 30 * 20 * 4 + 100,
         "not enough memory for the first saved point"},
    };
    for (const auto& c : cases) {
        const auto m = Make(c.stream, c.limit);
        EXPECT_EQ(m->animation, nullptr) << c.what;
        EXPECT_EQ(m->refusal, c.refusal) << c.what;
    }
}

// The rectangle that a frame of disposal 3 keeps, refused under the memory's limit: in the
// first pass, and when a frame is composed again later. The limit is the screen, the start's
// point (the decoder's tables: 8192 + 4096 + 768 bytes) and the kept rectangle, less a byte.
TEST(Animation, AKeptRectangleThatCannotBeHadEndsTheAnimationBeforeItsFrame) {
    made::Frame full = Box(0);
    full.left = full.top = 0;
    full.width = 30;
    full.height = 20;
    full.pixels.assign(600, 7);
    made::Frame keeps = full;
    keeps.disposal = 3;
    keeps.pixels.assign(600, 9);
    const Bytes stream = Head + made::FrameBlock(full) + made::FrameBlock(keeps) + Frames(2, 4) + Trailer;
    const std::uint64_t enough = 2400 + 13056 + 2400;
    const auto refused = Make(stream, enough - 1);
    ASSERT_NE(refused->animation, nullptr);
    EXPECT_EQ(refused->animation->Frames(), 1U);
    EXPECT_EQ(refused->animation->Why(), "not enough memory for frame 2");
    EXPECT_EQ(refused->animation->InView(), 0U);
    const Bytes first = Screen(*refused->animation);
    EXPECT_EQ(first[3], 1);  // (drawn)

    const auto later = Make(stream, enough);
    ASSERT_NE(later->animation, nullptr);
    Animation& a = *later->animation;
    EXPECT_EQ(a.Frames(), 4U);
    EXPECT_EQ(a.Why(), "");
    ASSERT_TRUE(a.Show(0));
    later->memory.limit = enough - 1;
    EXPECT_FALSE(a.Show(3));
    EXPECT_EQ(a.Frames(), 1U);
    EXPECT_EQ(a.Why(), "not enough memory for frame 2");
    EXPECT_EQ(a.InView(), 0U);
    EXPECT_TRUE(Screen(a) == first);
}

// Saved points that the memory's limit leaves no room for (a screen's worth must stay free beside
// them) are not kept: every frame is still composed, from the start's point.
TEST(Animation, PointsThatCannotBeHadAreNotKept) {
    const Bytes stream = made::Boxes(120, 80, 40, 30);
    const auto reference = Make(stream);
    ASSERT_NE(reference->animation, nullptr);
    EXPECT_GT(reference->animation->Points(), 1U);
    const std::uint64_t screen = 120 * 80 * 4;
    const auto m = Make(stream, screen + 13056 + screen + 4 * 30 * 30 + 1000);
    ASSERT_NE(m->animation, nullptr);
    Animation& a = *m->animation;
    ASSERT_EQ(a.Frames(), 40U);
    EXPECT_EQ(a.Points(), 1U);
    for (std::size_t k = 40; k-- > 0;) {
        ASSERT_TRUE(a.Show(k));
        ASSERT_TRUE(reference->animation->Show(k));
        EXPECT_TRUE(Screen(a) == Screen(*reference->animation)) << "frame " << k;
    }
}

}  // namespace
