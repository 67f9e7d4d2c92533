// The picture's colours on standard output: the nearest palette entry, and the outputs of a pass.
#pragma once

#include <cstdint>
#include <cstdio>

#include "../picture/picture.h"
#include "glyphs.h"
#include "look.h"
#include "output.h"

// The entry of the 256-colour palette nearest to a colour, by squared distance over red, green
// and blue: one of the 6 x 6 x 6 cube (levels 0, 95, 135, 175, 215, 255; entry 16 + 36 r + 6 g + b)
// or of the grey ramp (entry 232 + k, level 8 + 10 k). Ties go to the lower level, and between
// the cube and the grey ramp to the cube.
std::uint8_t Nearest256(const Colour& c);

// The value WriteColour takes for a colour; two colours that print alike give the same value.
inline std::int32_t ColourValue(bool trueColour, const Colour& c) {
    if (trueColour) return std::int32_t{c.red} << 16 | std::int32_t{c.green} << 8 | c.blue;
    return Nearest256(c);
}

// Plain characters, as the classic program prints them.
class PlainOut : public CapturedOut {
public:
    static constexpr bool Coloured = false;
    static constexpr bool Blocks = false;
    explicit PlainOut(Capture* capture) : CapturedOut(capture) {}
    void LineStart() { std::putchar('\n'); }
    void Put(char ch, const Shade&) { std::putchar(ch); }
    void LineEnd() {}
};

// Each character in its cell's colour; an escape only where the colour changes. A transparent
// cell is a blank with no colour set.
class ColourOut : public CapturedOut {
public:
    static constexpr bool Coloured = true;
    static constexpr bool Blocks = false;
    // coloured: whether the terminal shows a colour that a line set (kept by the viewer's screen)
    ColourOut(Capture* capture, bool trueColour, bool& coloured)
        : CapturedOut(capture, &coloured), trueColour_(trueColour), coloured_(coloured) {}
    void LineStart() { std::putchar('\n'); }
    void Put(char ch, const Shade& shade) {
        if (shade.transparent) {
            LineEnd();
            std::putchar(' ');
            return;
        }
        const std::int32_t value = ColourValue(trueColour_, shade.colour);
        if (value != last_) {
            WriteColour(38, trueColour_, value);
            coloured_ = true;
        }
        last_ = value;
        std::putchar(ch);
    }
    void LineEnd() {
        if (last_ >= 0) {
            WriteColourReset();
            coloured_ = false;
        }
        last_ = -1;
    }

private:
    bool trueColour_;
    bool& coloured_;
    std::int32_t last_ = -1;  // no colour set on this line yet
};

// A glyph in two colours a character: the ink in the foreground, the rest in the background, or
// where the rest is transparent the terminal's default background; an escape only where a
// colour changes, and a blank with no colour set where the whole character is transparent.
class SymbolsOut : public CapturedOut {
public:
    static constexpr bool Coloured = true;
    static constexpr bool Blocks = true;
    SymbolsOut(Capture* capture, bool trueColour, bool& coloured)
        : CapturedOut(capture, &coloured), trueColour_(trueColour), coloured_(coloured) {}
    void LineStart() { std::putchar('\n'); }
    void Put(const char* glyph, const Shade& ink, const Shade& rest) {
        if (ink.transparent && rest.transparent) {
            LineEnd();
            std::putchar(' ');
            return;
        }
        if (rest.transparent && bg_ >= 0) {
            WriteSequence(sequence::DefaultBackground);
            bg_ = -1;
        }
        if (!ink.transparent) {
            const std::int32_t fg = ColourValue(trueColour_, ink.colour);
            if (fg != fg_) WriteColour(38, trueColour_, fg);
            fg_ = fg;
        }
        if (!rest.transparent) {
            const std::int32_t bg = ColourValue(trueColour_, rest.colour);
            if (bg != bg_) WriteColour(48, trueColour_, bg);
            bg_ = bg;
        }
        coloured_ = true;
        std::fputs(glyph, stdout);
    }
    void LineEnd() {
        if (fg_ >= 0 || bg_ >= 0) {
            WriteColourReset();
            coloured_ = false;
        }
        fg_ = bg_ = -1;
    }

private:
    bool trueColour_;
    bool& coloured_;
    std::int32_t fg_ = -1;
    std::int32_t bg_ = -1;
};

// Two cells a character: the upper half block in the upper cell's colour on a background of
// the lower cell's; an escape only where either colour changes. A transparent half is left in
// the terminal's default background: an opaque lower half alone is the lower half block in its
// colour, and two transparent halves are a blank with no colour set.
class BlocksOut : public SymbolsOut {
public:
    using SymbolsOut::SymbolsOut;
    // U+2580 upper half block, or U+2584 lower half block for a lower half alone
    void Put(const Shade& upper, const Shade& lower) {
        if (upper.transparent) {
            SymbolsOut::Put(GlyphText<0x2584>.text, lower, upper);
        } else {
            SymbolsOut::Put(GlyphText<0x2580>.text, upper, lower);
        }
    }
};
