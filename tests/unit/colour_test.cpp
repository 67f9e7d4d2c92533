// Unit tests of the coloured picture and of half blocks: escape values, where escapes stand, captures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "options.h"
#include "support.h"
#include "view_fixture.h"
#include "viewer/colour.h"
#include "viewer/viewer.h"

namespace {

const std::string Block = "\xE2\x96\x80";

std::string Fg24(int r, int g, int b) { return "\x1b[38;2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "m"; }
std::string Bg24(int r, int g, int b) { return "\x1b[48;2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "m"; }
std::string Fg256(int n) { return "\x1b[38;5;" + std::to_string(n) + "m"; }
std::string Bg256(int n) { return "\x1b[48;5;" + std::to_string(n) + "m"; }
const std::string Reset = "\x1b[0m";

// The text without its escape sequences (ESC [ ... m).
std::string Strip(const std::string& text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\x1b') {
            at = text.find('m', at);
            if (at == std::string::npos) break;
            continue;
        }
        plain += text[at];
    }
    return plain;
}

TEST(Nearest256, CubeOrGreyRampBySquaredDistance) {
    struct Case {
        ::Colour colour;
        int entry;
    };
    const Case cases[] = {
        {{255, 0, 0}, 196},      // 16 + 36 * 5
        {{255, 255, 255}, 231},  // 16 + 36 * 5 + 6 * 5 + 5; grey 238 is 3 * 17 * 17 away
        {{0, 0, 0}, 16},
        {{100, 100, 100}, 241},  // grey 98 (k 9) is 12 away, cube 95 is 75
        {{128, 128, 128}, 244},  // grey 128 (k 12) exactly
        {{8, 8, 8}, 232},
        {{115, 0, 0}, 52},       // 115 lies halfway between 95 and 135: the lower level
        {{0, 255, 0}, 46},
        {{0, 0, 255}, 21},
        {{95, 95, 95}, 59},      // cube 95 exactly; grey 98 is 27 away
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int{Nearest256(c.colour)}, c.entry)
            << int{c.colour.red} << "," << int{c.colour.green} << "," << int{c.colour.blue};
    }
}

class Colour : public ViewTest {
protected:
    void SetUp() override { setenv("LC_ALL", "C.UTF-8", 1); }
    void TearDown() override { unsetenv("LC_ALL"); }
    // What a capture pass appends to "quibras", made in a folder of its own.
    std::string Captured() {
        char folder[] = "/tmp/quibra-capture-XXXXXX";
        EXPECT_NE(mkdtemp(folder), nullptr);
        char here[4096];
        EXPECT_NE(getcwd(here, sizeof here), nullptr);
        EXPECT_EQ(chdir(folder), 0);
        Printed([&] { capture.CaptureOpen("x.gif"); });
        Pass(true);
        Printed([&] { capture.CaptureClose(); });
        std::ifstream file("quibras", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::remove("quibras");
        EXPECT_EQ(chdir(here), 0);
        rmdir(folder);
        return bytes;
    }
};

TEST_F(Colour, EachCharacterInItsSamplesColourAndAnEscapeOnlyWhereTheColourChanges) {
    // red, a red just off it, white, and the closing cell past the edge (index 0, a grey)
    Image(3, 1);
    LocalColourTable[0] = RGB{100, 100, 100};
    LocalColourTable[1] = RGB{255, 0, 0};
    LocalColourTable[2] = RGB{250, 5, 5};
    LocalColourTable[3] = RGB{255, 255, 255};
    BitPlane[0][0] = 1;
    BitPlane[0][1] = 2;
    BitPlane[0][2] = 3;
    vs.dx = 1;
    vs.dy = 2;
    const std::string plain = Pass();
    EXPECT_EQ(plain, "\n++Wi");
    Opt.colour = ColourMode::TrueColour;
    EXPECT_EQ(Pass(), "\n" + Fg24(255, 0, 0) + "+" + Fg24(250, 5, 5) + "+" + Fg24(255, 255, 255) + "W" +
                          Fg24(100, 100, 100) + "i" + Reset);
    Opt.colour = ColourMode::Palette256;  // both reds are entry 196
    EXPECT_EQ(Pass(), "\n" + Fg256(196) + "++" + Fg256(231) + "W" + Fg256(241) + "i" + Reset);
}

TEST_F(Colour, AFocusCellIsInTheMeanColourOfItsSamples) {
    Image(1, 2);
    LocalColourTable[1] = RGB{255, 0, 0};
    LocalColourTable[2] = RGB{0, 0, 255};
    BitPlane[0][0] = 1;
    BitPlane[1][0] = 2;
    vs.dx = 1;
    vs.dy = 2;
    gx = gy = 1;
    Opt.colour = ColourMode::TrueColour;
    // brightness 85 both: no stretch, "+"; the colour (255 + 0) / 2, 0, (0 + 255) / 2
    EXPECT_EQ(Focus(), "\n" + Fg24(127, 0, 127) + "+" + Reset);
    Opt.fit = true;  // the exact mean under --fit too
    FitFirstView(vs);
    Opt.colour = ColourMode::Palette256;
    EXPECT_EQ(Focus(), "\n" + Fg256(90) + "+" + Reset);  // 127 is nearest 135: 16 + 36 * 2 + 2
}

// A 64 by 40 image of random indices into a random table.
void Noise(PassHarness& p, unsigned seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < 256; ++i)
        p.LocalColourTable[i] = RGB{std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random())};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x <= 64; ++x) p.BitPlane[y][x] = std::uint8_t(random());
}

TEST_F(Colour, StrippedOfItsEscapesThePictureIsThePlainOneAndTheCaptureHasNone) {
    Image(64, 40);
    Noise(*this, 3);
    gx = 30;
    gy = 9;
    for (bool fit : {false, true}) {
        for (std::int16_t f : {0, 1}) {
            for (std::int16_t inverse : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "fit " << fit << " focus " << f << " inverse " << inverse);
                Opt = Options{};
                Opt.fit = fit;
                vs = ViewState{};
                FitFirstView(vs);
                vs.inverse = inverse;
                const std::string plain = f != 0 ? Focus() : Pass();
                const std::string plainCapture = Captured();
                for (ColourMode mode : {ColourMode::TrueColour, ColourMode::Palette256}) {
                    Opt.colour = mode;
                    const std::string coloured = f != 0 ? Focus() : Pass();
                    EXPECT_NE(coloured, plain);
                    EXPECT_EQ(Strip(coloured), plain);
                    const std::string capture = Captured();
                    EXPECT_EQ(capture.find('\x1b'), std::string::npos);
                    EXPECT_EQ(capture, plainCapture);
                }
            }
        }
    }
}

class Blocks : public Colour {
protected:
    void SetUp() override {
        Colour::SetUp();
        Opt.fit = true;
        Opt.blocks = true;
        Opt.colour = ColourMode::TrueColour;
    }
};

TEST_F(Blocks, TwoPixelsACharacterInFourKnownColours) {
    // 2 by 4 at 2 by 2: dx 1, each character the pixel above and the one below it
    //   red   green
    //   blue  white
    //   white blue
    //   green red
    Image(2, 4);
    LocalColourTable[1] = RGB{255, 0, 0};
    LocalColourTable[2] = RGB{0, 255, 0};
    LocalColourTable[3] = RGB{0, 0, 255};
    LocalColourTable[4] = RGB{255, 255, 255};
    const std::uint8_t rows[4][2] = {{1, 2}, {3, 4}, {4, 3}, {2, 1}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) BitPlane[y][x] = rows[y][x];
    gx = gy = 2;
    FitFirstView(vs);
    ASSERT_EQ(vs.fit.dx, 1);
    EXPECT_EQ(Pass(), "\n" + Fg24(255, 0, 0) + Bg24(0, 0, 255) + Block + Fg24(0, 255, 0) + Bg24(255, 255, 255) +
                          Block + Reset + "\n" + Fg24(255, 255, 255) + Bg24(0, 255, 0) + Block + Fg24(0, 0, 255) +
                          Bg24(255, 0, 0) + Block + Reset);
    Opt.colour = ColourMode::Palette256;
    EXPECT_EQ(Pass(), "\n" + Fg256(196) + Bg256(21) + Block + Fg256(46) + Bg256(231) + Block + Reset + "\n" +
                          Fg256(231) + Bg256(46) + Block + Fg256(21) + Bg256(196) + Block + Reset);
    // the plain ramp without colour; in colour, but not in UTF-8, the coloured ramp
    Opt.colour = ColourMode::Off;
    const std::string plain = Pass();
    EXPECT_EQ(plain, "\n++\nW+");  // the upper pixels' brightness: 85, 85 / 255, 85
    Opt.colour = ColourMode::TrueColour;
    for (const char* locale : {"C", "POSIX", "en_GB.ISO-8859-1"}) {
        setenv("LC_ALL", locale, 1);
        EXPECT_EQ(Pass(), "\n" + Fg24(255, 0, 0) + "+" + Fg24(0, 255, 0) + "+" + Reset + "\n" + Fg24(255, 255, 255) +
                              "W" + Fg24(0, 0, 255) + "+" + Reset)
            << locale;
    }
}

TEST_F(Blocks, AnEscapeOnlyWhereAColourChanges) {
    Image(4, 2);
    LocalColourTable[1] = RGB{255, 0, 0};
    LocalColourTable[2] = RGB{0, 0, 255};
    for (int x = 0; x < 4; ++x) {
        BitPlane[0][x] = 1;
        BitPlane[1][x] = 2;
    }
    BitPlane[1][3] = 1;  // the last character changes only its background
    gx = 4;
    gy = 1;
    FitFirstView(vs);
    EXPECT_EQ(Pass(), "\n" + Fg24(255, 0, 0) + Bg24(0, 0, 255) + Block + Block + Block + Bg24(255, 0, 0) + Block + Reset);
}

TEST_F(Blocks, FocusStretchesBothHalvesBetweenTheDarkestAndTheBrightestHalf) {
    // dark (60, 20, 40) above, bright (200, 100, 150) below: brightness 40 and 150
    Image(2, 2);
    LocalColourTable[1] = RGB{60, 20, 40};
    LocalColourTable[2] = RGB{200, 100, 150};
    for (int x = 0; x < 2; ++x) {
        BitPlane[0][x] = 1;
        BitPlane[1][x] = 2;
    }
    gx = 2;
    gy = 1;
    FitFirstView(vs);
    // dark at the bottom of the stretch: black; bright at the top: scaled by 255 / 150, at most
    // 255 a component (340, 170, 255)
    EXPECT_EQ(Focus(), "\n" + Fg24(0, 0, 0) + Bg24(255, 170, 255) + Block + Block + Reset);
    EXPECT_EQ(vs.hbot, 40);
    EXPECT_EQ(vs.htop, 150);
    // the whole cells, for the plain ramp and the capture: (40 + 150) / 2, all alike
    EXPECT_EQ(vs.bot, 95);
    EXPECT_EQ(vs.top, 95);
}

TEST_F(Blocks, ALowerHalfBelowThePictureShowsTheColourOutsideIt) {
    Image(1, 1);
    LocalColourTable[0] = RGB{1, 2, 3};
    LocalColourTable[7] = RGB{200, 0, 0};
    BitPlane[0][0] = 7;
    gx = gy = 1;
    FitFirstView(vs);
    EXPECT_EQ(Pass(), "\n" + Fg24(200, 0, 0) + Bg24(1, 2, 3) + Block + Reset);
    // focus: the halves' brightness 66 and 2; the upper stretched to 255 (200 * 255 / 66, at
    // most 255), the lower to 0
    EXPECT_EQ(Focus(), "\n" + Fg24(255, 0, 0) + Bg24(0, 0, 0) + Block + Reset);
    EXPECT_EQ(vs.hbot, 2);
    EXPECT_EQ(vs.htop, 66);
}

// Transparent samples of the composed screen leave the terminal's own background: a blank with no
// colour set, a half in the default background (the lower half block for a lower half alone).
TEST_F(Blocks, TransparentSamplesLeaveTheTerminalsBackground) {
    const ScreenPixel T{0, 0, 0, 0}, R{255, 0, 0, 1}, G{0, 255, 0, 1}, B{0, 0, 255, 1};
    const struct {
        const char* what;
        std::uint16_t w;
        std::vector<ScreenPixel> pixels;  // two rows of w
        bool blocks;
        std::string shown;
        std::string plain;
    } cases[] = {
        // red over blue, then green over a transparent half: the background goes back to the default
        {"2 x 2, one transparent half", 2, {R, G, B, T}, true,
         "\n" + Fg24(255, 0, 0) + Bg24(0, 0, 255) + Block + "\x1b[49m" + Fg24(0, 255, 0) + Block + Reset, "\n++"},
        // red alone above, blue alone below, then nothing: the last a blank after a reset
        {"halves alone", 3, {R, T, T, T, B, T}, true,
         "\n" + Fg24(255, 0, 0) + Block + Fg24(0, 0, 255) + "\xE2\x96\x84" + Reset + " ", "\n+.."},
        // the coloured ramp: a transparent cell is a blank with no colour set (red's brightness 85: "+")
        {"coloured ramp", 2, {R, T, T, T}, false, "\n" + Fg24(255, 0, 0) + "+" + Reset + " ", "\n+."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image(c.w, 2);
        std::vector<ScreenPixel> screen = c.pixels;
        Screen = screen.data();
        Opt.gif89a = true;
        Opt.blocks = c.blocks;
        gx = static_cast<std::int16_t>(c.w);
        gy = 1;
        vs = ViewState{};
        FitFirstView(vs);
        ASSERT_EQ(vs.fit.dx, 1);
        EXPECT_EQ(Pass(), c.shown);
        // the plain ramp sees transparency as black
        Opt.colour = ColourMode::Off;
        EXPECT_EQ(Pass(), c.plain);
        Opt.colour = ColourMode::TrueColour;
        Screen = nullptr;
    }
}

TEST_F(Blocks, OnlyHalfBlocksAndLineFeedsAndTheCaptureIsThePlainOne) {
    Image(64, 40);
    Noise(*this, 11);
    for (bool fit : {false, true}) {
        for (std::int16_t f : {0, 1}) {
            for (ColourMode mode : {ColourMode::TrueColour, ColourMode::Palette256}) {
                SCOPED_TRACE(testing::Message() << "fit " << fit << " focus " << f);
                gx = 25;
                gy = 7;
                Opt.fit = fit;
                Opt.blocks = false;
                Opt.colour = ColourMode::Off;
                vs = ViewState{};
                FitFirstView(vs);
                if (!fit) {
                    vs.dx = 2;  // the classic view's cells, at a size that reaches the picture's edges
                    vs.dy = 4;
                }
                if (f != 0) Focus();
                const std::string plainCapture = Captured();
                Opt.colour = mode;
                Opt.blocks = true;
                std::string shown = f != 0 ? Focus() : Pass();
                const std::string capture = Captured();
                EXPECT_EQ(capture, plainCapture);
                std::string stripped = Strip(shown);
                std::size_t blocks = 0;
                for (std::size_t at = 0; (at = stripped.find(Block, at)) != std::string::npos; at += 3) ++blocks;
                std::size_t lineFeeds = 0;
                for (char c : stripped) lineFeeds += c == '\n';
                EXPECT_GT(blocks, 0U);
                EXPECT_EQ(stripped.size(), 3 * blocks + lineFeeds);
            }
        }
    }
}

}  // namespace
