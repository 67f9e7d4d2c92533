// The render pass, for each kind of picture: the cells of the view as ramp characters, coloured
// characters or half blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "../base/wrap16.h"
#include "colour.h"
#include "ramp.h"
#include "drawing.h"
#include "screen.h"
#include "sources.h"
#include "viewer.h"

namespace render {

// Captures (in a capture pass) and prints the character of brightness 0 to 255.
template <class Out>
void PutCell(const ViewState& vs, std::int32_t brightness, const Shade& shade, Out& out) {
    const char ch = RampChar(vs, brightness);
    out.Captured(ch);
    out.Put(ch, shade);
}

// A half block's colour in focus mode. The half's brightness widens the range of the halves
// and is stretched over it as a cell's is; its colour is then scaled by stretched / brightness,
// each component at most 255 (a half of brightness 0 has the stretched value added instead).
// With the inverse ramp each component c shows as 255 - c. A transparent half stays so.
inline Shade FocusHalf(ViewState& vs, const CellMeans& half) {
    const std::int32_t stretched = Stretch(vs.hbot, vs.htop, half.z);
    auto scale = [&](std::uint8_t c) {
        const std::int32_t v = half.z == 0 ? c + stretched : c * stretched / half.z;
        const std::int32_t shown = std::min(v, 255);
        return static_cast<std::uint8_t>(vs.inverse != 0 ? 255 - shown : shown);
    };
    return Shade{Colour{scale(half.colour.red), scale(half.colour.green), scale(half.colour.blue)}, half.transparent};
}

// A half block's colour in fuzzy mode: the sample, inverted with the inverse ramp.
inline Shade FuzzyHalf(const ViewState& vs, const Shade& s) {
    if (vs.inverse == 0) return s;
    const Colour& c = s.colour;
    return Shade{Colour{static_cast<std::uint8_t>(255 - c.red), static_cast<std::uint8_t>(255 - c.green),
                        static_cast<std::uint8_t>(255 - c.blue)},
                 s.transparent};
}

// The sample at (x, y) as a colour to show.
template <class Picture>
Shade ShadeAt(const Picture& picture, std::int32_t x, std::int32_t y) {
    return Shade{Colour(picture.At(x, y)), picture.Transparent(x, y)};
}

// The mean colour of the opaque part of n samples whose colours sum to red, green and blue
// (transparent ones adding nothing); transparent when more than half of them are.
inline Shade MeanShade(std::uint64_t red, std::uint64_t green, std::uint64_t blue, std::uint64_t opaque,
                       std::uint64_t n) {
    if (opaque == 0) return Shade{Colour{0, 0, 0}, true};
    return Shade{Colour{std::uint8_t(red / opaque), std::uint8_t(green / opaque), std::uint8_t(blue / opaque)},
                 2 * opaque < n};
}

// Captures the plain character and prints the two halves of a half-block character.
template <class Out>
void PutHalves(const ViewState& vs, std::int32_t brightness, const Shade& upper, const Shade& lower, Out& out) {
    out.Captured(RampChar(vs, brightness));
    out.Put(upper, lower);
}

// The classic view: cells of dx by dy from the origin in 16-bit positions; a line, or the
// pass, ends once a cell, or line, has started past the picture's right, or bottom, edge.
struct ClassicGeometry {
    using Coord = std::int16_t;
    Coord x0, y0, dx, dy;
    std::uint16_t width, height;

    bool CellStarts(Coord x, std::int16_t i) const { return i == 0 || as_unsigned16(x) <= width; }
    bool LineStarts(Coord y, std::int16_t j) const { return j == 0 || as_unsigned16(y) <= height; }
    Coord NextX(Coord x) const { return wrap16(x + dx); }
    Coord NextY(Coord y) const { return wrap16(y + dy); }
    // The upper pixel of a cell's lower half.
    template <class Picture>
    Shade LowerSample(const Picture& picture, Coord x, Coord y) const {
        return ShadeAt(picture, x, wrap16(y + dx));
    }
};

// The view under --fit: no cell starts outside the picture.
struct FitGeometry {
    using Coord = std::int32_t;
    Coord x0, y0, dx, dy, width, height;
    std::int16_t gx, gy;  // the output size

    bool CellStarts(Coord x, std::int16_t) const { return x < width; }
    bool LineStarts(Coord y, std::int16_t) const { return y < height; }
    Coord NextX(Coord x) const { return x + dx; }
    Coord NextY(Coord y) const { return y + dy; }
    template <class Picture>
    Shade LowerSample(const Picture& picture, Coord x, Coord y) const {
        return y + dx < height ? ShadeAt(picture, x, y + dx)
                               : Shade{Colour(picture.Outside()), Picture::MayBeTransparent};
    }
    // Cells in a line and lines in the pass; an empty picture has none.
    std::int32_t Cells() const { return std::clamp<std::int32_t>((width - x0 + dx - 1) / dx, 0, gx); }
    std::int32_t Lines() const { return std::clamp<std::int32_t>((height - y0 + dy - 1) / dy, 0, gy); }
};

// Fuzzy mode: each cell is its top-left pixel, weighed by the mix.
template <class Picture, class Geometry>
class FuzzyCells {
public:
    using Coord = typename Geometry::Coord;
    FuzzyCells(Picture& picture, const Geometry& geometry) : picture_(picture), geometry_(geometry) {}

    void BeginLine(ViewState&, std::int16_t, Coord) {}

    template <class Out>
    void Cell(ViewState& vs, std::int16_t, Coord x, Coord y, Out& out) {
        const Colour colour = picture_.At(x, y);
        const Shade shade{colour, Out::Coloured && picture_.Transparent(x, y)};
        if constexpr (Out::Blocks) {
            const Shade lower = geometry_.LowerSample(picture_, x, y);
            PutHalves(vs, Mixed(colour, vs.cc), FuzzyHalf(vs, shade), FuzzyHalf(vs, lower), out);
        } else {
            PutCell(vs, Mixed(colour, vs.cc), shade, out);
        }
    }

private:
    Picture& picture_;
    const Geometry& geometry_;
};

// Focus mode in the classic view: the running mean of the cell's dx by dy samples, truncated
// at every sample, stretched between the darkest and the brightest cell. Its colour is the
// exact mean of the same samples; a half block's the exact mean of its pixels inside the
// picture (its top-left sample when none is).
template <class Picture>
class RunningMeanCells {
public:
    using Coord = std::int16_t;
    explicit RunningMeanCells(Picture& picture) : picture_(picture) {}

    void BeginLine(ViewState&, std::int16_t, Coord) {}

    template <class Out>
    void Cell(ViewState& vs, std::int16_t, Coord x, Coord y, Out& out) {
        std::int16_t dcnt = 0;
        std::int32_t best = 0;
        std::uint32_t red = 0, green = 0, blue = 0, opaque = 0;
        // The running mean is truncated at every sample, rows outer and columns inner.
        for (std::int16_t jj = y; wrap16(jj - y) < vs.dy; jj = wrap16(jj + 1)) {
            for (std::int16_t ii = x; wrap16(ii - x) < vs.dx; ii = wrap16(ii + 1)) {
                const Colour c = picture_.At(ii, jj);
                const std::int32_t z = Grey(c);
                ++dcnt;
                best = (best * (dcnt - 1) + z) / dcnt;
                if constexpr (Out::Coloured && !Out::Blocks) {
                    red += c.red;
                    green += c.green;
                    blue += c.blue;
                    opaque += picture_.Transparent(ii, jj) ? 0U : 1U;
                }
            }
        }
        best = Stretch(vs.bot, vs.top, best);
        if constexpr (Out::Blocks) {
            const Shade upper = FocusHalf(vs, Half(vs, x, y));
            const Shade lower = FocusHalf(vs, Half(vs, x, wrap16(y + vs.dx)));
            if (vs.adj == 0) PutHalves(vs, best, upper, lower, out);
        } else if (vs.adj == 0) {
            PutCell(vs, best, MeanShade(red, green, blue, opaque, static_cast<std::uint32_t>(dcnt)), out);
        }
    }

private:
    // The exact mean of the dx by dx half cell at (x, y) over its pixels inside the picture.
    CellMeans Half(const ViewState& vs, Coord x, Coord y) const {
        const auto width = static_cast<std::uint32_t>(picture_.Width());
        const auto height = static_cast<std::uint32_t>(picture_.Height());
        std::uint32_t n = 0, z = 0, red = 0, green = 0, blue = 0, opaque = 0;
        for (std::int16_t jj = y; wrap16(jj - y) < vs.dx; jj = wrap16(jj + 1)) {
            if (as_unsigned16(jj) >= height) continue;
            for (std::int16_t ii = x; wrap16(ii - x) < vs.dx; ii = wrap16(ii + 1)) {
                if (as_unsigned16(ii) >= width) continue;
                const Colour c = picture_.At(ii, jj);
                ++n;
                z += Grey(c);
                red += c.red;
                green += c.green;
                blue += c.blue;
                opaque += picture_.Transparent(ii, jj) ? 0U : 1U;
            }
        }
        if (n == 0) {
            const Shade s = ShadeAt(picture_, x, y);
            return CellMeans{static_cast<std::uint8_t>(Grey(s.colour)), s.colour, s.transparent};
        }
        const Shade s = MeanShade(red, green, blue, opaque, n);
        return CellMeans{std::uint8_t(z / n), s.colour, s.transparent};
    }

    Picture& picture_;
};

// Focus mode under --fit: the exact mean of each cell's pixels inside the picture, summed a
// row at a time for a whole line of cells (or taken from the measuring pass before).
template <class Picture, bool Coloured, bool Blocks>
class ExactMeanCells {
public:
    using Coord = std::int32_t;
    static constexpr int Stride = Blocks ? 3 : 1;  // the whole cell, then its upper and lower half

    ExactMeanCells(ViewState& vs, Picture& picture, const FitGeometry& geometry)
        : vs_(vs), picture_(picture), geometry_(geometry), cells_(geometry.Cells()) {
        const CellView view{std::is_same_v<Picture, ScreenPicture>, Coloured, Blocks, geometry.width, geometry.height,
                            geometry.x0, geometry.y0, geometry.dx, geometry.gx, geometry.gy};
        reuse_ = vs.cells.Begin(view, vs.adj != 0, geometry.Lines(), cells_, Stride);
        if (!reuse_) picture_.PrepareRows();
    }
    ~ExactMeanCells() { vs_.cells.End(); }
    ExactMeanCells(const ExactMeanCells&) = delete;
    ExactMeanCells& operator=(const ExactMeanCells&) = delete;

    void BeginLine(ViewState& vs, std::int16_t j, Coord y) {
        line_ = vs.cells.Line(j);
        if (!reuse_) Measure(vs, y);
    }

    template <class Out>
    void Cell(ViewState& vs, std::int16_t i, Coord, Coord, Out& out) {
        const CellMeans* m = line_ + std::int32_t{i} * Stride;
        const std::int32_t best = Stretch(vs.bot, vs.top, m[0].z);
        if constexpr (Blocks) {
            const Shade upper = FocusHalf(vs, m[1]);
            const Shade lower = FocusHalf(vs, m[2]);
            if (vs.adj == 0) PutHalves(vs, best, upper, lower, out);
        } else if (vs.adj == 0) {
            PutCell(vs, best, Shade{m[0].colour, m[0].transparent}, out);
        }
    }

private:
    // On the canvas one table look-up gives a pixel's four lanes, which sums faster than its
    // brightness alone; on the screen the brightness alone is the faster.
    static constexpr bool SumColours = Coloured || std::is_same_v<Picture, CanvasPicture>;
    // Where transparency shows (in colour), the sums count the opaque pixels.
    static constexpr bool CountsOpaque = Coloured && Picture::MayBeTransparent;

    static CellMeans Means(const CellSums& s, std::uint64_t n) {
        const Shade shade = MeanShade(s.r, s.g, s.b, CountsOpaque ? s.opaque : n, n);
        return CellMeans{std::uint8_t(s.z / n), shade.colour, shade.transparent};
    }

    // Sums the pixels of the line of cells at row y and turns them into means.
    void Measure(ViewState& vs, Coord y) {
        const FitGeometry& g = geometry_;
        const std::int32_t half = Blocks ? g.dx : g.dy;
        const std::int32_t upperEnd = std::min(y + half, g.height);
        const std::int32_t lowerEnd = std::min(y + g.dy, g.height);
        CellSums* upper = vs.cells.Upper(cells_);
        SumRows<SumColours>(picture_, y, upperEnd, g.x0, g.dx, cells_, upper);
        CellSums* lower = nullptr;
        if constexpr (Blocks) {
            lower = vs.cells.Lower(cells_);
            SumRows<SumColours>(picture_, upperEnd, lowerEnd, g.x0, g.dx, cells_, lower);
        }
        for (std::int32_t i = 0; i < cells_; ++i) {
            const std::int32_t x = g.x0 + i * g.dx;
            const auto columns = static_cast<std::uint64_t>(std::min(x + g.dx, g.width) - x);
            const std::uint64_t upperCount = columns * static_cast<std::uint64_t>(upperEnd - y);
            CellMeans* m = line_ + i * Stride;
            if constexpr (Blocks) {
                const std::uint64_t lowerCount = columns * static_cast<std::uint64_t>(lowerEnd - upperEnd);
                m[0].z = static_cast<std::uint8_t>((upper[i].z + lower[i].z) / (upperCount + lowerCount));
                m[1] = Means(upper[i], upperCount);
                // lower half below the picture: it shows the colour outside the picture
                m[2] = lowerCount != 0
                           ? Means(lower[i], lowerCount)
                           : CellMeans{Brightness(picture_.Outside()), picture_.Outside(), Picture::MayBeTransparent};
            } else {
                m[0] = Means(upper[i], upperCount);
            }
        }
    }

    ViewState& vs_;
    Picture& picture_;
    const FitGeometry& geometry_;
    std::int32_t cells_;
    bool reuse_ = false;
    CellMeans* line_ = nullptr;
};

// One pass over the view: a line start and the line's cells, line after line. The geometry,
// the cell rule and the output are chosen once for the pass.
template <class Geometry, class Cells, class Out>
void Pass(ViewState& vs, const Geometry& geometry, Cells& cells, Out& out, bool inPlace) {
    typename Geometry::Coord y = geometry.y0;
    // drawn in place, the picture starts on the screen's first row, where the cursor stands
    for (std::int16_t j = 0; j < vs.gy && geometry.LineStarts(y, j); ++j) {
        out.Captured('\n');
        if (vs.adj == 0 && (j > 0 || !inPlace)) out.LineStart();
        cells.BeginLine(vs, j, y);
        typename Geometry::Coord x = geometry.x0;
        for (std::int16_t i = 0; i < vs.gx && geometry.CellStarts(x, i); ++i) {
            cells.Cell(vs, i, x, y, out);
            x = geometry.NextX(x);
        }
        if (vs.adj == 0) out.LineEnd();
        y = geometry.NextY(y);
    }
}

template <class Picture, class Geometry, class Out>
void PassWith(ViewState& vs, Picture& picture, const Geometry& geometry, Out out, bool inPlace) {
    if (vs.f == 0) {
        FuzzyCells<Picture, Geometry> cells(picture, geometry);
        Pass(vs, geometry, cells, out, inPlace);
    } else if constexpr (std::is_same_v<Geometry, FitGeometry>) {
        ExactMeanCells<Picture, Out::Coloured, Out::Blocks> cells(vs, picture, geometry);
        Pass(vs, geometry, cells, out, inPlace);
    } else {
        RunningMeanCells<Picture> cells(picture);
        Pass(vs, geometry, cells, out, inPlace);
    }
}

// The output the setup chose: plain, coloured characters, or half blocks.
template <class Picture, class Geometry>
void PassOver(ViewState& vs, Picture& picture, const Geometry& geometry, const Drawing& drawing, Capture* capture) {
    const bool trueColour = drawing.setup.colour == ColourMode::TrueColour;
    const bool inPlace = drawing.screen.InPlace();
    bool& coloured = drawing.screen.coloured;
    if (drawing.setup.colour == ColourMode::Off) {
        PassWith(vs, picture, geometry, PlainOut(capture), inPlace);
    } else if (drawing.setup.blocks) {
        PassWith(vs, picture, geometry, BlocksOut(capture, trueColour, coloured), inPlace);
    } else {
        PassWith(vs, picture, geometry, ColourOut(capture, trueColour, coloured), inPlace);
    }
}

}  // namespace render

#include "fill_pass.h"

namespace render {

// The geometry of the view in force: the picture filling the terminal, the whole picture, or the
// classic view.
template <class Picture>
void PassOn(ViewState& vs, const PictureStore& store, const Drawing& drawing, Capture* capture) {
    if (vs.view == ViewMode::Fill) return FillPass<Picture>(vs, store, drawing, capture);
    Picture picture(store);
    if (vs.view == ViewMode::Fit) {
        const FitPlace& v = vs.fit;
        const FitGeometry geometry{v.ix, v.iy, v.dx, 2 * v.dx, picture.Width(), picture.Height(), vs.gx, vs.gy};
        PassOver(vs, picture, geometry, drawing, capture);
    } else {
        const ClassicGeometry geometry{vs.ix, vs.iy, vs.dx, vs.dy, static_cast<std::uint16_t>(picture.Width()),
                                       static_cast<std::uint16_t>(picture.Height())};
        PassOver(vs, picture, geometry, drawing, capture);
    }
}

}  // namespace render

// The pass over each layout of picture: the last image on the canvas, a picture of colours, and
// the screen while it is held in one table.
void RenderCanvasPass(ViewState& vs, const PictureStore& store, const Drawing& drawing, Capture* capture);
void RenderScreenPass(ViewState& vs, const PictureStore& store, const Drawing& drawing, Capture* capture);
void RenderOneTablePass(ViewState& vs, const PictureStore& store, const Drawing& drawing, Capture* capture);
