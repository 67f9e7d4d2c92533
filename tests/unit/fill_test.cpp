// Unit tests of --fill and --symbols: area means worked by hand, the shape of each character,
// the zoom and pan arithmetic with the status line, and focus as one levels map.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "viewer/fill_pass.h"
#include "viewer/geometry.h"
#include "viewer/glyphs.h"
#include "viewer/sources.h"
#include "viewer/symbols.h"
#include "viewer/viewer.h"

namespace {

// A picture of colours, rows of width pixels.
struct Pixels {
    std::uint32_t width, height;
    std::vector<ScreenPixel> pixels;

    Pixels(std::uint32_t w, std::uint32_t h) : width(w), height(h), pixels(std::size_t{w} * h, ScreenPixel{0, 0, 0, 1}) {}
    void Grey(std::uint32_t x, std::uint32_t y, std::uint8_t v) { pixels[y * width + x] = ScreenPixel{v, v, v, 1}; }
    void Clear(std::uint32_t x, std::uint32_t y) { pixels[y * width + x] = ScreenPixel{0, 0, 0, 0}; }
    PictureStore Store() const {
        PictureStore s;
        s.layout = Layout::Colours;
        s.width = width;
        s.height = height;
        s.pixels = reinterpret_cast<const std::uint8_t*>(pixels.data());
        return s;
    }
};

// The characters of the first view of the picture at gx by gy, in the set, over the terminal's
// background where it is known.
FillLooks Looks(const Pixels& p, std::int16_t gx, std::int16_t gy, Symbols set = Symbols::None,
                std::optional<Colour> background = std::nullopt) {
    ViewState vs;
    vs.gx = gx;
    vs.gy = gy;
    const PictureStore store = p.Store();
    FillView{}.FirstView(vs, store);
    ScreenPicture picture(store);
    render::MakeLooks(vs, picture, store, set, background);
    return vs.looks;
}

std::string Glyph(const Look& l) { return l.glyph; }

TEST(FillMeans, ThreeByThreeAsTwoCharactersCountsPixelsByThePartInside) {
    // rows (0, 90, 180), (30, 120, 210), (60, 150, 240): at 2 x 1 the scale is 2/3, so each
    // character is 1.5 pixels wide and 3 tall; the columns sum to 90, 360 and 630, and the
    // means are (90 + 360 / 2) / 4.5 = 60 and (360 / 2 + 630) / 4.5 = 180
    Pixels p(3, 3);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 3; ++x) p.Grey(x, y, static_cast<std::uint8_t>(90 * x + 30 * y));
    const FillLooks looks = Looks(p, 2, 1);
    ASSERT_EQ(looks.columns, 2);
    ASSERT_EQ(looks.lines, 1);
    EXPECT_EQ(looks.chars[0].all, (Colour{60, 60, 60}));
    EXPECT_EQ(looks.chars[1].all, (Colour{180, 180, 180}));
    EXPECT_FLOAT_EQ(looks.chars[0].z, 60);
    EXPECT_FLOAT_EQ(looks.chars[1].z, 180);
}

TEST(FillMeans, TwoByTwoEnlargedEachPixelCoversWholeCharacters) {
    // at 8 x 4 the scale is 4: a pixel is 4 characters wide and 2 lines tall
    Pixels p(2, 2);
    p.Grey(0, 0, 10);
    p.Grey(1, 0, 20);
    p.Grey(0, 1, 30);
    p.Grey(1, 1, 40);
    const FillLooks looks = Looks(p, 8, 4);
    ASSERT_EQ(looks.columns, 8);
    ASSERT_EQ(looks.lines, 4);
    for (int j = 0; j < 4; ++j) {
        for (int c = 0; c < 8; ++c) {
            const std::uint8_t want = static_cast<std::uint8_t>(10 + 10 * (c / 4) + 20 * (j / 2));
            EXPECT_EQ(looks.chars[j * 8 + c].colour.colour, (Colour{want, want, want})) << c << "," << j;
            EXPECT_FALSE(looks.chars[j * 8 + c].colour.transparent);
        }
    }
}

TEST(FillMeans, TransparentWhenMoreThanHalfOfTheAreaIs) {
    // a 2 x 4 picture as one character (scale 1/2): 8 pixels of area, grey 40 where opaque
    struct Case {
        int transparent;  // pixels cleared, from the top-left corner row by row
        bool shown;
    };
    for (const Case c : {Case{2, true}, Case{4, true}, Case{5, false}, Case{8, false}}) {
        Pixels p(2, 4);
        for (std::uint32_t i = 0; i < 8; ++i) p.Grey(i % 2, i / 2, 40);
        for (int i = 0; i < c.transparent; ++i) p.Clear(i % 2, i / 2);
        const FillLooks looks = Looks(p, 1, 1);
        ASSERT_EQ(looks.columns * looks.lines, 1);
        const FillChar& f = looks.chars[0];
        EXPECT_EQ(f.colour.transparent, !c.shown) << c.transparent << " transparent";
        // the opaque part's mean where shown; black counts for the transparent part in brightness
        if (c.shown) {
            EXPECT_EQ(f.colour.colour, (Colour{40, 40, 40})) << c.transparent;
        }
        EXPECT_NEAR(f.z, 40.0 * (8 - c.transparent) / 8, 1e-3) << c.transparent;
    }
}

TEST(FillMeans, CountsBeforeTheyOverflow) {
    // 300 x 600 of white as one character: a sample row of 600 whole rows, whose counts of 255
    // would pass 16 bits after 257 of them
    Pixels p(300, 600);
    for (std::uint32_t y = 0; y < 600; ++y)
        for (std::uint32_t x = 0; x < 300; ++x) p.Grey(x, y, 255);
    for (Symbols set : {Symbols::None, Symbols::Half}) {
        const FillLooks looks = Looks(p, 1, 1, set);
        ASSERT_EQ(looks.columns * looks.lines, 1);
        EXPECT_EQ(looks.chars[0].all, (Colour{255, 255, 255})) << int(set);
        EXPECT_FLOAT_EQ(looks.chars[0].z, 255) << int(set);
    }
}

TEST(FillMeans, SubSamplesPastThePictureAreTransparent) {
    // 3 x 1 at 2 x 1 (scale 2/3): one line, each character 1.5 wide by 3 tall over a picture
    // 1 tall, so two thirds of each character lie past the picture
    Pixels p(3, 1);
    const FillLooks looks = Looks(p, 2, 1);
    ASSERT_EQ(looks.lines, 1);
    EXPECT_TRUE(looks.chars[0].colour.transparent);
}

TEST(FillMeans, OverTheTerminalsBackgroundAnEdgeIsTheMeanOfBoth) {
    // the 2 x 4 picture of grey 40 as one character again, over a background of (200, 100, 0):
    // k pixels of 8 transparent give (40 (8 - k) + background k) / 8
    const Colour background{200, 100, 0};
    struct Case {
        int transparent;
        Colour shown;
    };
    // 2 -> (240 + 400, 240 + 200, 240) / 8 = (80, 55, 30)
    // 5 -> (120 + 1000, 120 + 500, 120) / 8 = (140, 77.5, 15): more than half transparent, yet shown
    // 7 -> (40 + 1400, 40 + 700, 40) / 8 = (180, 92.5, 5)
    for (const Case c : {Case{0, {40, 40, 40}}, Case{2, {80, 55, 30}}, Case{5, {140, 78, 15}}, Case{7, {180, 93, 5}}}) {
        Pixels p(2, 4);
        for (std::uint32_t i = 0; i < 8; ++i) p.Grey(i % 2, i / 2, 40);
        for (int i = 0; i < c.transparent; ++i) p.Clear(i % 2, i / 2);
        const FillLooks looks = Looks(p, 1, 1, Symbols::None, background);
        ASSERT_EQ(looks.columns * looks.lines, 1);
        EXPECT_FALSE(looks.chars[0].colour.transparent) << c.transparent;
        EXPECT_EQ(looks.chars[0].colour.colour, c.shown) << c.transparent;
        // brightness still counts the transparent part as black
        EXPECT_NEAR(looks.chars[0].z, 40.0 * (8 - c.transparent) / 8, 1e-3) << c.transparent;
    }
    // wholly transparent, the terminal's background still shows: no colour at all
    Pixels clear(2, 4);
    for (std::uint32_t i = 0; i < 8; ++i) clear.Clear(i % 2, i / 2);
    EXPECT_TRUE(Looks(clear, 1, 1, Symbols::None, background).chars[0].colour.transparent);
    // the part of a character past the picture is the background too: 3 x 1 of black at 2 x 1,
    // each character 1.5 by 3 pixels of which 1.5 are the picture's: (0 x 1.5 + c x 3) / 4.5
    Pixels strip(3, 1);
    const FillLooks edge = Looks(strip, 2, 1, Symbols::None, Colour{210, 90, 30});
    ASSERT_EQ(edge.columns, 2);
    EXPECT_FALSE(edge.chars[0].colour.transparent);
    EXPECT_EQ(edge.chars[0].colour.colour, (Colour{140, 60, 20}));
}

TEST(FillMeans, OverTheBackgroundHalvesAreBlendedOrLeftWhollyTransparent) {
    const Colour background{200, 100, 0};
    // 2 x 4 as one half-block character: each half 2 by 2 pixels; the upper left pixel cleared
    // makes the upper half (3 x 40 + 200, 3 x 40 + 100, 3 x 40) / 4 = (80, 55, 30) over the
    // lower's 40
    Pixels p(2, 4);
    for (std::uint32_t i = 0; i < 8; ++i) p.Grey(i % 2, i / 2, 40);
    p.Clear(0, 0);
    const Look blended = Looks(p, 1, 1, Symbols::Half, background).chars[0].look;
    EXPECT_EQ(Glyph(blended), "\u2580");
    EXPECT_EQ(blended.fg.colour, (Colour{80, 55, 30}));
    EXPECT_FALSE(blended.fg.transparent || blended.bg.transparent);
    EXPECT_EQ(blended.bg.colour, (Colour{40, 40, 40}));
    // the whole upper half cleared stays the terminal's: the lower half alone, U+2584
    p.Clear(1, 0);
    p.Clear(0, 1);
    p.Clear(1, 1);
    const Look alone = Looks(p, 1, 1, Symbols::Half, background).chars[0].look;
    EXPECT_EQ(Glyph(alone), "\u2584");
    EXPECT_EQ(alone.fg.colour, (Colour{40, 40, 40}));
    EXPECT_TRUE(alone.bg.transparent);
}

// Sub-samples of one colour each, row after row.
std::vector<SubSample> Samples(std::initializer_list<Colour> colours) {
    std::vector<SubSample> s;
    for (const Colour& c : colours) s.push_back(SubSample{float(c.red), float(c.green), float(c.blue), false});
    return s;
}

TEST(Symbols, QuadrantChoiceWorkedByHand) {
    const Colour red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255}, black{0, 0, 0};
    struct Case {
        const char* what;
        std::vector<SubSample> samples;  // upper left, upper right, lower left, lower right
        const char* glyph;
        Colour ink, rest;
    };
    const Case cases[] = {
        // no error for the upper half in red over blue, nor for the lower half in blue over red:
        // the tie goes to the upper half, listed first
        {"halves", Samples({red, red, blue, blue}), "\u2580", red, blue},
        // the upper-left quadrant and its complement tie; U+2598 comes first
        {"one corner", Samples({white, black, black, black}), "\u2598", white, black},
        // U+259A (upper left and lower right) in black over white ties with U+259E in white over
        // black, and is listed first
        {"diagonal", Samples({black, white, white, black}), "\u259a", black, white},
        // errors: the upper half 2 x 50^2 = 5000; the upper left alone 66.7^2 + 2 x 33.3^2 = 6667
        {"least error", Samples({{200, 0, 0}, {100, 0, 0}, black, black}), "\u2580", {150, 0, 0}, black},
    };
    for (const Case& c : cases) {
        const Look l = ChooseLook(Symbols::Quadrant, c.samples.data());
        EXPECT_EQ(Glyph(l), c.glyph) << c.what;
        EXPECT_EQ(l.fg.colour, c.ink) << c.what;
        EXPECT_EQ(l.bg.colour, c.rest) << c.what;
        EXPECT_FALSE(l.fg.transparent || l.bg.transparent) << c.what;
    }
    // one colour: the full block, first of every set
    const std::vector<SubSample> grey = Samples({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
    const Look full = ChooseLook(Symbols::Quadrant, grey.data());
    EXPECT_EQ(Glyph(full), "\u2588");
    EXPECT_EQ(full.fg.colour, (Colour{9, 9, 9}));
}

TEST(Symbols, TransparentSubSamplesAreLeftToTheBackground) {
    std::vector<SubSample> s = Samples({{0, 0, 0}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}});
    s[0].transparent = true;
    const Look l = ChooseLook(Symbols::Quadrant, s.data());
    EXPECT_EQ(Glyph(l), "\u259f");  // upper right and the lower half: the three opaque ones
    EXPECT_EQ(l.fg.colour, (Colour{100, 100, 100}));
    EXPECT_FALSE(l.fg.transparent);
    EXPECT_TRUE(l.bg.transparent);
    for (SubSample& x : s) x.transparent = true;
    const Look none = ChooseLook(Symbols::Quadrant, s.data());
    EXPECT_EQ(Glyph(none), " ");
    EXPECT_TRUE(none.fg.transparent && none.bg.transparent);
    // with half blocks, a transparent upper half leaves the lower half alone: U+2584
    std::vector<SubSample> half = Samples({{0, 0, 0}, {7, 8, 9}});
    half[0].transparent = true;
    const Look lower = ChooseLook(Symbols::Half, half.data());
    EXPECT_EQ(Glyph(lower), "\u2584");
    EXPECT_EQ(lower.fg.colour, (Colour{7, 8, 9}));
    EXPECT_TRUE(lower.bg.transparent);
}

TEST(Symbols, OverAKnownBackgroundTransparentSubSamplesTakeItsColour) {
    const Colour red{200, 0, 0}, blue{0, 0, 200};
    // upper left transparent over black: red, red and blue are left. Left to the terminal's
    // background it must stay out of the ink, so U+259F inks the three in their mean (133, 0, 67);
    // over black it counts as black, and black and blue (mean (0, 0, 100), error 2 x 100^2)
    // against the two reds beat blue against the rest (error 26667) and black against the rest
    // (53333): U+259A inks the upper left and lower right, and comes before its complement
    std::vector<SubSample> s = Samples({{0, 0, 0}, red, red, blue});
    s[0].transparent = true;
    EXPECT_EQ(Glyph(ChooseLook(Symbols::Quadrant, s.data())), "\u259f");
    const Look over = ChooseLookOver(Symbols::Quadrant, s.data(), Colour{0, 0, 0});
    EXPECT_EQ(Glyph(over), "\u259a");
    EXPECT_EQ(over.fg.colour, (Colour{0, 0, 100}));
    EXPECT_EQ(over.bg.colour, red);
    EXPECT_FALSE(over.fg.transparent || over.bg.transparent);
    // a part all transparent still leaves the terminal's background: the upper half transparent
    // ties the upper half (listed first) with the lower, and the ink cannot be the background,
    // so the lower half inks the opaque part and its rest is left
    std::vector<SubSample> half = Samples({{0, 0, 0}, {50, 60, 70}});
    half[0].transparent = true;
    const Look lower = ChooseLookOver(Symbols::Half, half.data(), Colour{9, 9, 9});
    EXPECT_EQ(Glyph(lower), "\u2584");
    EXPECT_EQ(lower.fg.colour, (Colour{50, 60, 70}));
    EXPECT_TRUE(lower.bg.transparent);
    // likewise the upper left quadrant alone (U+2598, first) gives way to its complement
    std::vector<SubSample> corner = Samples({{0, 0, 0}, {50, 60, 70}, {50, 60, 70}, {50, 60, 70}});
    corner[0].transparent = true;
    const Look three = ChooseLookOver(Symbols::Quadrant, corner.data(), Colour{9, 9, 9});
    EXPECT_EQ(Glyph(three), "\u259f");
    EXPECT_EQ(three.fg.colour, (Colour{50, 60, 70}));
    EXPECT_TRUE(three.bg.transparent);
    // all transparent is a blank
    for (SubSample& x : corner) x.transparent = true;
    const Look none = ChooseLookOver(Symbols::Quadrant, corner.data(), Colour{9, 9, 9});
    EXPECT_EQ(Glyph(none), " ");
    EXPECT_TRUE(none.fg.transparent && none.bg.transparent);
}

TEST(Symbols, SextantsAndEighths) {
    const Colour w{255, 255, 255}, k{0, 0, 0};
    // the left column of 2 x 3: the left half (mask 21) comes before the right one (42)
    const std::vector<SubSample> left = Samples({w, k, w, k, w, k});
    const Look half = ChooseLook(Symbols::Sextant, left.data());
    EXPECT_EQ(Glyph(half), "\u258c");
    EXPECT_EQ(half.fg.colour, w);
    // the top middle sextant alone: pattern 4 is U+1FB03
    const std::vector<SubSample> top = Samples({k, k, w, k, k, k});
    EXPECT_EQ(Glyph(ChooseLook(Symbols::Sextant, top.data())), "\U0001FB03");

    // 8 x 8: the lower three rows in one colour, the rest in another: the lower three eighths
    std::vector<SubSample> rows(64), columns(64);
    for (int i = 0; i < 64; ++i) {
        const bool low = i / 8 >= 5, leftTwo = i % 8 < 2;
        rows[i] = SubSample{low ? 200.0F : 10.0F, 0, 0, false};
        columns[i] = SubSample{0, leftTwo ? 90.0F : 30.0F, 0, false};
    }
    const Look lower = ChooseLook(Symbols::Block, rows.data());
    EXPECT_EQ(Glyph(lower), "\u2583");
    EXPECT_EQ(lower.fg.colour, (Colour{200, 0, 0}));
    EXPECT_EQ(lower.bg.colour, (Colour{10, 0, 0}));
    const Look leftQuarter = ChooseLook(Symbols::Block, columns.data());
    EXPECT_EQ(Glyph(leftQuarter), "\u258e");
    EXPECT_EQ(leftQuarter.fg.colour, (Colour{0, 90, 0}));
    EXPECT_EQ(leftQuarter.bg.colour, (Colour{0, 30, 0}));
}

TEST(Symbols, OneColourIsTheFullBlockWhateverTheScale) {
    // 40 x 30 of lime enlarged 1.47 times: sub-samples summed from parts of pixels are lime to
    // within the floats' last bits, and no shape may win over the full block by that alone
    Pixels p(40, 30);
    for (ScreenPixel& px : p.pixels) px = ScreenPixel{0, 255, 0, 1};
    for (Symbols set : {Symbols::Half, Symbols::Quadrant, Symbols::Block, Symbols::Sextant}) {
        const FillLooks looks = Looks(p, 79, 22, set);
        ASSERT_EQ(looks.columns, 59);  // 40 x 44 / 30 = 58.7
        for (int j = 0; j < looks.lines; ++j) {
            for (int c = 0; c + 1 < looks.columns; ++c) {  // the last column lies partly past the picture
                const Look& l = looks.chars[static_cast<std::size_t>(j * looks.columns + c)].look;
                ASSERT_EQ(Glyph(l), "\u2588") << int(set) << " at " << c << "," << j;
                ASSERT_EQ(l.fg.colour, (Colour{0, 255, 0}));
            }
        }
    }
}

// The code points of a set's glyphs, in the table's order.
std::vector<char32_t> CodesOf(std::uint8_t tag) {
    std::vector<char32_t> codes;
    for (const GlyphRow& g : Glyphs) {
        if ((g.sets & tag) != 0) codes.push_back(g.code);
    }
    return codes;
}

TEST(Glyphs, EverySetInItsOrder) {
    const std::vector<char32_t> half = {0x2588, 0x2580, 0x2584, 0x20};
    const std::vector<char32_t> quadrant = {0x2588, 0x2580, 0x2584, 0x2596, 0x2597, 0x2598, 0x2599,
                                            0x259A, 0x259B, 0x259C, 0x259D, 0x259E, 0x259F, 0x20};
    std::vector<char32_t> block(quadrant.begin(), quadrant.end() - 1);
    for (char32_t c : {0x2581, 0x2582, 0x2583, 0x2585, 0x2586, 0x2587, 0x2589, 0x258A, 0x258B, 0x258C, 0x258D, 0x258E,
                       0x258F, 0x20}) {
        block.push_back(c);
    }
    // the full block, then the sextants by the number their six sub-samples make (U+1FB00 for 1
    // on, the two halves in their places, 21 and 42), then the space
    std::vector<char32_t> sextant = {0x2588};
    for (char32_t n = 1, code = 0x1FB00; n < 63; ++n) sextant.push_back(n == 21 ? 0x258C : n == 42 ? 0x2590 : code++);
    sextant.push_back(0x20);
    EXPECT_EQ(CodesOf(InPlain), std::vector<char32_t>{0x2588});
    EXPECT_EQ(CodesOf(InHalf), half);
    EXPECT_EQ(CodesOf(InQuadrant), quadrant);
    EXPECT_EQ(CodesOf(InBlock), block);
    EXPECT_EQ(CodesOf(InSextant), sextant);
    EXPECT_EQ(sextant[62], 0x1FB3B);  // the last of the sextants, number 62
    const SymbolGrid grids[] = {GridOf(Symbols::Half), GridOf(Symbols::Quadrant), GridOf(Symbols::Block),
                                GridOf(Symbols::Sextant)};
    const int want[][2] = {{1, 2}, {2, 2}, {8, 8}, {2, 3}};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(grids[k].columns * 10 + grids[k].rows, want[k][0] * 10 + want[k][1]) << k;
}

std::string Utf8(char32_t c) {
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    if (c < 0x10000) {
        return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    }
    return {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

// A glyph's drawing over a grid of columns by rows: whether each sub-sample is inked, row after row.
std::vector<bool> InkOver(const char* ink, int columns, int rows) {
    std::vector<std::string> lines(1);
    for (const char* p = ink; *p != '\0'; ++p) {
        if (*p == ' ') {
            lines.emplace_back();
        } else {
            lines.back() += *p;
        }
    }
    std::vector<bool> inked;
    for (int r = 0; r < rows; ++r) {
        const std::string& line = lines[static_cast<std::size_t>(r * static_cast<int>(lines.size()) / rows)];
        for (int c = 0; c < columns; ++c) {
            inked.push_back(line[static_cast<std::size_t>(c * static_cast<int>(line.size()) / columns)] == '#');
        }
    }
    return inked;
}

// Whether a glyph inks the point (x, y) of a character of 8 by 24, from what its name says.
bool NamedInk(char32_t code, int x, int y) {
    const bool left = x < 4, top = y < 12;
    switch (code) {
        case 0x20: return false;
        case 0x2588: return true;
        case 0x2580: return top;
        case 0x2584: return !top;
        case 0x258C: return left;
        case 0x2590: return !left;
        case 0x2596: return left && !top;  // quadrant lower left, and so on
        case 0x2597: return !left && !top;
        case 0x2598: return left && top;
        case 0x2599: return !(!left && top);
        case 0x259A: return left == top;
        case 0x259B: return !(!left && !top);
        case 0x259C: return !(left && !top);
        case 0x259D: return !left && top;
        case 0x259E: return left != top;
        case 0x259F: return !(left && top);
        default: break;
    }
    if (code > 0x2580 && code < 0x2588) return y >= 24 - 3 * static_cast<int>(code - 0x2580);  // lower eighths
    if (code > 0x2588 && code < 0x2590) return x < static_cast<int>(0x2590 - code);           // left eighths
    // sextants: the number of their sub-samples, 1 on, passing over 21 and 42
    int number = static_cast<int>(code - 0x1FB00) + 1;
    if (number >= 21) ++number;
    if (number >= 42) ++number;
    return ((number >> ((y / 8) * 2 + x / 4)) & 1) != 0;
}

TEST(Glyphs, EachDrawingIsWhatItsNameSays) {
    for (const GlyphRow& g : Glyphs) {
        const std::vector<bool> drawn = InkOver(g.ink, 8, 24);
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 8; ++x) {
                ASSERT_EQ(drawn[static_cast<std::size_t>(y * 8 + x)], NamedInk(g.code, x, y))
                    << Utf8(g.code) << " at " << x << "," << y;
            }
        }
    }
}

TEST(Glyphs, EachShapeDrawnInTwoColoursIsChosen) {
    // every glyph of a set, its drawing painted in two colours, is the choice: it or its
    // complement, whichever the set lists first (no error for either)
    const Colour ink{200, 40, 10}, rest{10, 60, 220};
    for (const ShapeSet& set : ShapeSets) {
        if (set.set == Symbols::None) continue;
        std::vector<std::vector<bool>> shapes;
        std::vector<char32_t> codes;
        for (const GlyphRow& g : Glyphs) {
            if ((g.sets & set.tag) == 0) continue;
            shapes.push_back(InkOver(g.ink, set.columns, set.rows));
            codes.push_back(g.code);
        }
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            std::vector<SubSample> samples;
            for (bool inked : shapes[k]) samples.push_back(Samples({inked ? ink : rest})[0]);
            std::vector<bool> complement = shapes[k];
            complement.flip();
            std::size_t first = 0;
            while (shapes[first] != shapes[k] && shapes[first] != complement) ++first;
            const Look l = ChooseLook(set.set, samples.data());
            const std::string what = Utf8(codes[k]) + " in set " + std::to_string(int(set.tag));
            ASSERT_EQ(Glyph(l), Utf8(codes[first])) << what;
            // the glyph chosen inks the sub-samples in ink, or (its complement) those in the rest
            const bool same = shapes[first] == shapes[k];
            EXPECT_EQ(l.fg.colour, same ? ink : rest) << what;
            if (first != 0) {  // the full block has no rest
                EXPECT_EQ(l.bg.colour, same ? rest : ink) << what;
            }
        }
    }
}

// The view of a 640 x 480 picture at 79 x 22, as the pseudo-terminal test has it.
class FillZoom : public testing::Test {
protected:
    FillView view;
    ViewState vs;
    PictureStore store;
    void SetUp() override {
        store.layout = Layout::Colours;
        store.width = 640;
        store.height = 480;
        vs.gx = 79;
        vs.gy = 22;
        view.FirstView(vs, store);
    }
    std::string Status() { return view.Status(vs, store); }
};

TEST_F(FillZoom, FirstViewIsTheLargestScaleThatFits) {
    // 79 / 640 = 0.1234 across, 2 x 22 / 480 = 0.0917 down: the height limits
    EXPECT_EQ(vs.view, ViewMode::Fill);
    EXPECT_DOUBLE_EQ(vs.fill.scale, 44.0 / 480);
    EXPECT_EQ(Status(), "zoom 100%, x 0-640 y 0-480 of 640 x 480 - h lists the keys, q leaves");
    // a 30 x 20 icon is enlarged: 79 / 30 = 2.63, 44 / 20 = 2.2
    PictureStore icon = store;
    icon.width = 30;
    icon.height = 20;
    ViewState small = vs;
    view.FirstView(small, icon);
    EXPECT_DOUBLE_EQ(small.fill.scale, 2.2);
    Pixels p(30, 20);
    const FillLooks looks = Looks(p, 79, 22);
    EXPECT_EQ(looks.columns, 66);  // 30 x 2.2
    EXPECT_EQ(looks.lines, 22);
}

TEST_F(FillZoom, ZoomAndPanAboutTheCentreStoppingAtTheEdges) {
    // zoomed once the view is 79 / 0.1375 = 574.5 by 320 pixels about (320, 240)
    ASSERT_TRUE(view.ZoomIn(vs, store));
    EXPECT_NEAR(vs.fill.x0, 320 - 574.5454 / 2, 1e-3);
    EXPECT_NEAR(vs.fill.y0, 80, 1e-9);
    EXPECT_EQ(Status(), "zoom 150%, x 33-607 y 80-400 of 640 x 480 - h lists the keys, q leaves");
    ASSERT_TRUE(view.Pan(vs, store, 0, 1));  // a sixth of 320
    EXPECT_NEAR(vs.fill.y0, 80 + 320.0 / 6, 1e-9);
    ASSERT_TRUE(view.Pan(vs, store, 1, 0));  // a sixth of 574.5 passes the edge: 640 - 574.5
    EXPECT_NEAR(vs.fill.x0, 640 - 574.5454, 1e-3);
    EXPECT_FALSE(view.Pan(vs, store, 1, 0));  // at the right edge
    ASSERT_TRUE(view.Pan(vs, store, 0, 1));
    EXPECT_NEAR(vs.fill.y0, 160, 1e-9);      // 133.3 + 53.3 passes 480 - 320
    EXPECT_FALSE(view.Pan(vs, store, 0, 1));
    ASSERT_TRUE(view.Pan(vs, store, -1, -1));
    // one step out returns to the first view, which no pan can move
    ASSERT_TRUE(view.ZoomOut(vs, store));
    EXPECT_EQ(vs.fill.zoom, 0);
    EXPECT_EQ(vs.fill.x0, 0);
    EXPECT_EQ(vs.fill.y0, 0);
    EXPECT_FALSE(view.ZoomOut(vs, store));
    for (auto [across, down] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) EXPECT_FALSE(view.Pan(vs, store, across, down));
}

TEST_F(FillZoom, ZoomStopsAtSixteenCharactersAPixel) {
    // 0.0917 x 1.5^12 = 11.9 characters a pixel; a 13th step would pass 16
    for (int step = 1; step <= 12; ++step) ASSERT_TRUE(view.ZoomIn(vs, store)) << step;
    EXPECT_NEAR(vs.fill.scale, 44.0 / 480 * std::pow(1.5, 12), 1e-9);
    const FillPlace before = vs.fill;
    EXPECT_FALSE(view.ZoomIn(vs, store));
    EXPECT_EQ(vs.fill.zoom, before.zoom);
    EXPECT_EQ(Status().rfind("zoom 12975%,", 0), 0U) << Status();  // 1.5^12 = 129.75
    // Z is the first view again
    view.FirstView(vs, store);
    EXPECT_EQ(vs.fill.zoom, 0);
}

TEST(FillFocus, OneLevelsMapForTheThreeChannelsKeepsTheHue) {
    ViewState vs;
    vs.bot = 50;
    vs.top = 150;
    const Shade s{Colour{100, 50, 150}, false};
    EXPECT_EQ(render::Levels(vs, s, true, false).colour, (Colour{127, 0, 255}));
    EXPECT_EQ(render::Levels(vs, s, true, true).colour, (Colour{128, 255, 0}));
    EXPECT_EQ(render::Levels(vs, s, false, false).colour, s.colour);
    EXPECT_TRUE(render::Levels(vs, Shade{Colour{1, 2, 3}, true}, true, false).transparent);
}

}  // namespace

// The reduction a view leaves a picture held reduced, worked by hand: samples to a pixel are the
// characters to a pixel times the sub-samples across, and half of it times those down; r is the
// largest power of two up to most that keeps them at one or fewer.
TEST(FillFinerPicture, TheReductionAViewLeaves) {
    struct {
        double charactersAPixel;
        int across, down;
        std::uint32_t most, want;
        const char* why;
    } const cases[] = {
        {120.0 / 4096, 1, 1, 8, 8, "4096 x 4096 at 200 x 60 plain: 0.029 samples a pixel"},
        {118.0 / 4096, 8, 8, 8, 4, "at 200 x 59 in 8 x 8 shapes: 0.23 a pixel, 4 x 0.23 <= 1 < 8 x 0.23"},
        {0.125, 1, 1, 8, 8, "exactly one sample to 8 pixels"},
        {0.17, 1, 1, 8, 4, "zoomed 7.6 times from 0.0225: 8 x 0.17 > 1"},
        {0.575, 1, 1, 8, 1, "zoomed 25.6 times: more than one sample to 2 pixels"},
        {0.2, 2, 3, 8, 2, "sextants: 0.4 across, 0.3 down"},
        {0.01, 1, 1, 4, 4, "never past most"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReductionFor(c.charactersAPixel, c.across, c.down, c.most), c.want) << c.why;
}

// A 4096 x 4096 picture held at 1/8 (512 x 512) at 80 x 23: the status line gives its own pixels,
// and the view held anew at 1/4 keeps its place. Worked in its own pixels: the first view is
// 46 / 4096 characters a pixel; five steps in, 0.08528, so the view is 938.1 by 539.4 pixels
// about (2048, 2048): x 1579-2517, y 1778-2318.
TEST(FillFinerPicture, TheViewKeepsItsPlaceInThePicturesOwnPixels) {
    FillView view;
    ViewState vs;
    vs.gx = 80;
    vs.gy = 23;
    PictureStore store;
    store.width = store.height = 512;
    store.reduction = 8;
    store.ownWidth = store.ownHeight = 4096;
    view.FirstView(vs, store);
    EXPECT_EQ(view.Status(vs, store), "zoom 100%, x 0-4096 y 0-4096 of 4096 x 4096 - h lists the keys, q leaves");
    for (int step = 0; step < 5; ++step) ASSERT_TRUE(view.ZoomIn(vs, store));
    const std::string zoomed = "zoom 759%, x 1579-2517 y 1778-2318 of 4096 x 4096 - h lists the keys, q leaves";
    EXPECT_EQ(view.Status(vs, store), zoomed);
    PictureStore finer = store;
    finer.width = finer.height = 1024;
    finer.reduction = 4;
    const FillPlace before = vs.fill;
    view.Rescale(vs, finer, 2);
    EXPECT_EQ(view.Status(vs, finer), zoomed);
    EXPECT_EQ(vs.fill.zoom, 5);
    EXPECT_NEAR(vs.fill.scale, before.scale / 2, 1e-12);
    EXPECT_NEAR(vs.fill.x0, 2 * before.x0, 1e-9);
    EXPECT_NEAR(vs.fill.y0, 2 * before.y0, 1e-9);
    // held whole, the status line is as it always was
    finer.width = finer.height = 4096;
    finer.reduction = 1;
    view.Rescale(vs, finer, 4);
    EXPECT_EQ(view.Status(vs, finer), zoomed);
}
