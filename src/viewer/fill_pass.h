// The render pass under --fill: every character (and each of its sub-samples) the exact area mean
// of the picture over its rectangle, drawn as a ramp character, in colour, or as a shape of its
// set in two colours.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "colour.h"
#include "fill_make.h"
#include "ramp.h"
#include "drawing.h"
#include "viewer.h"

namespace render {

// The levels map of focus mode on each channel: [bot, top] stretched to [0, 255], the same for
// the three channels so that hues keep; inverted with the inverse ramp.
inline Shade Levels(const ViewState& vs, Shade s, bool focus, bool invert) {
    if (s.transparent) return s;
    auto map = [&](std::uint8_t c) {
        std::int32_t v = c;
        if (focus && vs.top > vs.bot) v = std::clamp((v - vs.bot) * 255 / (vs.top - vs.bot), 0, 255);
        return static_cast<std::uint8_t>(invert ? 255 - v : v);
    };
    return Shade{Colour{map(s.colour.red), map(s.colour.green), map(s.colour.blue)}, false};
}

// One pass over the view: measuring (the focus range over the characters), or drawing them.
template <class Out>
void DrawLooks(ViewState& vs, Out& out, const ViewScreen& screen) {
    const bool inPlace = screen.InPlace();
    const FillLooks& looks = vs.looks;
    const bool focus = vs.f != 0;
    for (std::int32_t j = 0; j < looks.lines; ++j) {
        out.Captured('\n');
        // drawn in place, the picture starts where the cursor stands after the clear, on the
        // screen's first row, and each line after it is placed on its row: a line as wide as the
        // terminal leaves the cursor at the last column, where a line feed could wrap or scroll;
        // drawn into a rectangle of the screen (a thumbnail), each line starts at its left edge
        if (vs.adj == 0 && !screen.StartLineAt(j)) {
            if (j > 0 && inPlace) WriteRowStart(static_cast<int>(j) + 1);
            if (!inPlace) out.LineStart();
        }
        for (std::int32_t c = 0; c < looks.columns; ++c) {
            const FillChar& f = looks.chars[static_cast<std::size_t>(j) * looks.columns + c];
            const std::int32_t z = static_cast<std::int32_t>(f.z);
            const std::int32_t brightness = focus ? Stretch(vs.bot, vs.top, z) : (vs.cc == 1 ? z : Mixed(f.all, vs.cc));
            if (vs.adj != 0) continue;
            const char ch = RampChar(vs, brightness);
            out.Captured(ch);
            if constexpr (std::is_same_v<Out, SymbolsOut>) {
                const bool invert = vs.inverse != 0;
                out.Put(f.look.glyph, Levels(vs, f.look.fg, focus, invert), Levels(vs, f.look.bg, focus, invert));
            } else {
                out.Put(ch, Levels(vs, f.colour, focus, false));
            }
        }
        if (vs.adj == 0) out.LineEnd();
    }
}

template <class Picture>
void FillPass(ViewState& vs, const PictureStore& store, const Drawing& drawing, Capture* capture) {
    Picture picture(store);
    const ViewerSetup& setup = drawing.setup;
    const bool trueColour = setup.colour == ColourMode::TrueColour;
    bool& coloured = drawing.screen.coloured;
    if (setup.colour != ColourMode::Off && setup.symbols != Symbols::None) {
        MakeLooks(vs, picture, store, setup.symbols, setup.background);
        SymbolsOut out(capture, trueColour, coloured);
        DrawLooks(vs, out, drawing.screen);
        return;
    }
    MakeLooks(vs, picture, store, Symbols::None, setup.background);
    if (setup.colour == ColourMode::Off) {
        PlainOut out(capture);
        DrawLooks(vs, out, drawing.screen);
    } else {
        ColourOut out(capture, trueColour, coloured);
        DrawLooks(vs, out, drawing.screen);
    }
}

}  // namespace render
