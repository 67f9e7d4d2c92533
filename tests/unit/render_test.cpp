// Unit tests of the character render pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support.h"
#include "view_fixture.h"
#include "viewer/viewer.h"

namespace {

class Render : public ViewTest {};

TEST_F(Render, CellsPerLineAndLinesPerPass) {
    struct Case {
        std::uint16_t w, h;
        std::size_t cells, lines;
    };
    const Case cases[] = {{96, 16, 13, 2}, {100, 16, 13, 2}, {95, 16, 12, 2}, {640, 16, 79, 2},
                          {8, 100, 2, 7},  {8, 96, 2, 7},    {8, 95, 2, 6},  {8, 480, 2, 24}};
    for (const Case& c : cases) {
        for (std::int16_t f : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " focus " << f);
            Image(c.w, c.h);
            vs.f = f;
            const auto lengths = LineLengths(Pass());
            ASSERT_EQ(lengths.size(), c.lines);
            for (std::size_t n : lengths) EXPECT_EQ(n, c.cells);
        }
    }
}

TEST_F(Render, AnOriginPastTheRightEdgeGivesOneCellALine) {
    Image(20, 20);
    vs.ix = 25;
    EXPECT_EQ(LineLengths(Pass()), (std::vector<std::size_t>{1, 1}));
    vs.ix = 0;
    vs.iy = 30;
    EXPECT_EQ(LineLengths(Pass()).size(), 1U);
}

TEST_F(Render, SizesOfZeroOrLess) {
    Image(64, 64);
    gx = 0;
    EXPECT_EQ(Pass(), "\n\n\n\n\n");
    gx = -3;
    EXPECT_EQ(Pass(), "\n\n\n\n\n");
    gx = 79;
    gy = 0;
    EXPECT_EQ(Pass(), "");
    gy = -1;
    EXPECT_EQ(Pass(), "");
}

TEST_F(Render, MixesAndRamps) {
    struct Case {
        RGB colour;
        const char* normal;  // mixes 1 to 4
        const char* inverse;
    };
    const Case cases[] = {{{255, 0, 0}, "+.tt", "VWII"},
                          {{255, 255, 255}, "WWWW", "...."},
                          {{0, 0, 0}, "....", "WWWW"},
                          {{100, 100, 100}, "iiii", "YYYY"}};
    Image(1, 1);
    gx = 1;
    gy = 1;
    for (const Case& c : cases) {
        LocalColourTable[0] = c.colour;
        for (std::int16_t inverse : {0, 1}) {
            std::string got;
            for (std::int16_t cc = 1; cc <= 4; ++cc) {
                vs.cc = cc;
                vs.inverse = inverse;
                got += Pass().substr(1);
            }
            EXPECT_EQ(got, inverse ? c.inverse : c.normal);
        }
    }
}

// Brightness of one 2 by 4 focus cell whose grey samples are given line by line.
std::int16_t CellMean(const std::vector<std::uint8_t>& samples, std::int16_t dx, std::int16_t dy) {
    PassHarness p;
    p.NewCanvas(static_cast<std::uint16_t>(dx), static_cast<std::uint16_t>(dy));
    p.idesc = ImageDesc{0, 0, 1, 1, 0};  // one cell a line, one line a pass
    for (int i = 0; i < 256; ++i) p.LocalColourTable[i] = RGB{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
    for (std::size_t k = 0; k < samples.size(); ++k)
        p.BitPlane[k / static_cast<std::size_t>(dx)][k % static_cast<std::size_t>(dx)] = samples[k];
    ViewState& vs = p.vs;
    vs.f = 1;
    vs.adj = 1;
    vs.top = 0;
    vs.dx = dx;
    vs.dy = dy;
    p.Pass();
    EXPECT_EQ(vs.top, vs.bot);
    return vs.bot;
}

TEST_F(Render, FocusCellsTakeARunningMeanTruncatedAtEverySample) {
    EXPECT_EQ(CellMean({255, 0, 0, 0, 0, 0, 0, 0}, 2, 4), 30);
    EXPECT_EQ(CellMean({64, 64, 192, 192, 192, 64, 64, 192}, 2, 4), 127);
    std::vector<std::uint8_t> ramp(128);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(CellMean(ramp, 8, 16), 0);
}

TEST_F(Render, FocusStretchesBetweenTheDarkestAndBrightestCell) {
    Image(32, 16);
    LocalColourTable[1] = RGB{40, 40, 40};
    LocalColourTable[2] = RGB{200, 200, 200};
    for (int r = 0; r < 16; ++r) {
        std::memset(BitPlane[r], 1, 33);
        std::memset(BitPlane[r] + 8, 2, 8);
    }
    gx = 4;  // the cells at columns 0, 8, 16 and 24
    gy = 1;
    vs.f = 1;
    vs.adj = 1;
    vs.top = 0;
    vs.bot = 256;
    EXPECT_EQ(Pass(), "");  // the measuring pass prints nothing at all
    EXPECT_EQ(vs.bot, 40);
    EXPECT_EQ(vs.top, 200);
    vs.adj = 0;
    EXPECT_EQ(Pass(), "\n.W..");
    // Every cell alike: no stretch, each prints its own average (200 is ramp index 12).
    for (int r = 0; r < 16; ++r) std::memset(BitPlane[r], 2, 33);
    vs.bot = 256;
    vs.top = 0;
    EXPECT_EQ(Pass(), "\nRRRR");
    // The mix plays no part in focus mode.
    vs.cc = 3;
    EXPECT_EQ(Pass(), "\nRRRR");
}

TEST_F(Render, MeasuringAllBlackAndAllWhite) {
    for (std::uint8_t grey : {0, 255}) {
        Image(64, 64);
        LocalColourTable[0] = RGB{grey, grey, grey};
        vs = ViewState{};
        vs.f = 1;
        vs.adj = 1;
        EXPECT_EQ(Pass(), "");
        EXPECT_EQ(vs.bot, grey);
        EXPECT_EQ(vs.top, grey);
    }
}

TEST_F(Render, SamplesOffTheCanvasCountAsIndexZero) {
    // A 4 by 2 image at the bottom right of a 6 by 3 screen; the view reaches past both edges.
    NewCanvas(6, 3);
    idesc = ImageDesc{2, 1, 4, 2, 0};
    LocalColourTable[0] = RGB{0, 0, 0};
    LocalColourTable[5] = RGB{255, 255, 255};
    for (int r = 0; r < 3; ++r) std::memset(BitPlane[r], 5, 7);
    vs.dx = 1;
    vs.dy = 2;
    // columns 2..6 of the screen exist (6 is the closing cell), row 3 does not
    EXPECT_EQ(Pass(), "\nWWWWW\n.....");
    vs.f = 1;
    vs.adj = 1;
    Pass();
    vs.adj = 0;
    // each focus cell averages a row on the canvas and one off it
    EXPECT_EQ(Pass(), "\nWWWWW\n.....");
}

}  // namespace
