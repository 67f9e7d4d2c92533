// Exact area means over a grid of rectangles on a picture: a box filter at any scale, where a
// pixel partly inside a rectangle counts by the part inside.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../picture/picture.h"

// The overlap of a pixel and a sample along one axis, and its length in pixels.
struct Span {
    std::int32_t pixel;
    std::int32_t bin;
    float weight;
};

// The spans of samples [0, bins), each size pixels long from origin, over pixels [0, extent),
// in order of sample and of pixel. Where a sample lies beyond the picture, it has no span there.
inline std::vector<Span> SpansOf(double origin, double size, std::int32_t bins, std::int32_t extent) {
    std::vector<Span> spans;
    spans.reserve(static_cast<std::size_t>(bins) + static_cast<std::size_t>(std::min<double>(extent, bins * size + 2)));
    for (std::int32_t k = 0; k < bins; ++k) {
        const double lo = std::max(0.0, origin + k * size);
        const double hi = std::min<double>(extent, origin + (k + 1) * size);
        for (auto p = static_cast<std::int32_t>(std::floor(lo)); p < hi; ++p) {
            const double w = std::min<double>(hi, p + 1) - std::max<double>(lo, p);
            if (w > 1e-12) spans.push_back(Span{p, k, static_cast<float>(w)});
        }
    }
    return spans;
}

// A sample along a row: the pixels it covers whole, [first, end), and up to two pixels it covers
// in part, each with its weight (0 where there is none).
struct Cover {
    std::int32_t first = 0, end = 0;
    std::int32_t left = 0, right = 0;
    float leftWeight = 0, rightWeight = 0;
};

// The covers of the samples of one row, from its spans (SpansOf, in order of sample).
inline std::vector<Cover> CoversOf(const std::vector<Span>& spans, std::int32_t bins) {
    std::vector<Cover> covers(static_cast<std::size_t>(bins));
    for (std::size_t i = 0; i < spans.size();) {
        Cover& c = covers[static_cast<std::size_t>(spans[i].bin)];
        const std::size_t from = i;
        while (i < spans.size() && spans[i].bin == spans[from].bin) ++i;
        std::size_t a = from, b = i;  // the spans of whole pixels lie between the partial ends
        if (spans[a].weight < 1) {
            c.left = spans[a].pixel;
            c.leftWeight = spans[a].weight;
            ++a;
        }
        if (b > a && spans[b - 1].weight < 1) {
            c.right = spans[b - 1].pixel;
            c.rightWeight = spans[b - 1].weight;
            --b;
        }
        c.first = a < b ? spans[a].pixel : 0;
        c.end = a < b ? spans[b - 1].pixel + 1 : 0;
    }
    return covers;
}

// Area-weighted sums of a sample: of the colours (a transparent pixel adds none) and of the
// opaque area, in pixels.
struct AreaSums {
    float red = 0, green = 0, blue = 0, opaque = 0;
    void Add(const AreaSums& s, float w) {
        red += w * s.red;
        green += w * s.green;
        blue += w * s.blue;
        opaque += w * s.opaque;
    }
};

// The sums of one sample from a row of weighted pixel sums (acc, from pixel from on): its whole
// pixels added, its partial ones by their weights.
inline AreaSums SumCover(const float* acc, std::int32_t from, const Cover& c) {
    float red = 0, green = 0, blue = 0, opaque = 0;
    for (std::int32_t x = c.first; x < c.end; ++x) {
        const float* a = acc + 4 * static_cast<std::size_t>(x - from);
        red += a[0];
        green += a[1];
        blue += a[2];
        opaque += a[3];
    }
    AreaSums s{red, green, blue, opaque};
    if (c.leftWeight > 0) {
        const float* a = acc + 4 * static_cast<std::size_t>(c.left - from);
        s.Add(AreaSums{a[0], a[1], a[2], a[3]}, c.leftWeight);
    }
    if (c.rightWeight > 0) {
        const float* a = acc + 4 * static_cast<std::size_t>(c.right - from);
        s.Add(AreaSums{a[0], a[1], a[2], a[3]}, c.rightWeight);
    }
    return s;
}

// Adds the pixels [from, to) of a picture row to acc, four counts a pixel (red, green, blue and
// opacity): bytes added as they lie where the picture keeps its pixels as four bytes, else pixel
// by pixel.
template <class Picture, class Row>
void AddWholeRow(const Picture& picture, const Row& pixels, std::int32_t from, std::int32_t to, std::uint16_t* acc) {
    if constexpr (requires { pixels.bytes; }) {
        const std::uint8_t* bytes = pixels.bytes + 4 * static_cast<std::size_t>(from);
        const std::size_t n = 4 * static_cast<std::size_t>(to - from);
        for (std::size_t i = 0; i < n; ++i) acc[i] = static_cast<std::uint16_t>(acc[i] + bytes[i]);
    } else {
        for (std::int32_t x = from; x < to; ++x) {
            const auto p = picture.Rgba(pixels, x);
            std::uint16_t* a = acc + 4 * static_cast<std::size_t>(x - from);
            a[0] = static_cast<std::uint16_t>(a[0] + p.red);
            a[1] = static_cast<std::uint16_t>(a[1] + p.green);
            a[2] = static_cast<std::uint16_t>(a[2] + p.blue);
            a[3] = static_cast<std::uint16_t>(a[3] + p.drawn);
        }
    }
}

// The row sums of one row of samples: the picture rows it covers whole added as 16-bit counts
// (257 rows of 255 at most, then moved into the floats), and the two it may cover in part (its
// first and its last) each kept apart with its weight; Finish weighs them all into sums.
struct RowSums {
    std::vector<std::uint16_t> whole;
    std::vector<std::uint16_t> part[2];
    float partWeight[2] = {0, 0};
    std::vector<float> sums;
    int wholeRows = 0;

    // The memory the sums of a row of width pixels take.
    static double BytesFor(std::int32_t width) {
        return 4.0 * width * (3 * sizeof(std::uint16_t) + sizeof(float));
    }
    // Empty sums of n values; the counts are all zero between rows of samples already.
    void Start(std::size_t n) {
        whole.resize(n, 0);
        part[0].resize(n, 0);
        part[1].resize(n, 0);
        partWeight[0] = partWeight[1] = 0;
        sums.assign(n, 0.0F);
        wholeRows = 0;
    }
    void MoveWhole() {
        for (std::size_t i = 0; i < whole.size(); ++i) {
            sums[i] += static_cast<float>(whole[i]);
            whole[i] = 0;
        }
        wholeRows = 0;
    }
    void Finish() {
        const float w0 = partWeight[0], w1 = partWeight[1];
        std::uint16_t* p0 = part[0].data();
        std::uint16_t* p1 = part[1].data();
        for (std::size_t i = 0; i < whole.size(); ++i) {
            sums[i] += static_cast<float>(whole[i]) + w0 * static_cast<float>(p0[i]) + w1 * static_cast<float>(p1[i]);
            whole[i] = p0[i] = p1[i] = 0;
        }
        wholeRows = 0;
    }
};

// The sums of one row of samples, into out (bins of them): the picture rows of its row spans
// (rowSpans[0, rowCount), all of the same sample row, in order) added into one row of sums over
// the columns [from, to) the covers reach, which the covers then sum across. Only the columns of
// a row that may hold pixels are read (rows that hold no pixels).
template <class Picture>
void SumSampleRow(Picture& picture, const std::vector<Cover>& columns, std::int32_t from, std::int32_t to,
                  const Span* rowSpans, std::size_t rowCount, AreaSums* out, RowSums& acc) {
    acc.Start(4 * static_cast<std::size_t>(std::max(0, to - from)));
    for (std::size_t i = 0; i < rowCount; ++i) {
        const std::int32_t y = rowSpans[i].pixel;
        if (!picture.RowMayHoldPixels(y)) continue;
        const auto pixels = picture.Row(y);
        const DrawnRun drawn = picture.Drawn(pixels);
        const auto a = static_cast<std::int32_t>(std::max<std::int64_t>(from, drawn.begin));
        const auto b = static_cast<std::int32_t>(std::min<std::int64_t>(to, drawn.end));
        if (a >= b) continue;
        const std::size_t at = 4 * static_cast<std::size_t>(a - from);
        if (rowSpans[i].weight < 1) {  // only the first and the last row can be partial
            const int which = i == 0 ? 0 : 1;
            acc.partWeight[which] = rowSpans[i].weight;
            AddWholeRow(picture, pixels, a, b, acc.part[which].data() + at);
            continue;
        }
        if (acc.wholeRows == 257) acc.MoveWhole();
        AddWholeRow(picture, pixels, a, b, acc.whole.data() + at);
        ++acc.wholeRows;
    }
    acc.Finish();
    for (std::size_t k = 0; k < columns.size(); ++k) out[k] = SumCover(acc.sums.data(), from, columns[k]);
}

// The columns [from, to) of the picture the covers reach.
inline void ReachOf(const std::vector<Cover>& covers, std::int32_t& from, std::int32_t& to) {
    from = INT32_MAX;
    to = 0;
    for (const Cover& c : covers) {
        if (c.end > c.first) {
            from = std::min(from, c.first);
            to = std::max(to, c.end);
        }
        if (c.leftWeight > 0) {
            from = std::min(from, c.left);
            to = std::max(to, c.left + 1);
        }
        if (c.rightWeight > 0) {
            from = std::min(from, c.right);
            to = std::max(to, c.right + 1);
        }
    }
    if (from > to) from = to;
}
