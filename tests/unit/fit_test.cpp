// Unit tests of the whole-picture view: first view, cells inside the picture, exact means, zoom, pan.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "options.h"
#include "support.h"
#include "view_fixture.h"
#include "viewer/viewer.h"

namespace {

class Fit : public ViewTest {
protected:
    void SetUp() override { Opt.fit = true; }
    // A w by h image filling its screen; index i is the grey (i, i, i).
    void Image(std::uint16_t w, std::uint16_t h) {
        ViewTest::Image(w, h);
        for (int i = 0; i < 256; ++i) LocalColourTable[i] = RGB{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
    }
    void Set(int x, int y, std::uint8_t index) { BitPlane[y][x] = index; }
};

TEST_F(Fit, FirstViewTakesTheSmallestCellThatShowsTheWholePicture) {
    struct Case {
        std::uint16_t w, h;
        std::int16_t gx, gy;
        std::int32_t dx;
    };
    const Case cases[] = {
        {4096, 4096, 200, 60, 35},  // 35 * 200 >= 4096 and 70 * 60 >= 4096; 34 * 2 * 60 < 4096
        {640, 384, 79, 24, 9},      // 9 * 79 = 711 >= 640, 8 * 79 = 632 is not
        {10, 10, 79, 24, 1},        // far smaller than the view: one pixel a cell
        {1000, 100, 79, 24, 13},    // wide: 13 * 79 = 1027
        {100, 1000, 79, 24, 21},    // tall: 42 * 24 = 1008
        {65535, 65535, 1, 1, 65535},
        {0, 0, 79, 24, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.gx << "x" << c.gy);
        Image(c.w, c.h);
        gx = c.gx;
        gy = c.gy;
        vs.fit.ix = vs.fit.iy = 5;
        FitFirstView(vs);
        EXPECT_EQ(vs.view, ViewMode::Fit);
        EXPECT_EQ(vs.fit.dx, c.dx);
        EXPECT_EQ(vs.fit.ix, 0);
        EXPECT_EQ(vs.fit.iy, 0);
    }
}

TEST_F(Fit, ClassicViewKeptBelowOneByOneAndWithoutTheOption) {
    Image(100, 100);
    for (auto [w, h] : {std::pair{0, 24}, {79, 0}, {-3, 24}, {79, -1}}) {
        gx = static_cast<std::int16_t>(w);
        gy = static_cast<std::int16_t>(h);
        FitFirstView(vs);
        EXPECT_EQ(vs.view, ViewMode::Classic) << w << "x" << h;
    }
    gx = 79;
    gy = 24;
    Opt.fit = false;
    FitFirstView(vs);
    EXPECT_EQ(vs.view, ViewMode::Classic);
    // the classic view draws cells from past the right edge; the whole-picture view does not
    Image(96, 16);
    EXPECT_EQ(LineLengths(Pass()), (std::vector<std::size_t>{13, 13}));
}

TEST_F(Fit, NoCellStartsOutsideThePicture) {
    struct Case {
        std::uint16_t w, h;
        std::int16_t gx, gy;
        std::size_t cells, lines;
    };
    const Case cases[] = {
        {10, 10, 79, 24, 10, 5},     // dx 1: ten cells, rows 0, 2, 4, 6, 8
        {11, 11, 79, 24, 11, 6},
        {640, 384, 79, 24, 72, 22},  // dx 9: ceil(640 / 9), ceil(384 / 18)
        {1000, 100, 79, 24, 77, 4},  // dx 13: ceil(1000 / 13), ceil(100 / 26)
        {100, 1000, 79, 24, 5, 24},  // dx 21: ceil(100 / 21), ceil(1000 / 42)
        {4096, 4096, 79, 24, 48, 24},  // dx 86: ceil(4096 / 86), ceil(4096 / 172)
        {3, 1, 2, 1, 2, 1},
    };
    for (const Case& c : cases) {
        for (std::int16_t f : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.gx << "x" << c.gy << " focus " << f);
            Image(c.w, c.h);
            gx = c.gx;
            gy = c.gy;
            vs = ViewState{};
            FitFirstView(vs);
            const std::string out = f == 0 ? Pass() : Focus();
            const auto lengths = LineLengths(out);
            ASSERT_EQ(lengths.size(), c.lines);
            for (std::size_t n : lengths) EXPECT_EQ(n, c.cells);
        }
    }
    // an empty picture has no cells at all
    Image(0, 5);
    gx = 79;
    gy = 24;
    vs = ViewState{};
    FitFirstView(vs);
    EXPECT_EQ(Pass(), "\n\n\n");
    Image(7, 0);
    FitFirstView(vs);
    EXPECT_EQ(Pass(), "");
}

TEST_F(Fit, FuzzyCellsSampleTheirTopLeftPixel) {
    // 4 by 4 at 2 by 1: dx 2, dy 4; the cells at columns 0 and 2 sample (0, 0) and (2, 0)
    Image(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) Set(x, y, 0x80);
    Set(0, 0, 0x00);
    Set(2, 0, 0xF0);
    gx = 2;
    gy = 1;
    FitFirstView(vs);
    EXPECT_EQ(Pass(), "\n.W");
}

TEST_F(Fit, FocusCellsTakeTheExactMeanOfTheirPixelsInsideThePicture) {
    // a 2 by 4 cell of 255 then seven 0: the exact mean 31, where the running mean gives 30
    Image(2, 4);
    Set(0, 0, 255);
    gx = gy = 1;
    FitFirstView(vs);
    ASSERT_EQ(vs.fit.dx, 2);
    Focus();
    EXPECT_EQ(vs.bot, 31);
    EXPECT_EQ(vs.top, 31);
    // an 8 by 16 cell of 0 to 127 means 63 (the running mean sinks to 0)
    Image(8, 16);
    for (int k = 0; k < 128; ++k) Set(k % 8, k / 8, std::uint8_t(k));
    vs = ViewState{};
    FitFirstView(vs);
    ASSERT_EQ(vs.fit.dx, 8);
    Focus();
    EXPECT_EQ(vs.bot, 63);
    // 3 by 1 at 2 by 1: dx 2; the first cell holds 100 and 201 (mean 150), the last only 50
    Image(3, 1);
    Set(0, 0, 100);
    Set(1, 0, 201);
    Set(2, 0, 50);
    gx = 2;
    vs = ViewState{};
    FitFirstView(vs);
    EXPECT_EQ(Focus(), "\nW.");
    EXPECT_EQ(vs.bot, 50);
    EXPECT_EQ(vs.top, 150);
}

TEST_F(Fit, FocusStretchAndItsRedrawAgreeWithAFreshPass) {
    // the measuring pass keeps its means for the redraw, but not for a view of over 2^20 cells
    struct Case {
        std::uint16_t w, h;
        std::int16_t gx, gy;
    };
    for (const Case& c : {Case{300, 200, 40, 12}, Case{1500, 1400, 1500, 700}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Image(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) Set(x, y, std::uint8_t((x * 7 + y * 3) % 256));
        gx = c.gx;
        gy = c.gy;
        vs = ViewState{};
        FitFirstView(vs);
        const std::string redrawn = Focus();
        const std::int16_t bot = vs.bot, top = vs.top;
        vs.cells.Reset();
        vs.bot = bot;
        vs.top = top;
        EXPECT_EQ(Pass(), redrawn);  // summed afresh
        EXPECT_EQ(vs.bot, bot);
        EXPECT_EQ(vs.top, top);
    }
}

TEST_F(Fit, PixelsOfAnImagePastTheScreenCountAsIndexZero) {
    // a 4 by 2 image at column 1 of a 3 by 2 screen: its columns 0 to 2 lie on canvas columns
    // 1 to 3 (3 is the closing cell), its column 3 off the canvas
    NewCanvas(3, 2);
    idesc = ImageDesc{1, 0, 4, 2, 0};
    LocalColourTable[0] = RGB{0, 0, 0};
    LocalColourTable[5] = RGB{255, 255, 255};
    for (int r = 0; r < 2; ++r) std::memset(BitPlane[r], 5, 4);
    gx = 4;
    gy = 1;
    FitFirstView(vs);
    ASSERT_EQ(vs.fit.dx, 1);
    EXPECT_EQ(Pass(), "\nWWW.");
    EXPECT_EQ(Focus(), "\nWWW.");
    EXPECT_EQ(vs.bot, 0);
    EXPECT_EQ(vs.top, 255);
}

TEST_F(Fit, ZoomInAboutTheCentreAndBack) {
    Image(640, 384);
    FitFirstView(vs);
    ASSERT_EQ(vs.fit.dx, 9);
    // centre (320, 192); dx 9 - 2 = 7 shows 553 by 336, so the origin is (320 - 276, 192 - 168)
    FitZoomIn(vs);
    EXPECT_EQ(vs.fit.dx, 7);
    EXPECT_EQ(vs.fit.ix, 44);
    EXPECT_EQ(vs.fit.iy, 24);
    const std::int32_t widths[] = {6, 5, 4, 3, 2, 1, 1};
    for (std::int32_t dx : widths) {
        FitZoomIn(vs);
        EXPECT_EQ(vs.fit.dx, dx);
        EXPECT_GE(vs.fit.ix, 0);
        EXPECT_LT(vs.fit.ix, 640);
        EXPECT_LT(vs.fit.iy, 384);
    }
    // at dx 1 the view is 79 by 48 around the centre the zooms kept
    EXPECT_EQ(vs.fit.ix, 320 - 39);
    EXPECT_EQ(vs.fit.iy, 192 - 24);
    FitFirstView(vs);
    EXPECT_EQ(vs.fit.dx, 9);
    EXPECT_EQ(vs.fit.ix, 0);
    EXPECT_EQ(vs.fit.iy, 0);
}

TEST_F(Fit, PansMoveBySixthsAndStayOnThePicture) {
    Image(640, 384);
    FitFirstView(vs);
    // the whole picture is in view: nothing to pan to
    for (auto [across, down] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        FitPan(vs, across, down);
        EXPECT_EQ(vs.fit.ix, 0);
        EXPECT_EQ(vs.fit.iy, 0);
    }
    FitZoomIn(vs);  // dx 7 at (44, 24), a view of 553 by 336
    FitPan(vs, 1, 0);
    EXPECT_EQ(vs.fit.ix, 87);  // 44 + 92 goes past 640 - 553
    FitPan(vs, -1, 0);
    EXPECT_EQ(vs.fit.ix, 0);
    FitPan(vs, 0, 1);
    EXPECT_EQ(vs.fit.iy, 48);  // 24 + 56 goes past 384 - 336
    FitPan(vs, 0, -1);
    EXPECT_EQ(vs.fit.iy, 0);
    for (int k = 0; k < 10; ++k) FitZoomIn(vs);  // dx 1: a view of 79 by 48, a sixth 13 by 8
    ASSERT_EQ(vs.fit.dx, 1);
    const std::int32_t ix = vs.fit.ix, iy = vs.fit.iy;
    FitPan(vs, 1, 1);
    EXPECT_EQ(vs.fit.ix, ix + 13);
    EXPECT_EQ(vs.fit.iy, iy + 8);
}

TEST_F(Fit, TheComposedScreenIsThePictureAndIsBlackWhereNothingIsDrawn) {
    // a 3 by 2 screen; the last image is a 1 by 1 rectangle that the view must not follow
    Image(3, 2);
    idesc = ImageDesc{1, 1, 1, 1, 0};
    std::vector<ScreenPixel> screen(6, ScreenPixel{0, 0, 0, 0});
    screen[0] = ScreenPixel{255, 255, 255, 1};
    screen[2] = ScreenPixel{100, 100, 100, 1};  // "i"
    Screen = screen.data();
    Opt.gif89a = true;
    gx = 3;
    gy = 1;
    FitFirstView(vs);
    ASSERT_EQ(vs.fit.dx, 1);
    EXPECT_EQ(Pass(), "\nW.i");
    // without --fit the classic geometry runs over the screen: its closing cell is off it
    Opt.fit = false;
    vs = ViewState{};
    vs.dx = 1;
    vs.dy = 2;
    gx = 10;
    EXPECT_EQ(Pass(), "\nW.i.");
}

}  // namespace
