// The sets of shapes, read from the table of glyphs, and a character's shape and colours chosen among them.
#include "symbols.h"

#include <array>
#include <cmath>
#include <cstddef>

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

// How the block set sums a shape from the sums of its 8 by 8 grid: whole rows from a row down,
// whole columns up to a column, or whole 4 by 4 quarters (bit 0 upper left to bit 3 lower right).
enum class BlockSum : std::uint8_t { FromRow, ToColumn, Quarters };

// A shape of a set: its glyph (UTF-8), the sub-samples it inks over the set's grid (bit
// row * columns + column), and how the block set sums it.
struct Shape {
    char glyph[5]{};
    std::uint64_t mask = 0;
    BlockSum sum = BlockSum::Quarters;
    int n = 0;
};

// A glyph's drawing read as a grid: its width and height, and whether it is inked at a cell.
struct InkGrid {
    const char* ink;
    int columns = 0, rows = 1, length = 0;

    explicit constexpr InkGrid(const char* text) : ink(text) {
        while (text[columns] != '\0' && text[columns] != ' ') ++columns;
        for (; text[length] != '\0'; ++length) rows += text[length] == ' ' ? 1 : 0;
    }
    // Whether every row is as wide as the first, of '#' and '.' alone.
    constexpr bool Even() const {
        for (int k = 0; k < length; ++k) {
            const bool gap = (k + 1) % (columns + 1) == 0;
            if (gap ? ink[k] != ' ' : ink[k] != '#' && ink[k] != '.') return false;
        }
        return columns > 0 && length == rows * (columns + 1) - 1;
    }
    constexpr bool Inked(int column, int row) const { return ink[row * (columns + 1) + column] == '#'; }
};

constexpr ShapeSet SetOf(Symbols set) {
    for (const ShapeSet& s : ShapeSets) {
        if (s.set == set) return s;
    }
    throw "a set with no grid";  // not a constant: the build stops here
}

constexpr int CountOf(Symbols set) {
    int count = 0;
    for (const GlyphRow& g : Glyphs) count += (g.sets & SetOf(set).tag) != 0 ? 1 : 0;
    return count;
}

// The mask of the 8 by 8 grid's rows [r, 8), of its columns [0, c), and of its quarters q.
constexpr std::uint64_t RowsFrom(int r) { return r >= 8 ? 0 : ~std::uint64_t{0} << (8 * r); }
constexpr std::uint64_t ColumnsTo(int c) {
    std::uint64_t m = 0;
    for (int r = 0; r < 8; ++r) m |= ((std::uint64_t{1} << c) - 1) << (8 * r);
    return m;
}
constexpr std::uint64_t QuartersOf(int q) {
    std::uint64_t m = 0;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if ((q >> (2 * (r / 4) + c / 4)) & 1) m |= std::uint64_t{1} << (8 * r + c);
        }
    }
    return m;
}

// How the block set sums a shape: rows first, then columns, then quarters, the first way that
// makes its mask.
constexpr void SetBlockSum(Shape& shape) {
    for (int n = 0; n <= 8; ++n) {
        if (shape.mask == RowsFrom(n)) {
            shape.sum = BlockSum::FromRow;
            shape.n = n;
            return;
        }
    }
    for (int n = 0; n <= 8; ++n) {
        if (shape.mask == ColumnsTo(n)) {
            shape.sum = BlockSum::ToColumn;
            shape.n = n;
            return;
        }
    }
    for (int n = 0; n < 16; ++n) {
        if (shape.mask == QuartersOf(n)) {
            shape.sum = BlockSum::Quarters;
            shape.n = n;
            return;
        }
    }
    throw "a block shape of no rows, columns or quarters";  // not a constant: the build stops here
}

// The shapes of a set, in the table's order: each drawing read over the set's grid.
template <Symbols Set>
constexpr std::array<Shape, CountOf(Set)> MakeShapes() {
    constexpr ShapeSet set = SetOf(Set);
    static_assert(set.columns * set.rows <= 64, "a mask holds 64 sub-samples");
    std::array<Shape, CountOf(Set)> shapes{};
    int k = 0;
    for (const GlyphRow& g : Glyphs) {
        if ((g.sets & set.tag) == 0) continue;
        Shape& shape = shapes[static_cast<std::size_t>(k++)];
        const Utf8 text = Utf8Of(g.code);
        for (int i = 0; i < 5; ++i) shape.glyph[i] = text.text[i];
        const InkGrid d(g.ink);
        if (!d.Even() || set.columns % d.columns != 0 || set.rows % d.rows != 0) {
            throw "a drawing the set's grid cannot read";  // not a constant: the build stops here
        }
        for (int r = 0; r < set.rows; ++r) {
            for (int c = 0; c < set.columns; ++c) {
                if (d.Inked(c * d.columns / set.columns, r * d.rows / set.rows)) {
                    shape.mask |= std::uint64_t{1} << (r * set.columns + c);
                }
            }
        }
        if constexpr (Set == Symbols::Block) SetBlockSum(shape);
    }
    return shapes;
}

constexpr auto PlainShapes = MakeShapes<Symbols::None>();
constexpr auto HalfShapes = MakeShapes<Symbols::Half>();
constexpr auto QuadrantShapes = MakeShapes<Symbols::Quadrant>();
constexpr auto BlockShapes = MakeShapes<Symbols::Block>();
constexpr auto SextantShapes = MakeShapes<Symbols::Sextant>();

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
    Group Of(const Shape& shape) const {
        switch (shape.sum) {
            case BlockSum::FromRow: return fromRow[shape.n];
            case BlockSum::ToColumn: return toColumn[shape.n];
            case BlockSum::Quarters: break;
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
Look Best(const Shapes* shapes, int count, const Group& all, SumOf sumOf, std::uint64_t* mask = nullptr) {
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
    if (mask != nullptr) *mask = shapes[best].mask;
    return Look{shapes[best].glyph, bestInk.Mean(), rest};
}

// The glyph of a set's shape of this mask, or null when the set has none.
const char* GlyphOfMask(Symbols set, std::uint64_t mask) {
    auto find = [mask](const auto& shapes) -> const char* {
        for (const Shape& shape : shapes) {
            if (shape.mask == mask) return shape.glyph;
        }
        return nullptr;
    };
    switch (set) {
        case Symbols::None: return find(PlainShapes);
        case Symbols::Half: return find(HalfShapes);
        case Symbols::Quadrant: return find(QuadrantShapes);
        case Symbols::Block: return find(BlockShapes);
        case Symbols::Sextant: return find(SextantShapes);
    }
    return nullptr;
}

// The choice, answering the mask of the shape chosen when asked.
Look Choose(Symbols set, const SubSample* samples, std::uint64_t* chosen) {
    const SymbolGrid grid = GridOf(set);
    const int count = grid.columns * grid.rows;
    Group all;
    for (int k = 0; k < count; ++k) all.Add(samples[k]);
    if (all.opaque == 0) return Look{" ", Shade{Colour{0, 0, 0}, true}, Shade{Colour{0, 0, 0}, true}};
    auto direct = [&](const Shape& shape) { return Under(samples, count, shape.mask); };
    auto best = [&](const auto& shapes, auto sumOf) {
        return Best(shapes.data(), static_cast<int>(shapes.size()), all, sumOf, chosen);
    };
    switch (set) {
        case Symbols::None: return best(PlainShapes, direct);
        case Symbols::Half: return best(HalfShapes, direct);
        case Symbols::Quadrant: return best(QuadrantShapes, direct);
        case Symbols::Block: {
            const BlockSums sums(samples);
            return best(BlockShapes, [&](const Shape& shape) { return sums.Of(shape); });
        }
        case Symbols::Sextant: return best(SextantShapes, direct);
    }
    return best(PlainShapes, direct);
}

}  // namespace

Look ChooseLook(Symbols set, const SubSample* samples) { return Choose(set, samples, nullptr); }

Look ChooseLookOver(Symbols set, const SubSample* samples, const Colour& background) {
    const SymbolGrid grid = GridOf(set);
    const int count = grid.columns * grid.rows;
    // the wholly transparent sub-samples in the background's colour, and which they are
    SubSample lit[64];
    std::uint64_t clear = 0;
    for (int k = 0; k < count; ++k) {
        lit[k] = samples[k];
        if (!samples[k].transparent) continue;
        clear |= std::uint64_t{1} << k;
        lit[k] = SubSample{float(background.red), float(background.green), float(background.blue), false};
    }
    const std::uint64_t every = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    if (clear == every) return Look{" ", Shade{Colour{0, 0, 0}, true}, Shade{Colour{0, 0, 0}, true}};
    if (clear == 0) return Choose(set, samples, nullptr);
    std::uint64_t mask = 0;
    Look look = Choose(set, lit, &mask);
    // a part of the character all of whose sub-samples are transparent leaves the terminal's
    // background there: the rest as it is, the ink by the shape's complement where the set has
    // it (the ink is the foreground), else in the background's colour
    const std::uint64_t rest = ~mask & every;
    if ((mask & ~clear) == 0) {
        if (const char* other = GlyphOfMask(set, rest)) return Look{other, look.bg, Shade{Colour{0, 0, 0}, true}};
    } else if (rest != 0 && (rest & ~clear) == 0) {
        look.bg.transparent = true;
    }
    return look;
}
