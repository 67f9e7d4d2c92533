// Unit tests of the animation: every frame as ImageMagick coalesces it, saved points, the loop
// count, malformed frames and refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "animations.h"
#include "picture/animation.h"
#include "support.h"

namespace {

std::string Data(const std::string& name) { return std::string(QUIBRA_TEST_DATA) + "/" + name; }

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Gunzipped(const std::string& path) {
    Bytes bytes;
    std::FILE* in = popen(("gzip -dc " + path).c_str(), "r");
    if (in == nullptr) return bytes;
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    pclose(in);
    return bytes;
}

// The screen of the frame in view, four bytes a pixel: its colour and 255, or four zero bytes
// where it is transparent (as flatten.py writes ImageMagick's frames).
Bytes Screen(const Animation& a) {
    const PictureStore s = a.Store();
    EXPECT_EQ(s.layout, Layout::Colours);
    Bytes out(std::size_t{s.width} * s.height * 4, 0);
    for (std::size_t k = 0; k < out.size(); k += 4) {
        if (s.pixels[k + 3] == 0) continue;
        out[k] = s.pixels[k];
        out[k + 1] = s.pixels[k + 1];
        out[k + 2] = s.pixels[k + 2];
        out[k + 3] = 255;
    }
    return out;
}

struct Made {
    PixelMemory memory;
    std::string refusal;
    std::unique_ptr<Animation> animation;
};

std::unique_ptr<Made> Make(Bytes bytes, const PointBudget& budget = PointBudget{}, std::uint64_t limit = 0) {
    auto m = std::make_unique<Made>();
    m->memory.limit = limit;
    m->animation = Animation::FromBytes(std::move(bytes), m->memory, m->refusal, budget);
    return m;
}

// Every frame against ImageMagick's coalesced frames, played forward and then stepped back
// through, with no saved point but the start's, the default points, and a point before every
// frame; the delays and the plays as ImageMagick reads them.
TEST(Animation, EveryFrameIsImageMagicksCoalescedFrame) {
    for (const char* name : {"anim-dispose", "anim-optimized", "disposal", "bounce"}) {
        SCOPED_TRACE(name);
        const std::string gif = std::string(name) == "bounce" ? Data("../../examples/bounce.gif") : Data(std::string(name) + ".gif");
        const Bytes want = Gunzipped(Data(std::string(name) + ".frames.rgba.gz"));
        std::ifstream facts(Data(std::string(name) + ".frames.txt"));
        std::string word;
        std::uint32_t plays = 0;
        facts >> word >> plays >> word;
        std::vector<std::uint16_t> delays;
        for (unsigned d; facts >> d;) delays.push_back(static_cast<std::uint16_t>(d));
        for (const std::uint32_t every : {0U, 8U, 1U}) {
            SCOPED_TRACE(every);
            const auto m = Make(ReadFile(gif), PointBudget{PointBudget{}.bytes, every});
            ASSERT_NE(m->animation, nullptr) << m->refusal;
            Animation& a = *m->animation;
            const std::size_t frame = want.size() / delays.size();
            ASSERT_EQ(a.Frames(), delays.size());
            EXPECT_EQ(a.Delays(), delays);
            EXPECT_EQ(a.Plays(), plays);
            EXPECT_EQ(a.Why(), "");
            EXPECT_EQ(a.InView(), a.Frames() - 1);  // the first pass leaves the last frame in view
            std::vector<std::size_t> order;
            for (std::size_t k = 0; k < a.Frames(); ++k) order.push_back(k);
            for (std::size_t k = a.Frames(); k-- > 0;) order.push_back(k);
            for (const std::size_t k : order) {
                ASSERT_TRUE(a.Show(k));
                ASSERT_EQ(a.InView(), k);
                EXPECT_TRUE(Screen(a) == Bytes(want.begin() + static_cast<long>(k * frame),
                                               want.begin() + static_cast<long>((k + 1) * frame)))
                    << "frame " << k;
            }
        }
    }
}

// Streams on a 4 x 3 screen of four colours (grey, red, green, blue), each frame on a row of
// its own: the meaning of frame B's codes lies in what the frame before it left in the
// decoder's tables (stale tables) and in its colour table past the four entries.
constexpr std::uint8_t Grey[3] = {10, 10, 10}, Red[3] = {200, 0, 0}, Green[3] = {0, 200, 0}, Blue[3] = {0, 0, 200};

Bytes FourColours() {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 3, 0, 0x81, 0, 0};
    for (const auto* c : {Grey, Red, Green, Blue}) b.insert(b.end(), c, c + 3);
    return b;
}

TEST(Animation, FramesAfterASavedPointAreThoseComposedFromTheStart) {
    // A: red green red green on row 0, defining entry 6 as "1 2" and 7 as "2 1".
    const Bytes a = Bytes{','} + ImageBlock(0, 0, 4, 1, 0, {}, 2, SubBlocks(PackCodes({{4, 3}, {1, 3}, {2, 3}, {1, 3}, {2, 4}, {5, 4}})));
    // C: green red green red on row 2, with a table of eight colours (entry 6 white), defining 6
    // as "2 1" and 7 as "1 2".
    Bytes eight = {10, 10, 10, 200, 0, 0, 0, 200, 0, 0, 0, 200, 40, 40, 40, 50, 50, 50, 250, 250, 250, 70, 70, 70};
    const Bytes c = Bytes{','} + ImageBlock(0, 2, 4, 1, 0x82, eight, 2, SubBlocks(PackCodes({{4, 3}, {2, 3}, {1, 3}, {2, 3}, {1, 4}, {5, 4}})));
    // B on row 1, minimum code size 3 in the four-colour table: code 6 after the clear is the
    // pixel 6 (past the four entries: what an earlier table left there), then code 7 is
    // expanded through the tables as the last frame left them.
    const Bytes b = Bytes{','} + ImageBlock(0, 1, 3, 1, 0, {}, 3, SubBlocks(PackCodes({{8, 4}, {6, 4}, {7, 4}, {9, 4}})));
    const Bytes stream = FourColours() + a + b + c + b + a + b + Bytes{';'};
    // The rows each frame leaves, worked out by hand (T: transparent, K: black, W: white).
    using Px = std::vector<std::uint8_t>;
    const Px T = {0, 0, 0, 0}, K = {0, 0, 0, 255}, W = {250, 250, 250, 255};
    const Px R = {200, 0, 0, 255}, G = {0, 200, 0, 255};
    const std::vector<Px> rowA = {R, G, R, G}, rowC = {G, R, G, R};
    const std::vector<std::vector<std::vector<Px>>> frames = {
        {rowA, {T, T, T, T}, {T, T, T, T}},
        {rowA, {K, G, R, T}, {T, T, T, T}},
        {rowA, {K, G, R, T}, rowC},
        {rowA, {W, R, G, T}, rowC},
        {rowA, {W, R, G, T}, rowC},
        {rowA, {W, G, R, T}, rowC},
    };
    const std::size_t order[] = {5, 1, 3, 0, 2, 4, 5, 3, 1, 2};
    for (const std::uint32_t every : {0U, 1U, 2U}) {
        SCOPED_TRACE(every);
        const auto m = Make(stream, PointBudget{PointBudget{}.bytes, every});
        ASSERT_NE(m->animation, nullptr) << m->refusal;
        ASSERT_EQ(m->animation->Frames(), frames.size());
        for (const std::size_t k : order) {
            ASSERT_TRUE(m->animation->Show(k));
            Bytes want;
            for (const auto& row : frames[k]) {
                for (const Px& p : row) want.insert(want.end(), p.begin(), p.end());
            }
            EXPECT_EQ(Screen(*m->animation), want) << "frame " << k;
        }
    }
}

// The rows and columns a store says any image has drawn.
std::vector<std::uint32_t> Drawn(const Animation& a) {
    const PictureStore s = a.Store();
    return {s.drawnTop, s.drawnEnd, s.drawnLeft, s.drawnRight};
}

// Long animations of the boxes (every disposal, transparency) and of whole textured frames:
// each frame reached from the points of the default budget, a point before every frame, and a
// budget so small that the points thin out, equals the frame composed from the start, and so
// do the rows and columns it says were drawn (the view as large as the terminal allows reads
// those alone).
TEST(Animation, PointsThinOutWithinTheirBudgetAndStayExact) {
    const Bytes streams[] = {made::Boxes(120, 80, 70, 30), made::Textured(40, 30, 24)};
    for (const Bytes& stream : streams) {
        const auto start = Make(stream, PointBudget{0, 0});
        ASSERT_NE(start->animation, nullptr);
        Animation& reference = *start->animation;
        const std::size_t n = reference.Frames();
        std::vector<Bytes> frames;
        std::vector<std::vector<std::uint32_t>> drawn;
        for (std::size_t k = 0; k < n; ++k) {
            ASSERT_TRUE(reference.Show(k));
            frames.push_back(Screen(reference));
            drawn.push_back(Drawn(reference));
        }
        EXPECT_EQ(reference.Points(), 1U);
        const std::uint64_t screen = std::uint64_t{reference.Store().width} * reference.Store().height * 4;
        const struct {
            PointBudget budget;
            std::uint64_t interval;  // what the points come to
        } budgets[] = {{PointBudget{}, 8}, {PointBudget{PointBudget{}.bytes, 1}, 1}, {PointBudget{100000, 1}, 0}};
        for (const auto& b : budgets) {
            const auto m = Make(stream, b.budget);
            ASSERT_NE(m->animation, nullptr);
            Animation& a = *m->animation;
            EXPECT_LE(a.PointBytes(), b.budget.bytes + screen);
            if (b.interval != 0) {
                EXPECT_EQ(a.Interval(), b.interval);
            } else {
                EXPECT_GT(a.Interval(), 1U);  // thinned
            }
            EXPECT_GT(a.Points(), 1U);
            for (std::size_t i = 0; i < 2 * n; ++i) {
                const std::size_t k = i < n ? (i * 37) % n : 2 * n - 1 - i;  // jumps, then steps back
                ASSERT_TRUE(a.Show(k));
                EXPECT_TRUE(Screen(a) == frames[k]) << "frame " << k << " after " << a.Points() << " points";
                EXPECT_EQ(Drawn(a), drawn[k]) << "frame " << k;
            }
        }
    }
}

// The loop extensions, as browsers count them: a count of n plays n + 1 times, 0 for ever,
// none once.
TEST(Animation, TheLoopCountComesFromTheFirstLoopExtension) {
    auto loop = [](const char* name, Bytes blocks) {
        Bytes out = {0x21, 0xFF, 11};
        out.insert(out.end(), name, name + 11);
        return out + blocks + Bytes{0};
    };
    const Bytes frame = Bytes{','} + ImageBlock(0, 0, 1, 1, 0, {}, 2, SubBlocks(PackCodes({{4, 3}, {1, 3}, {5, 3}})));
    const struct {
        const char* what;
        Bytes before, after;
        bool present;
        std::uint16_t count;
        std::uint32_t plays;
    } cases[] = {
        {"no extension", {}, {}, false, 0, 1},
        {"for ever", loop("NETSCAPE2.0", {3, 1, 0, 0}), {}, true, 0, 0},
        {"count 5", loop("NETSCAPE2.0", {3, 1, 5, 0}), {}, true, 5, 6},
        {"count 258", loop("ANIMEXTS1.0", {3, 1, 2, 1}), {}, true, 258, 259},
        {"a buffer size first", loop("NETSCAPE2.0", {5, 2, 0, 16, 0, 0, 3, 1, 4, 0}), {}, true, 4, 5},
        {"short loop extension", loop("NETSCAPE2.0", {2, 1, 4}), {}, false, 0, 1},
        {"another application", loop("XMP DataXMP", {3, 1, 4, 0}), {}, false, 0, 1},
        {"the first of two", loop("NETSCAPE2.0", {3, 1, 3, 0}) + loop("NETSCAPE2.0", {3, 1, 7, 0}), {}, true, 3, 4},
        {"after the frames", {}, loop("NETSCAPE2.0", {3, 1, 1, 0}), true, 1, 2},
    };
    for (const auto& c : cases) {
        const auto m = Make(FourColours() + c.before + frame + frame + c.after + Bytes{';'});
        ASSERT_NE(m->animation, nullptr) << c.what;
        EXPECT_EQ(m->animation->Frames(), 2U) << c.what;
        EXPECT_EQ(m->animation->Loop().present, c.present) << c.what;
        EXPECT_EQ(m->animation->Loop().count, c.count) << c.what;
        EXPECT_EQ(m->animation->Plays(), c.plays) << c.what;
    }
}

}  // namespace
