// What a character shows: a colour or none, and a glyph in two of them.
#pragma once

#include "../picture/picture.h"

// A colour to show, or none: where the sample is transparent the terminal's own background
// shows through.
struct Shade {
    Colour colour;
    bool transparent = false;
};

// A character: its glyph (UTF-8), its ink and the rest. Where the rest is transparent, the
// terminal's own background shows there.
struct Look {
    const char* glyph;
    Shade fg;
    Shade bg;
};
