// A fixture for tests of the render pass: a picture on the canvas (or a composed screen), a
// view, the options, and its printed passes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"
#include "options.h"
#include "plan.h"
#include "picture/canvas.h"
#include "support.h"
#include "viewer/capture.h"
#include "viewer/geometry.h"
#include "viewer/render.h"
#include "viewer/screen.h"
#include "viewer/viewer.h"

// The picture, the view and the options that passes are drawn from, by the names the program
// knows them by, with the passes printed.
class PassHarness {
public:
    // A picture of colours over Screen, the size of the canvas, as the composed screen is.
    class ScreenOf : public Picture {
    public:
        ScreenOf(const ScreenPixel* pixels, const GIFdescriptor& gdesc) : pixels_(pixels), gdesc_(gdesc) {}
        PictureStore Store() const override {
            PictureStore s;
            s.layout = Layout::Colours;
            s.width = gdesc_.gd_Width;
            s.height = gdesc_.gd_Height;
            s.pixels = reinterpret_cast<const std::uint8_t*>(pixels_);
            return s;
        }

    private:
        const ScreenPixel* pixels_;
        GIFdescriptor gdesc_;
    };

    // An image of the given size filling a screen of that size, every cell index 0.
    void Image(std::uint16_t w, std::uint16_t h) {
        NewCanvas(w, h);
        idesc = ImageDesc{0, 0, w, h, 0};
    }
    // A fresh zero-filled canvas of the given logical screen size.
    void NewCanvas(std::uint16_t w, std::uint16_t h) {
        h_.NewCanvas(w, h);
        BitPlane = h_.canvas->BitPlane;
    }

    // The picture a pass draws: with --gif89a and a screen, the screen; else the last image.
    PictureStore Store() {
        if (Opt.gif89a && Screen != nullptr) return ScreenOf(Screen, h_.head.gdesc).Store();
        return ClassicPicture(*h_.canvas, idesc, LocalColourTable).Store();
    }

    std::string Pass(bool capturing = false) {
        vs.gx = gx;
        vs.gy = gy;
        const ViewerSetup setup = PlanFor(Opt, AbilitiesFrom(ReadEnvironment(), StreamsSeen{}), false);
        const ClassicPicture classic(*h_.canvas, idesc, LocalColourTable);
        const ScreenOf composed(Screen, h_.head.gdesc);
        const Picture& picture = Opt.gif89a && Screen != nullptr ? static_cast<const Picture&>(composed) : classic;
        return Printed([&] { RenderPass(vs, Drawing{picture, setup, screen, capture}, capturing); });
    }
    // A measuring pass, which prints nothing, then the drawing pass after it.
    std::string Focus() {
        vs.f = 1;
        vs.adj = 1;
        vs.top = 0;
        vs.bot = 256;
        EXPECT_EQ(Pass(), "");
        vs.adj = 0;
        return Pass();
    }

    // The geometry of --fit at the output size gx by gy (nothing without the option).
    void FitFirstView(ViewState& v) {
        v.gx = gx;
        v.gy = gy;
        v.fit = FitPlace{};
        v.view = ViewMode::Classic;
        if (Opt.fit) FitView{}.FirstView(v, Store());
    }
    void FitZoomIn(ViewState& v) {
        if (v.view == ViewMode::Fit) FitView{}.ZoomIn(v, Store());
    }
    void FitPan(ViewState& v, int across, int down) {
        if (v.view == ViewMode::Fit) FitView{}.Pan(v, Store(), across, down);
    }

    // Characters on each line of a printed pass.
    static std::vector<std::size_t> LineLengths(const std::string& out) {
        std::vector<std::size_t> lengths;
        for (std::size_t at = out.find('\n'); at != std::string::npos;) {
            const std::size_t next = out.find('\n', at + 1);
            lengths.push_back((next == std::string::npos ? out.size() : next) - at - 1);
            at = next;
        }
        return lengths;
    }

    Harness h_;
    ViewState vs;
    // What the pass draws from, by the names the program knows them by.
    ImageDesc idesc{};
    RGB LocalColourTable[MaxColours]{};
    std::uint8_t** BitPlane = nullptr;
    ScreenPixel* Screen = nullptr;  // with Opt.gif89a, the composed screen in place of the canvas
    Options Opt;
    std::int16_t gx = 79;
    std::int16_t gy = 24;
    ViewScreen screen;
    Capture capture;
};

class ViewTest : public testing::Test, public PassHarness {};
