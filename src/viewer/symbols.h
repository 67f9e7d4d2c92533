// Finer shapes in a character: per character the shape of its set and the two colours with the
// least squared error over its sub-samples.
#pragma once

#include <cstdint>

#include "glyphs.h"
#include "look.h"
#include "viewer.h"

// Sub-samples a character has across and down for a set.
struct SymbolGrid {
    int columns;
    int rows;
};
constexpr SymbolGrid GridOf(Symbols set) {
    for (const ShapeSet& s : ShapeSets) {
        if (s.set == set) return {s.columns, s.rows};
    }
    return {1, 1};
}

// One sub-sample as the choice sees it: a colour (the mean of its opaque part, or over a known
// background the mean of its whole area), or transparent.
struct SubSample {
    float red;
    float green;
    float blue;
    bool transparent;
};

// The look of a character from its sub-samples (columns by rows of GridOf(set), row after row):
// among the set's shapes, the shape and the two colours (the mean of the sub-samples under the
// shape, and of the rest) with the least squared RGB error. Ties (errors closer than half a level
// squared) go to the shape listed first in the table of glyphs. A transparent sub-sample can
// only be left in the background: the shape chosen then covers as few of them, and leaves as
// few opaque ones out, as any (the fewest wrong first, then the least error), and its rest is
// transparent; all transparent is a blank.
Look ChooseLook(Symbols set, const SubSample* samples);
// The same over the terminal's background where it is known: a transparent sub-sample counts as
// the background's colour, so that two colours and any shape may serve; the rest, where all of
// it is transparent, still leaves the terminal's background (all transparent is a blank).
Look ChooseLookOver(Symbols set, const SubSample* samples, const Colour& background);
