// The pixel encoders on pictures small enough to work out by hand.
//
// Sixel bands and runs, kitty's chunks, the multiplexers' wrapping, base64, and the palettes.
#include "pixels/base64.h"
#include "pixels/kitty.h"
#include "pixels/palette.h"
#include "pixels/sixel.h"
#if QUIBRA_PIXELS_ITERM
#include "pixels/iterm.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// An RGBA picture held in memory. The buffer starts zeroed, so a pixel that no test sets has alpha
// 0 and counts as transparent; several tests rely on leaving pixels unset.
struct Pixels {
    std::int32_t width, height;
    std::vector<std::uint8_t> rgba;
    Pixels(std::int32_t w, std::int32_t h) : width(w), height(h), rgba(static_cast<std::size_t>(w * h) * 4, 0) {}
    // Coordinates are not checked, so x and y must lie inside the picture. In a picture 3 wide,
    // (2, 0) starts at byte 8. Alpha defaults to opaque, so transparency has to be asked for or
    // left from the zeroed buffer.
    void Set(std::int32_t x, std::int32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        std::uint8_t* p = &rgba[static_cast<std::size_t>(y * width + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
    // The view points into rgba and copies nothing, so the Pixels must outlive it. Its last field
    // is the stride in bytes, four to a pixel.
    PixelView View() const { return PixelView{rgba.data(), width, height, static_cast<std::size_t>(width) * 4}; }
};

// Runs the encoder's two steps, colours to registers and then registers to text, without a
// SixelCanvas. The result therefore starts at the sixel sequence itself, with no cursor move in
// front.
std::string Sixel(const Pixels& pixels, SixelSettings settings = {}) {
    IndexedView indexed;
    IndexForSixel(pixels.View(), settings, indexed);
    std::string out;
    AppendSixel(indexed, out);
    return out;
}

TEST(Sixel, TwoByTwoWithATransparentPixel) {
    // red | blue
    // red | transparent
    Pixels p(2, 2);
    p.Set(0, 0, 255, 0, 0);
    p.Set(1, 0, 0, 0, 255);
    p.Set(0, 1, 255, 0, 0);
    // Register 0 is red and 1 blue (in percent); the band's red row is column 0's top two sixels
    // (bits 0 and 1: 63 + 3 = 'B'), then back to the start ($) for blue, one empty sixel and the
    // top one alone (63 + 1 = '@'); the transparent pixel is in no colour's row.
    EXPECT_EQ(Sixel(p), "\x1bP0;1;0q\"1;1;2;2#0;2;100;0;0#1;2;0;0;100#0B$#1?@\x1b\\");
}

// Each case checks the whole output, but its table entry gives only the part after the register
// definitions; the loop builds the rest from the size and the registers the body names.
TEST(Sixel, RunsBandsAndColoursOnlyWhereUsed) {
    struct Case {
        const char* name;
        std::int32_t width, height;
        // A plain function pointer, which the lambdas convert to because they capture nothing. As
        // 0 stands for transparent, a case cannot ask for opaque black.
        std::uint8_t (*grey)(std::int32_t x, std::int32_t y);  // 0: transparent
        const char* body;
    };
    // One row sets only a sixel's top bit, 63 + 1 = '@', and six full rows give 63 + 63 = '~'. A
    // run of three stays written out because "!3@" is no shorter than "@@@". In the 13-row case
    // the middle band has no colour at all, so only its '-' remains, and the last band holds a
    // single row.
    const Case cases[] = {
        {"a run of ten", 10, 1, [](std::int32_t, std::int32_t) -> std::uint8_t { return 51; }, "#0!10@"},
        {"three are written out", 3, 1, [](std::int32_t, std::int32_t) -> std::uint8_t { return 51; }, "#0@@@"},
        {"two bands", 1, 7, [](std::int32_t, std::int32_t) -> std::uint8_t { return 51; }, "#0~-#0@"},
        {"each band its own colour", 1, 12,
         [](std::int32_t, std::int32_t y) -> std::uint8_t { return y < 6 ? 51 : 102; }, "#0~-#1~"},
        {"a gap before the run", 8, 1,
         [](std::int32_t x, std::int32_t) -> std::uint8_t { return x < 5 ? 0 : 51; }, "#0!5?@@@"},
        {"a transparent band", 1, 13,
         [](std::int32_t, std::int32_t y) -> std::uint8_t { return y < 6 || y == 12 ? 51 : 0; }, "#0~--#0@"},
    };
    for (const Case& c : cases) {
        Pixels p(c.width, c.height);
        for (std::int32_t y = 0; y < c.height; ++y)
            for (std::int32_t x = 0; x < c.width; ++x) {
                const std::uint8_t g = c.grey(x, y);
                // Skipping the call leaves the pixel at alpha 0, which is what makes the gaps and
                // the empty band.
                if (g != 0) p.Set(x, y, g, g, g);
            }
        std::string expected = "\x1bP0;1;0q\"1;1;" + std::to_string(c.width) + ";" + std::to_string(c.height);
        expected += "#0;2;20;20;20";                            // 51 is 20 %
        // The second register is expected only where the body uses it, since a picture of one grey
        // must not define a colour it lacks.
        if (std::string(c.body).find("#1") != std::string::npos) expected += "#1;2;40;40;40";  // 102 is 40 %
        expected += c.body;
        expected += "\x1b\\";
        EXPECT_EQ(Sixel(p), expected) << c.name;
    }
}

TEST(Sixel, OwnColoursUpToTheRegistersElseAPaletteAtSixelPrecision) {
    Pixels p(3, 1);
    p.Set(0, 0, 10, 20, 30);
    p.Set(1, 0, 200, 100, 50);
    p.Set(2, 0, 10, 20, 31);
    IndexedView indexed;
    // The limit is inclusive: three colours fit in three registers.
    EXPECT_TRUE(IndexOwnColours(p.View(), 3, indexed));
    ASSERT_EQ(indexed.palette.size(), 3u);
    // Registers follow the order in which colours are first met, row by row. Sorted by value, the
    // third pixel's colour would have come second.
    EXPECT_EQ(indexed.index, (std::vector<std::uint16_t>{0, 1, 2}));
    // Own colours are kept exactly, not rounded to percents: 200 would come back from sixel as
    // 199.
    EXPECT_EQ(indexed.palette[1].red, 200);
    // One register short, the function reports failure. The same IndexedView is then handed to
    // IndexForSixel, so that call has to replace whatever is in it.
    EXPECT_FALSE(IndexOwnColours(p.View(), 2, indexed));

    SixelSettings two;
    two.registers = 2;
    IndexForSixel(p.View(), two, indexed);
    ASSERT_EQ(indexed.palette.size(), 2u);
    // the two near-equal colours share an entry; every entry is a colour sixel can name
    EXPECT_EQ(indexed.index[0], indexed.index[2]);
    EXPECT_NE(indexed.index[0], indexed.index[1]);
    // An entry must survive the trip to percent and back. 199 does (78 %, then 198.9, so 199),
    // while 200 also becomes 78 % and returns as 199, so it may not appear in this palette.
    for (const PaletteColour& c : indexed.palette)
        for (std::uint8_t v : {c.red, c.green, c.blue}) EXPECT_EQ(v, SixelShown(SixelPercent(v)));
}

// Several byte values share a percent, as 254 and 255 do, so the two conversions are not exact
// inverses; only values that SixelShown can produce come back unchanged.
TEST(Sixel, PercentRoundsToTheNearestAndBack) {
    // v * 100 / 255 rounded: 0 -> 0, 1 -> 0, 2 -> 1, 128 -> 50, 254 -> 100, 255 -> 100
    EXPECT_EQ(SixelPercent(0), 0);
    EXPECT_EQ(SixelPercent(1), 0);
    EXPECT_EQ(SixelPercent(2), 1);
    EXPECT_EQ(SixelPercent(128), 50);
    EXPECT_EQ(SixelPercent(254), 100);
    EXPECT_EQ(SixelPercent(255), 100);
    // p * 255 / 100 rounded: 50 -> 127.5 -> 128, 1 -> 2.55 -> 3
    EXPECT_EQ(SixelShown(50), 128);
    EXPECT_EQ(SixelShown(1), 3);
    EXPECT_EQ(SixelShown(100), 255);
}

TEST(Sixel, CutToTheLargestAndCountedInWholeBands) {
    Pixels p(20, 20);
    for (std::int32_t y = 0; y < 20; ++y)
        for (std::int32_t x = 0; x < 20; ++x) p.Set(x, y, 255, 255, 255);
    SixelSettings small;
    // The 20 x 20 picture is cut to its top left 10 x 8, not scaled. Eight rows make one full band
    // and two rows of the next, hence '~' and then 63 + 3 = 'B'.
    small.largest = {10, 8};
    SixelCanvas canvas(CellSize{10, 20}, Passthrough::None, small);
    std::string out;
    // CellPlace is column then row, counted from 0, while the terminal's cursor move is row then
    // column, counted from 1: {4, 2} becomes "3;5H".
    canvas.Draw(p.View(), CellPlace{4, 2}, out);
    EXPECT_EQ(out, "\x1b[3;5H\x1bP0;1;0q\"1;1;10;8#0;2;100;100;100#0!10~-#0!10B\x1b\\");
    // 800 x 460 at 10 x 20: 80 columns, and 462 rows of whole bands reach into a 24th row; the
    // cursor goes to the row below
    SixelCanvas large(CellSize{10, 20}, Passthrough::None, SixelSettings{});
    // 456 is exactly 76 bands of six, so nothing is rounded up, and 456 / 20 = 22.8 gives 23 rows.
    // Four pixels more need a 77th band, which ends at 462 and so touches row 24.
    const CellSpan span = large.Cells(800, 456);
    EXPECT_EQ(span.columns, 80);
    EXPECT_EQ(span.rows, 23);
    EXPECT_EQ(span.rows_below, 1);
    EXPECT_EQ(large.Cells(800, 460).rows, 24);
    EXPECT_EQ(large.Cells(1600, 940).columns, 100);  // cut to 1000
    // the cells drawn are blanked row by row
    out.clear();
    // The canvas remembers where it drew and how much it covered. The cut picture, 10 wide and 12
    // high in whole bands, fills one cell, so one character is erased.
    canvas.Clear(out);
    EXPECT_EQ(out, "\x1b[3;5H\x1b[1X");
}

TEST(Sixel, NothingFromThePictureButSixelData) {
    // whatever the pixels, the body holds only registers, runs, sixels and band marks
    std::mt19937 random(5);
    // 31 rows are five whole bands and one row over, so the last, partly filled band is tested
    // too. The order in which the random() arguments are evaluated is unspecified, so the picture
    // may differ between compilers; the checks hold for any picture.
    Pixels p(97, 31);
    for (std::int32_t y = 0; y < p.height; ++y)
        for (std::int32_t x = 0; x < p.width; ++x)
            p.Set(x, y, static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                  static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : 255));
    const std::string out = Sixel(p);
    ASSERT_EQ(out.substr(0, 8), "\x1bP0;1;0q");
    ASSERT_EQ(out.substr(out.size() - 2), "\x1b\\");
    // Drops the 8 bytes of the opening and the 2 of the terminator, so an escape character found
    // in what remains would fail the check.
    for (char c : out.substr(8, out.size() - 10)) {
        const bool allowed = (c >= '0' && c <= '9') || c == ';' || c == '#' || c == '!' || c == '"' || c == '$' ||
                             c == '-' || (c >= '?' && c <= '~');
        ASSERT_TRUE(allowed) << static_cast<int>(c);
    }
}

TEST(Sixel, EdgesOfItsInput) {
    // register cap: no fewer than 1 register, no more than 1024
    Pixels p(40, 40);
    // Red follows x and green follows y, so all 1600 pixels differ in colour. That is more than
    // 1024, so the upper cap is really reached.
    for (std::int32_t y = 0; y < 40; ++y)
        for (std::int32_t x = 0; x < 40; ++x)
            p.Set(x, y, static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 6),
                  static_cast<std::uint8_t>((x * 40 + y * 8) % 256));
    IndexedView indexed;
    SixelSettings none;
    none.registers = 0;
    IndexForSixel(p.View(), none, indexed);
    EXPECT_EQ(indexed.palette.size(), 1u);
    SixelSettings many;
    many.registers = 5000;
    IndexForSixel(p.View(), many, indexed);
    EXPECT_EQ(indexed.palette.size(), 1024u);
    // partial alpha: sixel draws a pixel of alpha 1 with its own colour
    Pixels faint(1, 1);
    faint.Set(0, 0, 255, 255, 255, 1);
    EXPECT_EQ(Sixel(faint), "\x1bP0;1;0q\"1;1;1;1#0;2;100;100;100#0@\x1b\\");
    // empty view: nothing is written, and nothing is left to clear
    SixelCanvas canvas(CellSize{10, 20}, Passthrough::None, SixelSettings{});
    std::string out;
    // Width 0 with a valid buffer and stride: the size alone must stop the drawing.
    canvas.Draw(PixelView{p.rgba.data(), 0, 40, 160}, CellPlace{0, 0}, out);
    canvas.Clear(out);
    EXPECT_EQ(out, "");
}

TEST(Palette, RefinementNeverAddsErrorAndDiffusionKeepsTheMean) {
    std::mt19937 random(11);
    Pixels p(64, 48);
    for (std::int32_t y = 0; y < p.height; ++y)
        for (std::int32_t x = 0; x < p.width; ++x)
            p.Set(x, y, static_cast<std::uint8_t>(x * 4 + random() % 8), static_cast<std::uint8_t>(y * 5),
                  static_cast<std::uint8_t>(random() % 256));
    // The sum of squared red, green and blue distances between each pixel and its palette entry.
    // Diffusion is off here, because it moves errors between neighbours and would blur the
    // comparison.
    auto error = [&](const std::vector<PaletteColour>& palette) {
        IndexedView indexed;
        MapToPalette(p.View(), palette, false, indexed);
        double sum = 0;
        for (std::size_t i = 0; i < indexed.index.size(); ++i) {
            const PaletteColour& c = palette[indexed.index[i]];
            const std::uint8_t* q = &p.rgba[i * 4];
            sum += std::pow(c.red - q[0], 2) + std::pow(c.green - q[1], 2) + std::pow(c.blue - q[2], 2);
        }
        return sum;
    };
    const auto cut = MakePalette(p.View(), 16, PaletteMethod::MedianCut);
    const auto refined = MakePalette(p.View(), 16, PaletteMethod::MedianCutRefined);
    ASSERT_EQ(cut.size(), 16u);
    ASSERT_EQ(refined.size(), 16u);
    // Not strictly less, since refinement may find nothing to improve.
    EXPECT_LE(error(refined), error(cut));

    // a flat grey between black and white: nearest gives one of them everywhere, diffusion a
    // mixture whose mean is the grey
    Pixels grey(40, 40);
    for (std::int32_t y = 0; y < 40; ++y)
        for (std::int32_t x = 0; x < 40; ++x) grey.Set(x, y, 100, 100, 100);
    const std::vector<PaletteColour> two{{0, 0, 0}, {255, 255, 255}};
    IndexedView nearest, diffused;
    MapToPalette(grey.View(), two, false, nearest);
    MapToPalette(grey.View(), two, true, diffused);
    double white_nearest = 0, white_diffused = 0;
    for (std::size_t i = 0; i < nearest.index.size(); ++i) {
        // Index 1 is white, so adding up the indices counts the white pixels.
        white_nearest += nearest.index[i];
        white_diffused += diffused.index[i];
    }
    EXPECT_EQ(white_nearest, 0);
    // A mean of 100 needs about 627 of the 1600 pixels white (100 / 255 of them); the tolerance of
    // 2 allows roughly 615 to 640.
    EXPECT_NEAR(white_diffused / 1600 * 255, 100, 2);
}

TEST(Kitty, ChunksOfAtMost4096AndTheFirstSaysItAll) {
    // noise compresses badly: 64 x 64 RGB is some 16 KiB, so a few chunks
    std::mt19937 random(3);
    Pixels p(64, 64);
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x)
            p.Set(x, y, static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                  static_cast<std::uint8_t>(random()));
    std::string out;
    AppendKittySend(p.View(), 9, Passthrough::None, out);
    std::vector<std::string> chunks;
    // Cuts the output at each terminator and leaves the terminator out of the chunk. This works
    // because base64 contains no escape character.
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find("\x1b\\", at);
        ASSERT_NE(end, std::string::npos);
        chunks.push_back(out.substr(at, end - at));
        at = end + 2;
    }
    // Only a lower bound, because the exact number depends on how the compressor stores the noise.
    ASSERT_GE(chunks.size(), 4u);
    const std::string first = "\x1b_Ga=t,f=24,s=64,v=64,o=z,i=9,q=2,m=1;";
    EXPECT_EQ(chunks[0].substr(0, first.size()), first);
    EXPECT_EQ(chunks[0].size() - first.size(), 4096u);
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        // m=1 announces another chunk and m=0 ends the picture. Later chunks repeat only q and m;
        // size, format and id stand in the first.
        const std::string head = i + 1 < chunks.size() ? "\x1b_Gq=2,m=1;" : "\x1b_Gq=2,m=0;";
        EXPECT_EQ(chunks[i].substr(0, head.size()), head) << i;
        const std::size_t payload = chunks[i].size() - head.size();
        if (i + 1 < chunks.size()) EXPECT_EQ(payload, 4096u) << i;
        else EXPECT_LE(payload, 4096u);
        // Whole groups of four, so no base64 group is split between chunks.
        EXPECT_EQ(payload % 4, 0u);
    }
}

TEST(Kitty, ATransparentPixelSendsAlphaAndPlacementsReplaceEachOther) {
    Pixels p(2, 1);
    // The second pixel stays transparent, which is why the format is 32 (RGBA) and not 24.
    p.Set(0, 0, 1, 2, 3);
    std::string out;
    AppendKittySend(p.View(), 1, Passthrough::None, out);
    const std::string head = "\x1b_Ga=t,f=32,s=2,v=1,o=z,i=1,q=2,m=0;";
    EXPECT_EQ(out.substr(0, head.size()), head);

    KittyCanvas canvas(CellSize{10, 20}, Passthrough::None, KittySettings{40, {100, 100}});
    std::string sent;
    const std::uint32_t id = canvas.Send(p.View(), sent);
    EXPECT_EQ(id, 40u);
    std::string shown;
    // The rectangle selects source pixels (x, y, w, h), and the span gives the cells to fill (c,
    // r).
    canvas.Show(id, PixelRect{1, 0, 1, 1}, CellPlace{2, 3}, CellSpan{5, 4, 0}, shown);
    EXPECT_EQ(shown, "\x1b[4;3H\x1b_Ga=p,i=40,p=1,C=1,q=2,x=1,y=0,w=1,h=1,c=5,r=4\x1b\\");
    // a picture drawn replaces the one shown (whose placement goes, its picture kept)
    std::string drawn;
    canvas.Draw(p.View(), CellPlace{0, 0}, drawn);
    // The new placement comes before the old one's removal, so there is no moment with nothing
    // shown. Lower-case d=i removes a placement and keeps the picture's data; upper-case d=I, used
    // when clearing, frees the data too.
    const std::string place = "\x1b[1;1H\x1b_Ga=p,i=41,p=1,C=1,q=2\x1b\\\x1b_Ga=d,d=i,i=40,p=1,q=2\x1b\\";
    EXPECT_EQ(drawn.substr(0, 16), "\x1b_Ga=t,f=32,s=2,");
    EXPECT_EQ(drawn.substr(drawn.size() - place.size()), place);
    // clearing forgets the drawn picture; the way out forgets the one kept
    std::string cleared;
    canvas.Clear(cleared);
    EXPECT_EQ(cleared, "\x1b_Ga=d,d=I,i=41,q=2\x1b\\");
    std::string out_of_it;
    canvas.ForgetAll(out_of_it);
    EXPECT_EQ(out_of_it, "\x1b_Ga=d,d=I,i=40,q=2\x1b\\");
    EXPECT_EQ(canvas.Cells(25, 41).columns, 3);
    EXPECT_EQ(canvas.Cells(25, 41).rows, 3);
    // No row below is needed, unlike sixel: C=1 tells the terminal not to move the cursor after
    // placing.
    EXPECT_EQ(canvas.Cells(25, 41).rows_below, 0);
}

TEST(Kitty, PicturesShownBesideEachOtherStayWhenAnotherIsShown) {
    Pixels p(2, 1);
    p.Set(0, 0, 1, 2, 3);
    KittyCanvas canvas(CellSize{10, 20}, Passthrough::None, KittySettings{7, {100, 100}});
    std::string sent;
    // The declarators are evaluated in order, so a is 7 and b is 8. Sending the same pixels twice
    // still gives two ids.
    const std::uint32_t a = canvas.Send(p.View(), sent), b = canvas.Send(p.View(), sent);
    std::string shown;
    canvas.ShowBeside(a, CellPlace{0, 0}, shown);
    canvas.ShowBeside(b, CellPlace{40, 11}, shown);
    // Pictures beside each other use placement p=2, while Show uses p=1, so replacing one kind
    // leaves the other alone.
    EXPECT_EQ(shown, "\x1b[1;1H\x1b_Ga=p,i=7,p=2,C=1,q=2\x1b\\\x1b[12;41H\x1b_Ga=p,i=8,p=2,C=1,q=2\x1b\\");
    // the view's own showing (p=1) takes neither away; taking one away keeps its picture
    std::string more;
    canvas.Show(a, PixelRect{0, 0, 2, 1}, CellPlace{0, 0}, CellSpan{1, 1, 0}, more);
    EXPECT_EQ(more.find("a=d"), std::string::npos);
    std::string away;
    canvas.Unplace(b, away);
    EXPECT_EQ(away, "\x1b_Ga=d,d=i,i=8,p=2,q=2\x1b\\");
    EXPECT_EQ(canvas.Sent().size(), 2u);
}

TEST(Kitty, EdgesOfItsInput) {
    Pixels p(1, 1);
    p.Set(0, 0, 9, 9, 9, 128);
    // partial alpha: the alpha goes as it is
    std::string out;
    AppendKittySend(p.View(), 1, Passthrough::None, out);
    EXPECT_NE(out.find("f=32"), std::string::npos);
    // id wrap: after the last id comes 1, never 0
    KittyCanvas canvas(CellSize{10, 20}, Passthrough::None, KittySettings{0xFFFFFFFFu, {100, 100}});
    EXPECT_EQ(canvas.Send(p.View(), out), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Send(p.View(), out), 1u);
    // empty view: nothing is written
    out.clear();
    canvas.Draw(PixelView{p.rgba.data(), 1, 0, 4}, CellPlace{0, 0}, out);
    canvas.Clear(out);
    EXPECT_EQ(out, "");
}

#if QUIBRA_PIXELS_ITERM
// 25 x 41 pixels cover 3 x 3 cells, partly filled ones included. Clearing moves the cursor for
// every row, because erasing characters does not advance it.
TEST(Iterm, SizedInPixelsAndClearedByItsCells) {
    Pixels p(25, 41);
    ItermCanvas canvas(CellSize{10, 20}, Passthrough::None);
    std::string out;
    canvas.Draw(p.View(), CellPlace{1, 2}, out);
    const std::string head = "\x1b[3;2H\x1b]1337;File=inline=1;width=25px;height=41px;preserveAspectRatio=0:";
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(out.back(), '\a');
    const CellSpan span = canvas.Cells(25, 41);
    EXPECT_EQ(span.columns, 3);
    EXPECT_EQ(span.rows, 3);
    EXPECT_EQ(span.rows_below, 1);
    out.clear();
    canvas.Clear(out);
    EXPECT_EQ(out, "\x1b[3;2H\x1b[3X\x1b[4;2H\x1b[3X\x1b[5;2H\x1b[3X");
}
#endif

// Both wrappers end at ESC \, so the inner sequence's own terminator must not reach them intact.
// For tmux each inner ESC is doubled; for screen the ESC and the backslash travel in separate
// chunks.
TEST(Passthrough, TmuxDoublesEveryEscapeAndScreenSplitsBeforeTheEnd) {
    std::string out;
    AppendThrough(Passthrough::Tmux, "\x1bPq#0~\x1b\\", out);
    EXPECT_EQ(out, "\x1bPtmux;\x1b\x1bPq#0~\x1b\x1b\\\x1b\\");
    out.clear();
    AppendThrough(Passthrough::Screen, "\x1bPq#0~\x1b\\", out);
    // the sequence's own ESC \ is split by the end of a chunk
    EXPECT_EQ(out, "\x1bP\x1bPq#0~\x1b\x1b\\\x1bP\\\x1b\\");
    out.clear();
    // 3 + 1100 + 2 = 1105 bytes. After two chunks of 512, 81 are left: 79 letters and the ESC in
    // one chunk, the backslash in the last.
    const std::string long_one = "\x1b_G" + std::string(1100, 'A') + "\x1b\\";
    AppendThrough(Passthrough::Screen, long_one, out);
    // 512 + 512 + the rest (80 bytes to the ESC, then the backslash alone)
    const std::string expected = "\x1bP" + long_one.substr(0, 512) + "\x1b\\" + "\x1bP" + long_one.substr(512, 512) +
                                 "\x1b\\" + "\x1bP" + long_one.substr(1024, 80) + "\x1b\\" + "\x1bP\\\x1b\\";
    EXPECT_EQ(out, expected);
}

// The lengths 0 to 6 cover every remainder by three: one byte left over gives two characters and
// "==", two give three and "=", and none gives no padding.
TEST(Base64, TheStandardVectors) {
    const char* cases[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (auto& c : cases) {
        std::string out;
        AppendBase64(reinterpret_cast<const std::uint8_t*>(c[0]), std::strlen(c[0]), out);
        EXPECT_EQ(out, c[1]) << c[0];
    }
}

}  // namespace
