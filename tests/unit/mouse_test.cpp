// Unit tests of the mouse: its reports read from bytes, the wheel and drags they make, and the view's zoom about a point and drag.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "viewer/commands.h"
#include "viewer/geometry.h"
#include "viewer/keys.h"
#include "viewer/mouse.h"

namespace {

// Bytes as a terminal or a script gives them, one at a time, then the end.
class Bytes final : public KeyBytes {
public:
    explicit Bytes(std::string text) : text_(std::move(text)) {}
    int Next(int) override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : EOF; }

private:
    std::string text_;
    std::size_t at_ = 0;
};

struct Report {
    int key;
    int button = 0, column = 0, line = 0;
    bool release = false;
};

// Every key of the bytes, with the mouse's report of each KeyMouse.
std::vector<Report> KeysOf(const std::string& text, bool terminal) {
    Bytes bytes(text);
    KeyReader reader;
    std::vector<Report> keys;
    for (;;) {
        const int key = reader.ReadKey(bytes.Next(-1), bytes, terminal);
        if (key == EOF) return keys;
        if (key != KeyMouse) {
            keys.push_back(Report{key});
            continue;
        }
        const MouseReport& m = reader.Mouse();
        keys.push_back(Report{key, m.button, m.column, m.line, m.release});
    }
}

bool operator==(const Report& a, const Report& b) {
    return a.key == b.key && a.button == b.button && a.column == b.column && a.line == b.line && a.release == b.release;
}

std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << "{key " << r.key << ", " << r.button << ";" << r.column << ";" << r.line << (r.release ? " m}" : "}");
}

// The reports among keys, at a terminal and in a script alike: a press, a move with the button
// held, a release, the wheel; keys before, between and after them; reports that break the form
// are keys of no command, and what follows them is read as before (malformed mouse report).
TEST(MouseReports, ReadFromBytesAmongKeys) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Report> keys;
    };
    const Case cases[] = {
        {"press", "\x1b[<0;12;5M", {{KeyMouse, 0, 12, 5}}},
        {"release", "\x1b[<0;12;5m", {{KeyMouse, 0, 12, 5, true}}},
        {"drag", "\x1b[<32;13;6M", {{KeyMouse, 32, 13, 6}}},
        {"wheel up and down", "\x1b[<64;80;24M\x1b[<65;1;1M", {{KeyMouse, 64, 80, 24}, {KeyMouse, 65, 1, 1}}},
        {"among keys", "a\x1b[<64;3;4Mb\x1b[Az",
         {{'a'}, {KeyMouse, 64, 3, 4}, {'b'}, {KeyUp}, {'z'}}},
        {"the largest cell", "\x1b[<0;9999;9999M", {{KeyMouse, 0, 9999, 9999}}},
        {"a field missing", "\x1b[<0;12Mi", {{KeyOther}, {'i'}}},
        {"an empty field", "\x1b[<0;;5Mi", {{KeyOther}, {'i'}}},
        {"a fourth field", "\x1b[<0;1;2;3Mi", {{KeyOther}, {'i'}}},
        {"a cell at 0", "\x1b[<0;0;5Mi", {{KeyOther}, {'i'}}},
        {"a number past 9999", "\x1b[<0;10000;5Mi", {{KeyOther}, {'i'}}},
        {"longer than any report", "\x1b[<0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1Mi", {{KeyOther}, {'i'}}},
        {"another final byte", "\x1b[<0;1;1Hi", {{KeyOther}, {'i'}}},
        {"no < before it", "\x1b[0;1;1Mi", {{KeyOther}, {'i'}}},
        {"a blank in it", "\x1b[<0;1 ;1Mi", {{KeyOther}, {'i'}}},
    };
    for (const Case& c : cases) {
        for (bool terminal : {true, false}) {
            EXPECT_EQ(KeysOf(c.bytes, terminal), c.keys) << c.name << (terminal ? " at a terminal" : " in a script");
        }
    }
}

// A report cut by the end of the input ends it, as any sequence does.
TEST(MouseReports, CutByTheEndOfInput) {
    EXPECT_EQ(KeysOf("z\x1b[<64;3", false), std::vector<Report>{{'z'}});
}

TEST(MouseReports, ParsedFromTheirParameters) {
    struct Case {
        const char* parameters;
        int final;
        std::optional<MouseReport> report;
    };
    const Case cases[] = {
        {"<0;1;1", 'M', MouseReport{0, 1, 1, false}},  {"<35;80;24", 'M', MouseReport{35, 80, 24, false}},
        {"<64;10;2", 'm', MouseReport{64, 10, 2, true}}, {"<0;1;1", '~', std::nullopt},
        {"<", 'M', std::nullopt},                       {"<;1;1", 'M', std::nullopt},
        {"<0;1;1;", 'M', std::nullopt},                 {"<0;1;", 'M', std::nullopt},
        {"0;1;1", 'M', std::nullopt},                   {"<0;1;0", 'M', std::nullopt},
        {"<99999;1;1", 'M', std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<MouseReport> got = ParseMouseReport(c.parameters, std::strlen(c.parameters), c.final);
        ASSERT_EQ(got.has_value(), c.report.has_value()) << c.parameters;
        if (!got) continue;
        EXPECT_EQ(got->button, c.report->button) << c.parameters;
        EXPECT_EQ(got->column, c.report->column) << c.parameters;
        EXPECT_EQ(got->line, c.report->line) << c.parameters;
        EXPECT_EQ(got->release, c.report->release) << c.parameters;
    }
}

// A run of reports, one after another: the wheel where it points (the cell from 0), a drag only
// after a press of the first button and until its release, by the cells moved since the last
// report; Ctrl, Shift and Alt change nothing; other buttons ask nothing.
TEST(MouseGestures, WheelAndDrags) {
    struct Step {
        MouseReport report;
        Gesture gesture;
        Pointer pointer;  // when the gesture is not None
    };
    const Step steps[] = {
        {{64, 10, 5, false}, Gesture::WheelUp, {9, 4, 0, 0}},
        {{65, 1, 1, false}, Gesture::WheelDown, {0, 0, 0, 0}},
        {{65 + 16, 3, 2, false}, Gesture::WheelDown, {2, 1, 0, 0}},
        {{32, 5, 5, false}, Gesture::None, {}},  // a move before any press
        {{0, 5, 5, false}, Gesture::None, {}},   // the press
        {{32, 8, 3, false}, Gesture::Drag, {7, 2, 3, -2}},
        {{32, 8, 3, false}, Gesture::None, {}},  // the same cell again
        {{32 + 16, 6, 3, false}, Gesture::Drag, {5, 2, -2, 0}},
        {{64, 6, 3, false}, Gesture::WheelUp, {5, 2, 0, 0}},  // the wheel during a drag
        {{32, 6, 4, false}, Gesture::Drag, {5, 3, 0, 1}},
        {{0, 6, 4, true}, Gesture::None, {}},    // the release
        {{32, 9, 9, false}, Gesture::None, {}},  // no longer held
        {{2, 4, 4, false}, Gesture::None, {}},   // the right button
        {{34, 5, 5, false}, Gesture::None, {}},
        {{2, 5, 5, true}, Gesture::None, {}},
        {{35, 7, 7, false}, Gesture::None, {}},  // a move with no button
    };
    MouseGestures gestures;
    int k = 0;
    for (const Step& step : steps) {
        Pointer pointer{-1, -1, -1, -1};
        EXPECT_EQ(gestures.Take(step.report, pointer), step.gesture) << "step " << k;
        if (step.gesture != Gesture::None) {
            EXPECT_EQ(pointer.column, step.pointer.column) << "step " << k;
            EXPECT_EQ(pointer.line, step.pointer.line) << "step " << k;
            EXPECT_EQ(pointer.across, step.pointer.across) << "step " << k;
            EXPECT_EQ(pointer.down, step.pointer.down) << "step " << k;
        }
        ++k;
    }
}

// A picture of width by height pixels, whose pixels the geometry never reads.
PictureStore Sized(std::uint32_t width, std::uint32_t height) {
    PictureStore store;
    store.width = width;
    store.height = height;
    return store;
}

// The filled view at 50 by 25 characters of a picture of 100 by 100: the first scale is 0.5
// (50 / 100, and 2 x 25 / 100), zoomed in a step 0.75. The wheel over the character at column
// c, line l keeps the picture's point at its middle, x0 + (c + 0.5) / s, y0 + 2 (l + 0.5) / s,
// under it:
// - (10, 5) from the first view: the point is (21, 22); at 0.75, x0 = 21 - 10.5 / 0.75 = 7 and
//   y0 = 22 - 11 / 0.75 = 7 1/3.
// - then (0, 0) a step in: the point is (7 + 0.5 / 0.75, 7 1/3 + 1 / 0.75) = (7 2/3, 8 2/3); at
//   1.125, x0 = 7 2/3 - 0.5 / 1.125 = 7 2/9 and y0 = 8 2/3 - 1 / 1.125 = 7 7/9.
// - out again twice: a step to 0.75 about (0, 0), then the first view, whose corner is (0, 0).
// - (49, 24) from the first view, the last character: the point is (99, 98); x0 = 99 - 49.5 /
//   0.75 = 33, y0 = 98 - 49 / 0.75 = 32 2/3 (both inside the largest corner, 100 - 66 2/3).
TEST(FillZoomAt, KeepsThePointUnderThePointer) {
    const FillView view;
    const PictureStore picture = Sized(100, 100);
    ViewState vs;
    vs.gx = 50;
    vs.gy = 25;
    view.FirstView(vs, picture);
    ASSERT_DOUBLE_EQ(vs.fill.first, 0.5);

    ASSERT_TRUE(view.ZoomAt(vs, picture, 1, 10, 5));
    EXPECT_EQ(vs.fill.zoom, 1);
    EXPECT_DOUBLE_EQ(vs.fill.scale, 0.75);
    EXPECT_NEAR(vs.fill.x0, 7, 1e-9);
    EXPECT_NEAR(vs.fill.y0, 7 + 1.0 / 3, 1e-9);

    ASSERT_TRUE(view.ZoomAt(vs, picture, 1, 0, 0));
    EXPECT_DOUBLE_EQ(vs.fill.scale, 1.125);
    EXPECT_NEAR(vs.fill.x0, 7 + 2.0 / 9, 1e-9);
    EXPECT_NEAR(vs.fill.y0, 7 + 7.0 / 9, 1e-9);

    ASSERT_TRUE(view.ZoomAt(vs, picture, -1, 0, 0));
    EXPECT_NEAR(vs.fill.x0, 7, 1e-9);  // the same point under (0, 0): back where the step began
    EXPECT_NEAR(vs.fill.y0, 7 + 1.0 / 3, 1e-9);
    ASSERT_TRUE(view.ZoomAt(vs, picture, -1, 30, 20));
    EXPECT_EQ(vs.fill.zoom, 0);
    EXPECT_EQ(vs.fill.x0, 0);
    EXPECT_EQ(vs.fill.y0, 0);
    EXPECT_FALSE(view.ZoomAt(vs, picture, -1, 30, 20));  // never out past the first view

    ASSERT_TRUE(view.ZoomAt(vs, picture, 1, 49, 24));
    EXPECT_NEAR(vs.fill.x0, 33, 1e-9);
    EXPECT_NEAR(vs.fill.y0, 32 + 2.0 / 3, 1e-9);
}

// A picture of 200 by 50 at 50 by 25: the first scale is 0.25 (50 / 200; 2 x 25 / 50 is 1), and
// the view a step in (0.375) is 133 1/3 pixels tall, past the picture's 50: its top stays at 0.
// Across, the wheel at (25, 3) keeps x = 25.5 / 0.25 = 102 under it: x0 = 102 - 25.5 / 0.375 = 34.
// A picture of 100 by 100 at 80 by 25 is 50 characters wide at its first scale, 0.5: the wheel at
// (79, 24), right of the picture, points at (159, 98); a step in, x0 = 159 - 79.5 / 0.75 = 53
// is past the largest corner across, 0 (the view, 106 2/3 pixels, holds the picture's width),
// and y0 = 98 - 49 / 0.75 = 32 2/3; a step further in (1.125) the point is 79.5 / 0.75 = 106
// across, and 106 - 79.5 / 1.125 = 35 1/3 is past the largest corner, 100 - 80 / 1.125 = 28 8/9:
// the view stops at the picture's right edge. A picture one pixel across is past 16 characters
// a pixel already.
TEST(FillZoomAt, StopsAtTheEdgesAndAtSixteen) {
    const FillView view;
    const PictureStore wide = Sized(200, 50);
    ViewState vs;
    vs.gx = 50;
    vs.gy = 25;
    view.FirstView(vs, wide);
    ASSERT_DOUBLE_EQ(vs.fill.first, 0.25);
    ASSERT_TRUE(view.ZoomAt(vs, wide, 1, 25, 3));
    EXPECT_NEAR(vs.fill.x0, 34, 1e-9);
    EXPECT_EQ(vs.fill.y0, 0);

    const PictureStore square = Sized(100, 100);
    vs.gx = 80;
    view.FirstView(vs, square);
    ASSERT_DOUBLE_EQ(vs.fill.first, 0.5);
    ASSERT_TRUE(view.ZoomAt(vs, square, 1, 79, 24));
    EXPECT_EQ(vs.fill.x0, 0);
    EXPECT_NEAR(vs.fill.y0, 32 + 2.0 / 3, 1e-9);
    ASSERT_TRUE(view.ZoomAt(vs, square, 1, 79, 24));
    EXPECT_NEAR(vs.fill.x0, 28 + 8.0 / 9, 1e-9);

    const PictureStore dot = Sized(1, 1);
    view.FirstView(vs, dot);
    EXPECT_FALSE(view.ZoomAt(vs, dot, 1, 0, 0));
    EXPECT_EQ(vs.fill.zoom, 0);
}

// A drag carries the picture with the pointer: at 0.75 (100 by 100 at 50 by 25, a step in),
// from the corner (7, 7 1/3), 3 columns right and 2 lines up move it to (7 - 3 / 0.75, 7 1/3 +
// 4 / 0.75) = (3, 12 2/3); 10 more columns right stop at the left edge, 0; at the edge, 5 more
// move nothing. In the first view the whole picture is in view, and no drag moves it.
TEST(FillDrag, CarriesThePictureWithThePointer) {
    const FillView view;
    const PictureStore picture = Sized(100, 100);
    ViewState vs;
    vs.gx = 50;
    vs.gy = 25;
    view.FirstView(vs, picture);
    EXPECT_FALSE(view.Drag(vs, picture, 1, 1));
    ASSERT_TRUE(view.ZoomAt(vs, picture, 1, 10, 5));
    ASSERT_TRUE(view.Drag(vs, picture, 3, -2));
    EXPECT_NEAR(vs.fill.x0, 3, 1e-9);
    EXPECT_NEAR(vs.fill.y0, 12 + 2.0 / 3, 1e-9);
    ASSERT_TRUE(view.Drag(vs, picture, 10, 0));
    EXPECT_EQ(vs.fill.x0, 0);
    EXPECT_NEAR(vs.fill.y0, 12 + 2.0 / 3, 1e-9);
    EXPECT_FALSE(view.Drag(vs, picture, 5, 0));
}

// Only the filled view takes the pointer; the others answer that nothing moved.
TEST(FillZoomAt, OnlyTheFilledViewTakesThePointer) {
    const FitView fit;
    const ClassicView classic;
    const FillView fill;
    EXPECT_FALSE(fit.TakesThePointer());
    EXPECT_FALSE(classic.TakesThePointer());
    EXPECT_TRUE(fill.TakesThePointer());
}

}  // namespace
