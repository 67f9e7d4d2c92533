// The shapes of each set, and the choice of a character's shape and colours from its sub-samples.
#include "symbols.h"

#include <cmath>
#include <iterator>

namespace {

// Sums over a group of sub-samples: of the opaque ones' colours and squares, and the counts.
struct Group {
    double red = 0, green = 0, blue = 0, squares = 0;  // doubles: an error is a small difference of large sums
    int opaque = 0;
    int transparent = 0;

    void Add(const SubSample& s) {
        if (s.transparent) {
            ++transparent;
            return;
        }
        red += s.red;
        green += s.green;
        blue += s.blue;
        squares += double{s.red} * s.red + double{s.green} * s.green + double{s.blue} * s.blue;
        ++opaque;
    }
    void Add(const Group& g) {
        red += g.red;
        green += g.green;
        blue += g.blue;
        squares += g.squares;
        opaque += g.opaque;
        transparent += g.transparent;
    }
    Group Less(const Group& g) const {
        Group d = *this;
        d.red -= g.red;
        d.green -= g.green;
        d.blue -= g.blue;
        d.squares -= g.squares;
        d.opaque -= g.opaque;
        d.transparent -= g.transparent;
        return d;
    }
    // The squared error of the opaque sub-samples about their mean.
    double Error() const {
        if (opaque == 0) return 0;
        return squares - (red * red + green * green + blue * blue) / opaque;
    }
    Shade Mean() const {
        if (opaque == 0) return Shade{Colour{0, 0, 0}, true};
        const double n = opaque;
        auto c = [n](double v) { return static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v / n)))); };
        return Shade{Colour{c(red), c(green), c(blue)}, false};
    }
};

// A shape: its glyph (UTF-8) and, over the grid, the sub-samples it inks.
struct Shape {
    char glyph[5];
    std::uint64_t mask;
};

#define FULL "\xE2\x96\x88"   // U+2588
#define UPPER "\xE2\x96\x80"  // U+2580
#define LOWER "\xE2\x96\x84"  // U+2584: the upper half's complement, where it must be the ink

// Half: upper and lower, bits 0 and 1.
constexpr Shape HalfShapes[] = {{FULL, 0b11}, {UPPER, 0b01}, {LOWER, 0b10}, {" ", 0}};

// Quadrants: upper left, upper right, lower left, lower right, bits 0 to 3.
constexpr Shape QuadrantShapes[] = {
    {FULL, 0b1111},           {UPPER, 0b0011},          {LOWER, 0b1100},
    {"\xE2\x96\x96", 0b0100}, {"\xE2\x96\x97", 0b1000}, {"\xE2\x96\x98", 0b0001}, {"\xE2\x96\x99", 0b1101},
    {"\xE2\x96\x9A", 0b1001}, {"\xE2\x96\x9B", 0b0111}, {"\xE2\x96\x9C", 0b1011}, {"\xE2\x96\x9D", 0b0010},
    {"\xE2\x96\x9E", 0b0110}, {"\xE2\x96\x9F", 0b1110}, {" ", 0},
};

// The block set over 8 by 8 sub-samples: each shape is whole rows from a row down, whole
// columns up to a column, or whole 4 by 4 quarters (bit 0 upper left to bit 3 lower right).
struct BlockShape {
    char glyph[5];
    enum Kind : std::uint8_t { FromRow, ToColumn, Quarters } kind;
    int n;
};
constexpr BlockShape BlockShapes[] = {
    {FULL, BlockShape::FromRow, 0},
    {UPPER, BlockShape::Quarters, 0b0011},
    {LOWER, BlockShape::FromRow, 4},
    {"\xE2\x96\x96", BlockShape::Quarters, 0b0100}, {"\xE2\x96\x97", BlockShape::Quarters, 0b1000},
    {"\xE2\x96\x98", BlockShape::Quarters, 0b0001}, {"\xE2\x96\x99", BlockShape::Quarters, 0b1101},
    {"\xE2\x96\x9A", BlockShape::Quarters, 0b1001}, {"\xE2\x96\x9B", BlockShape::Quarters, 0b0111},
    {"\xE2\x96\x9C", BlockShape::Quarters, 0b1011}, {"\xE2\x96\x9D", BlockShape::Quarters, 0b0010},
    {"\xE2\x96\x9E", BlockShape::Quarters, 0b0110}, {"\xE2\x96\x9F", BlockShape::Quarters, 0b1110},
    // the lower eighths U+2581 to U+2587 (the lower half among them, above)
    {"\xE2\x96\x81", BlockShape::FromRow, 7}, {"\xE2\x96\x82", BlockShape::FromRow, 6},
    {"\xE2\x96\x83", BlockShape::FromRow, 5}, {"\xE2\x96\x85", BlockShape::FromRow, 3},
    {"\xE2\x96\x86", BlockShape::FromRow, 2}, {"\xE2\x96\x87", BlockShape::FromRow, 1},
    // the left eighths U+2589 to U+258F, seven eighths to one
    {"\xE2\x96\x89", BlockShape::ToColumn, 7}, {"\xE2\x96\x8A", BlockShape::ToColumn, 6},
    {"\xE2\x96\x8B", BlockShape::ToColumn, 5}, {"\xE2\x96\x8C", BlockShape::ToColumn, 4},
    {"\xE2\x96\x8D", BlockShape::ToColumn, 3}, {"\xE2\x96\x8E", BlockShape::ToColumn, 2},
    {"\xE2\x96\x8F", BlockShape::ToColumn, 1},
    {" ", BlockShape::ToColumn, 0},
};

// Sextants: 2 by 3, bit row * 2 + column: the full block first, then U+1FB00 on in the order of
// their masks, but for the left and right halves (U+258C, U+2590), which take their places.
struct SextantShapes {
    Shape shapes[64]{};
    int count = 0;
};
constexpr SextantShapes MakeSextants() {
    SextantShapes t;
    auto put = [&t](const char* glyph, std::uint64_t mask) {
        for (int k = 0; k < 4 && glyph[k] != '\0'; ++k) t.shapes[t.count].glyph[k] = glyph[k];
        t.shapes[t.count].mask = mask;
        ++t.count;
    };
    put(FULL, 63);
    for (int mask = 1; mask < 63; ++mask) {
        if (mask == 21 || mask == 42) {
            put(mask == 21 ? "\xE2\x96\x8C" : "\xE2\x96\x90", static_cast<std::uint64_t>(mask));
            continue;
        }
        const int code = 0x1FB00 + mask - 1 - (mask > 21 ? 1 : 0) - (mask > 42 ? 1 : 0);
        const char glyph[5] = {static_cast<char>(0xF0), static_cast<char>(0x80 | ((code >> 12) & 0x3F)),
                               static_cast<char>(0x80 | ((code >> 6) & 0x3F)), static_cast<char>(0x80 | (code & 0x3F)),
                               '\0'};
        put(glyph, static_cast<std::uint64_t>(mask));
    }
    put(" ", 0);
    return t;
}
constexpr SextantShapes Sextants = MakeSextants();

// The sum over the sub-samples a mask covers.
Group Under(const SubSample* samples, int count, std::uint64_t mask) {
    Group g;
    for (int k = 0; k < count; ++k) {
        if ((mask >> k) & 1U) g.Add(samples[k]);
    }
    return g;
}

// The sums of an 8 by 8 grid from which every shape of the block set is summed in one or two
// steps: of the rows from each row down, of the columns up to each column, and of the quarters.
struct BlockSums {
    Group fromRow[9];   // rows [r, 8)
    Group toColumn[9];  // columns [0, c)
    Group quads[4];

    explicit BlockSums(const SubSample* s) {
        Group rows[8], columns[8];
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                const SubSample& x = s[8 * r + c];
                rows[r].Add(x);
                columns[c].Add(x);
            }
        }
        for (int q = 0; q < 4; ++q) {
            for (int r = 4 * (q / 2); r < 4 * (q / 2) + 4; ++r) {
                for (int c = 4 * (q % 2); c < 4 * (q % 2) + 4; ++c) quads[q].Add(s[8 * r + c]);
            }
        }
        for (int r = 7; r >= 0; --r) {
            fromRow[r] = fromRow[r + 1];
            fromRow[r].Add(rows[r]);
        }
        for (int c = 0; c < 8; ++c) {
            toColumn[c + 1] = toColumn[c];
            toColumn[c + 1].Add(columns[c]);
        }
    }
    Group Of(const BlockShape& shape) const {
        switch (shape.kind) {
            case BlockShape::FromRow: return fromRow[shape.n];
            case BlockShape::ToColumn: return toColumn[shape.n];
            case BlockShape::Quarters: break;
        }
        Group g;
        for (int q = 0; q < 4; ++q) {
            if ((shape.n >> q) & 1) g.Add(quads[q]);
        }
        return g;
    }
};

// Errors closer than half a level squared are a tie: below what the rounded colours can show,
// and above what the sums of float means can be off by.
constexpr double TieError = 0.5;

// The best shape of a list: fewest sub-samples wrong first (a transparent one inked, an opaque
// one left to the terminal's background), then the least squared error; the first on a tie.
template <class Shapes, class SumOf>
Look Best(const Shapes* shapes, int count, const Group& all, SumOf sumOf) {
    const bool anyTransparent = all.transparent > 0;
    int bestWrong = 1 << 30;
    double bestError = 0;
    int best = 0;
    Group bestInk, bestRest;
    for (int k = 0; k < count; ++k) {
        const Group ink = sumOf(shapes[k]);
        const Group rest = all.Less(ink);
        // without transparency the rest is a colour of its own; with it, the rest is the background
        const int wrong = anyTransparent ? ink.transparent + rest.opaque : 0;
        const double error = ink.Error() + (anyTransparent ? 0.0 : rest.Error());
        if (k == 0 || wrong < bestWrong || (wrong == bestWrong && error < bestError - TieError)) {
            bestWrong = wrong;
            bestError = error;
            best = k;
            bestInk = ink;
            bestRest = rest;
        }
    }
    const Shade rest = anyTransparent ? Shade{Colour{0, 0, 0}, true} : bestRest.Mean();
    return Look{shapes[best].glyph, bestInk.Mean(), rest};
}

}  // namespace

Look ChooseLook(Symbols set, const SubSample* samples) {
    const SymbolGrid grid = GridOf(set);
    const int count = grid.columns * grid.rows;
    Group all;
    for (int k = 0; k < count; ++k) all.Add(samples[k]);
    if (all.opaque == 0) return Look{" ", Shade{Colour{0, 0, 0}, true}, Shade{Colour{0, 0, 0}, true}};
    auto direct = [&](const Shape& shape) { return Under(samples, count, shape.mask); };
    switch (set) {
        case Symbols::None:
        case Symbols::Half: return Best(HalfShapes, set == Symbols::None ? 1 : 4, all, direct);
        case Symbols::Quadrant: return Best(QuadrantShapes, 14, all, direct);
        case Symbols::Block: {
            const BlockSums sums(samples);
            return Best(BlockShapes, static_cast<int>(std::size(BlockShapes)), all,
                        [&](const BlockShape& shape) { return sums.Of(shape); });
        }
        case Symbols::Sextant: return Best(Sextants.shapes, Sextants.count, all, direct);
    }
    return Look{FULL, all.Mean(), Shade{Colour{0, 0, 0}, true}};
}

#undef FULL
#undef UPPER
#undef LOWER
