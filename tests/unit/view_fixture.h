// A fixture for tests of the render pass: a picture on the canvas, a view, and its printed passes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "support.h"
#include "viewer/viewer.h"

class ViewTest : public testing::Test {
protected:
    // An image of the given size filling a screen of that size, every cell index 0.
    void Image(std::uint16_t w, std::uint16_t h) {
        ReleaseCanvas();
        NewCanvas(w, h);
        idesc = ImageDesc{0, 0, w, h, 0};
    }
    std::string Pass() {
        return Printed([&] { RenderPass(vs); });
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
    ViewState vs;
};
