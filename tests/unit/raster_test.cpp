// Unit tests of the raster placement and interlace order.
#include <gtest/gtest.h>

#include "gif/raster.h"
#include "harness.h"
#include "support.h"

namespace {

Harness H;      // the canvas
Raster raster;  // the raster position
RowPlace Row;   // the decoder's hold on the row in hand

// A fresh canvas of the given size, and the position at rest.
void Fresh(std::uint16_t width, std::uint16_t height) {
    raster = Raster{};
    H.NewCanvas(width, height);
}

void StartImage(std::uint16_t left, std::uint16_t top, std::uint16_t width, std::uint16_t height, bool interlaced) {
    raster.Start(Row, ImageDesc{left, top, width, height, 0}, interlaced ? 1 : 0, *H.canvas);
}

// Rows of a one-pixel-wide image in the order they receive pixels.
std::vector<int> RowOrder(std::uint16_t height) {
    Fresh(1, height);
    StartImage(0, 0, 1, height, true);
    std::vector<int> rows;
    for (int i = 0; i < height; ++i) {
        rows.push_back(raster.Ypos);
        raster.AddPixel(Row, 1);
    }
    return rows;
}

TEST(Raster, PlainImageFillsItsRectangleInOrder) {
    Fresh(5, 4);
    StartImage(1, 1, 3, 2, false);
    for (std::uint8_t v = 1; v <= 6; ++v) raster.AddPixel(Row, v);
    const std::uint8_t expected[4][6] = {
        {0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 0, 0}, {0, 4, 5, 6, 0, 0}, {0, 0, 0, 0, 0, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(H.canvas->BitPlane[r][c], expected[r][c]) << r << "," << c;
    EXPECT_EQ(raster.Xpos, 0);
    EXPECT_EQ(raster.Ypos, 0);
    EXPECT_EQ(raster.interleave, 1);
}

TEST(Raster, InterlacedRowOrders) {
    EXPECT_EQ(RowOrder(1), (std::vector<int>{0}));
    EXPECT_EQ(RowOrder(2), (std::vector<int>{0, 1}));
    EXPECT_EQ(RowOrder(3), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(RowOrder(4), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(RowOrder(5), (std::vector<int>{0, 4, 2, 1, 3}));
    EXPECT_EQ(RowOrder(10), (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
    EXPECT_EQ(raster.interleave, 5);
}

TEST(Raster, SurplusPixelsOfAPlainImageFollowTheInterlacePasses) {
    Fresh(1, 10);
    StartImage(0, 0, 1, 10, false);
    for (int i = 0; i < 10; ++i) raster.AddPixel(Row, 1);
    std::vector<int> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(raster.Ypos);
        raster.AddPixel(Row, 2);
    }
    EXPECT_EQ(rows, (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
    for (int r = 0; r < 10; ++r) EXPECT_EQ(H.canvas->BitPlane[r][0], 2);
}

TEST(Raster, PixelsAfterTheLastPassAreDropped) {
    Fresh(2, 2);
    StartImage(0, 0, 2, 2, true);
    for (int i = 0; i < 4; ++i) raster.AddPixel(Row, 7);
    ASSERT_EQ(raster.interleave, 5);
    raster.AddPixel(Row, 9);
    EXPECT_EQ(H.canvas->BitPlane[0][0], 7);
    EXPECT_EQ(raster.Xpos, 0);
    EXPECT_EQ(raster.interleave, 5);
}

TEST(Raster, NothingIsStoredOffTheCanvas) {
    Fresh(4, 3);
    // Reaches past the right and bottom edges: only cells up to column 4 and row 2 exist.
    StartImage(3, 2, 3, 2, false);
    for (std::uint8_t v = 1; v <= 6; ++v) raster.AddPixel(Row, v);
    EXPECT_EQ(H.canvas->BitPlane[2][3], 1);
    EXPECT_EQ(H.canvas->BitPlane[2][4], 2);  // the closing cell of the row exists
    // Offsets that wrap in 16 bits: column 65535 + 1 is column 0.
    StartImage(65535, 0, 2, 1, false);
    raster.AddPixel(Row, 8);
    raster.AddPixel(Row, 9);
    EXPECT_EQ(H.canvas->BitPlane[0][0], 9);
    // Wholly outside.
    StartImage(100, 100, 2, 2, false);
    for (int i = 0; i < 4; ++i) raster.AddPixel(Row, 5);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_NE(H.canvas->BitPlane[r][c], 5);
}

TEST(Raster, ZeroSizedImagesPlaceNothing) {
    Fresh(4, 4);
    StartImage(0, 0, 0, 3, false);
    for (int i = 0; i < 70000; ++i) raster.AddPixel(Row, 3);  // width 0: raster.Xpos wraps through 65536 pixels a row
    StartImage(0, 0, 3, 0, false);
    for (int i = 0; i < 10; ++i) raster.AddPixel(Row, 4);
    EXPECT_EQ(raster.interleave, 5);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(H.canvas->BitPlane[r][c], 0);
}

}  // namespace
