// The glyphs a character may take under --fill: each with the sub-samples it inks, drawn as a
// small grid, and the sets of shapes it belongs to. Every set is read from this one table.
#pragma once

#include <cstdint>

#include "viewer.h"

// The sets a glyph belongs to, a bit each.
enum GlyphSets : std::uint8_t {
    InPlain = 1,     // the plain character: one colour, no shape
    InHalf = 2,      // --symbols=half (and --blocks under --fill)
    InQuadrant = 4,  // --symbols=quadrant
    InBlock = 8,     // --symbols=block
    InSextant = 16,  // --symbols=sextant
    InShapes = InHalf | InQuadrant | InBlock | InSextant,
};

// A glyph: its code point, what it inks, and its sets. The ink is rows from the top, split by
// spaces, each as many characters wide, '#' inked and '.' not; a set whose grid is a whole
// multiple of the drawing's reads each of its sub-samples from the drawing's cell over it (so
// "# ." is the upper half over 1 by 2, 2 by 2 or 8 by 8 sub-samples alike).
struct GlyphRow {
    char32_t code;
    const char* ink;
    std::uint8_t sets;
};

// In the order every set lists its shapes, which decides ties: the full block, the upper half
// (and its complement, where the ink must be the lower half), the quadrants, the lower and the
// left eighths, the sextants in the order of their sub-samples read as a binary number (bit
// row * 2 + column), and the space last. The left half is both the fourth left eighth and the
// sextant of number 21: the sextants before it come before the left eighths, and those after it
// after them, so that both sets keep their order.
inline constexpr GlyphRow Glyphs[] = {
    {0x2588, "#", InPlain | InShapes},
    {0x2580, "# .", InHalf | InQuadrant | InBlock},
    {0x2584, ". #", InHalf | InQuadrant | InBlock},
    // the quadrants U+2596 to U+259F
    {0x2596, ".. #.", InQuadrant | InBlock},
    {0x2597, ".. .#", InQuadrant | InBlock},
    {0x2598, "#. ..", InQuadrant | InBlock},
    {0x2599, "#. ##", InQuadrant | InBlock},
    {0x259A, "#. .#", InQuadrant | InBlock},
    {0x259B, "## #.", InQuadrant | InBlock},
    {0x259C, "## .#", InQuadrant | InBlock},
    {0x259D, ".# ..", InQuadrant | InBlock},
    {0x259E, ".# #.", InQuadrant | InBlock},
    {0x259F, ".# ##", InQuadrant | InBlock},
    // the lower eighths U+2581 to U+2587, one to seven (the lower half among them, above)
    {0x2581, ". . . . . . . #", InBlock},
    {0x2582, ". . . . . . # #", InBlock},
    {0x2583, ". . . . . # # #", InBlock},
    {0x2585, ". . . # # # # #", InBlock},
    {0x2586, ". . # # # # # #", InBlock},
    {0x2587, ". # # # # # # #", InBlock},
    // the sextants U+1FB00 on, numbers 1 to 20
    {0x1FB00, "#. .. ..", InSextant},
    {0x1FB01, ".# .. ..", InSextant},
    {0x1FB02, "## .. ..", InSextant},
    {0x1FB03, ".. #. ..", InSextant},
    {0x1FB04, "#. #. ..", InSextant},
    {0x1FB05, ".# #. ..", InSextant},
    {0x1FB06, "## #. ..", InSextant},
    {0x1FB07, ".. .# ..", InSextant},
    {0x1FB08, "#. .# ..", InSextant},
    {0x1FB09, ".# .# ..", InSextant},
    {0x1FB0A, "## .# ..", InSextant},
    {0x1FB0B, ".. ## ..", InSextant},
    {0x1FB0C, "#. ## ..", InSextant},
    {0x1FB0D, ".# ## ..", InSextant},
    {0x1FB0E, "## ## ..", InSextant},
    {0x1FB0F, ".. .. #.", InSextant},
    {0x1FB10, "#. .. #.", InSextant},
    {0x1FB11, ".# .. #.", InSextant},
    {0x1FB12, "## .. #.", InSextant},
    {0x1FB13, ".. #. #.", InSextant},
    // the left eighths U+2589 to U+258F, seven eighths to one, with the left half
    {0x2589, "#######.", InBlock},
    {0x258A, "######..", InBlock},
    {0x258B, "#####...", InBlock},
    {0x258C, "#.", InBlock | InSextant},  // four eighths, and the sextant of number 21
    {0x258D, "###.....", InBlock},
    {0x258E, "##......", InBlock},
    {0x258F, "#.......", InBlock},
    // the sextants, numbers 22 to 62, with the right half at 42
    {0x1FB14, ".# #. #.", InSextant},
    {0x1FB15, "## #. #.", InSextant},
    {0x1FB16, ".. .# #.", InSextant},
    {0x1FB17, "#. .# #.", InSextant},
    {0x1FB18, ".# .# #.", InSextant},
    {0x1FB19, "## .# #.", InSextant},
    {0x1FB1A, ".. ## #.", InSextant},
    {0x1FB1B, "#. ## #.", InSextant},
    {0x1FB1C, ".# ## #.", InSextant},
    {0x1FB1D, "## ## #.", InSextant},
    {0x1FB1E, ".. .. .#", InSextant},
    {0x1FB1F, "#. .. .#", InSextant},
    {0x1FB20, ".# .. .#", InSextant},
    {0x1FB21, "## .. .#", InSextant},
    {0x1FB22, ".. #. .#", InSextant},
    {0x1FB23, "#. #. .#", InSextant},
    {0x1FB24, ".# #. .#", InSextant},
    {0x1FB25, "## #. .#", InSextant},
    {0x1FB26, ".. .# .#", InSextant},
    {0x1FB27, "#. .# .#", InSextant},
    {0x2590, ".# .# .#", InSextant},
    {0x1FB28, "## .# .#", InSextant},
    {0x1FB29, ".. ## .#", InSextant},
    {0x1FB2A, "#. ## .#", InSextant},
    {0x1FB2B, ".# ## .#", InSextant},
    {0x1FB2C, "## ## .#", InSextant},
    {0x1FB2D, ".. .. ##", InSextant},
    {0x1FB2E, "#. .. ##", InSextant},
    {0x1FB2F, ".# .. ##", InSextant},
    {0x1FB30, "## .. ##", InSextant},
    {0x1FB31, ".. #. ##", InSextant},
    {0x1FB32, "#. #. ##", InSextant},
    {0x1FB33, ".# #. ##", InSextant},
    {0x1FB34, "## #. ##", InSextant},
    {0x1FB35, ".. .# ##", InSextant},
    {0x1FB36, "#. .# ##", InSextant},
    {0x1FB37, ".# .# ##", InSextant},
    {0x1FB38, "## .# ##", InSextant},
    {0x1FB39, ".. ## ##", InSextant},
    {0x1FB3A, "#. ## ##", InSextant},
    {0x1FB3B, ".# ## ##", InSextant},
    {0x0020, ".", InShapes},
};

// A set of shapes: its glyphs' bit in the table, and the sub-samples a character has across
// and down for it.
struct ShapeSet {
    Symbols set;
    std::uint8_t tag;
    int columns;
    int rows;
};
inline constexpr ShapeSet ShapeSets[] = {
    {Symbols::None, InPlain, 1, 1},     {Symbols::Half, InHalf, 1, 2},     {Symbols::Quadrant, InQuadrant, 2, 2},
    {Symbols::Block, InBlock, 8, 8}, {Symbols::Sextant, InSextant, 2, 3},
};

// A code point in UTF-8, ended by a zero byte.
struct Utf8 {
    char text[5]{};
};
constexpr Utf8 Utf8Of(char32_t code) {
    Utf8 u;
    if (code < 0x80) {
        u.text[0] = static_cast<char>(code);
    } else if (code < 0x800) {
        u.text[0] = static_cast<char>(0xC0 | (code >> 6));
        u.text[1] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        u.text[0] = static_cast<char>(0xE0 | (code >> 12));
        u.text[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        u.text[2] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        u.text[0] = static_cast<char>(0xF0 | (code >> 18));
        u.text[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        u.text[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        u.text[3] = static_cast<char>(0x80 | (code & 0x3F));
    }
    return u;
}

// The UTF-8 of a glyph of the table, for the outputs that draw one of their own; the build
// stops where the table has no such glyph.
constexpr Utf8 TableGlyph(char32_t code) {
    for (const GlyphRow& g : Glyphs) {
        if (g.code == code) return Utf8Of(code);
    }
    throw "a glyph the table does not hold";  // not a constant: the build stops here
}
template <char32_t Code>
inline constexpr Utf8 GlyphText = TableGlyph(Code);
