// The characters of a view under --fill from the picture's area means: each character's mean,
// and with a set of shapes its shape and two colours; lines of characters are made on several
// threads when the view covers many pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "area.h"
#include "fill_looks.h"
#include "rawmode.h"
#include "symbols.h"
#include "viewer.h"

namespace render {

// Pixels of a view that one thread sums at least, threads at most, and the memory the sums of
// the threads beyond the first may take together.
inline constexpr double PixelsAThread = 1 << 20;
inline constexpr unsigned MostThreads = 8;
inline constexpr double ThreadSums = 8 << 20;

// A colour sample from its sums over an area: the mean of its opaque part, transparent where
// more than half of the area is; or over a background, the mean of the whole area with the
// background under its transparent part (and past the picture), transparent only where all of it
// is, as a browser draws an edge over its page.
inline SubSample SampleOf(const AreaSums& a, float area, const std::optional<Colour>& background) {
    if (!background) {
        const float n = 1 / std::max(a.opaque, 1e-9F);
        return SubSample{a.red * n, a.green * n, a.blue * n, 2 * a.opaque < area};
    }
    if (a.opaque <= 0) return SubSample{0, 0, 0, true};
    const float under = std::max(area - a.opaque, 0.0F);  // the transparent part's area
    const float n = 1 / area;
    return SubSample{(a.red + under * background->red) * n, (a.green + under * background->green) * n,
                     (a.blue + under * background->blue) * n, false};
}

// A character from the sums of its sub-samples (band, grid.rows rows of bins, the character's
// from column c on).
inline void MakeChar(const AreaSums* band, std::int32_t bins, std::int32_t c, SymbolGrid grid, float subArea,
                     float charArea, Symbols set, const std::optional<Colour>& background, FillChar& f) {
    SubSample subs[64];
    AreaSums total;
    for (int sy = 0; sy < grid.rows; ++sy) {
        for (int sx = 0; sx < grid.columns; ++sx) {
            const AreaSums& a = band[static_cast<std::size_t>(sy) * bins + c * grid.columns + sx];
            total.Add(a, 1);
            subs[sy * grid.columns + sx] = SampleOf(a, subArea, background);
        }
    }
    f.z = std::min(255.0F, (total.red + total.green + total.blue) / (3 * charArea));
    auto mean = [](float sum, float n) { return static_cast<std::uint8_t>(std::lround(std::clamp(sum / n, 0.0F, 255.0F))); };
    f.all = Colour{mean(total.red, charArea), mean(total.green, charArea), mean(total.blue, charArea)};
    if (background) {
        const SubSample whole = SampleOf(total, charArea, background);
        f.colour = Shade{Colour{mean(whole.red, 1), mean(whole.green, 1), mean(whole.blue, 1)}, whole.transparent};
    } else {
        const float opaque = std::max(total.opaque, 1e-9F);
        f.colour = Shade{Colour{mean(total.red, opaque), mean(total.green, opaque), mean(total.blue, opaque)},
                         2 * total.opaque < charArea};
    }
    if (set != Symbols::None) f.look = background ? ChooseLookOver(set, subs, *background) : ChooseLook(set, subs);
}

// The characters of the view in vs.looks, from the picture's area means; nothing when they are
// there from a pass over the same view already.
template <class Picture>
void MakeLooks(ViewState& vs, Picture& picture, const PictureStore& store, Symbols set,
               const std::optional<Colour>& background = std::nullopt) {
    const FillPlace& v = vs.fill;
    const double width = picture.Width(), height = picture.Height();
    const auto columns = static_cast<std::int32_t>(
        std::clamp(std::ceil((width - v.x0) * v.scale - 1e-9), 0.0, static_cast<double>(std::max<int>(vs.gx, 0))));
    const auto lines = static_cast<std::int32_t>(
        std::clamp(std::ceil((height - v.y0) * v.scale / 2 - 1e-9), 0.0, static_cast<double>(std::max<int>(vs.gy, 0))));
    const void* identity = store.layout == Layout::Canvas ? static_cast<const void*>(store.rows)
                           : store.layout == Layout::OneTable ? static_cast<const void*>(store.indices)
                                                              : static_cast<const void*>(store.pixels);
    const FillKey key{identity, store.generation, store.width, store.height, v.x0, v.y0, v.scale, vs.gx, vs.gy,
                      static_cast<int>(set), background};
    FillLooks& looks = vs.looks;
    if (looks.valid && looks.key == key) return;
    looks.key = key;
    looks.valid = true;
    looks.columns = columns;
    looks.lines = lines;
    looks.chars.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(lines), FillChar{});
    if (columns == 0 || lines == 0) return;

    const SymbolGrid grid = GridOf(set);
    const std::int32_t bins = columns * grid.columns;
    const double subWidth = 1.0 / (v.scale * grid.columns), subHeight = 2.0 / (v.scale * grid.rows);
    const float subArea = static_cast<float>(subWidth * subHeight);
    const float charArea = static_cast<float>(2.0 / (v.scale * v.scale));
    const std::vector<Cover> across = CoversOf(SpansOf(v.x0, subWidth, bins, picture.Width()), bins);
    const std::vector<Span> down = SpansOf(v.y0, subHeight, lines * grid.rows, picture.Height());
    std::int32_t from = 0, to = 0;
    ReachOf(across, from, to);
    // where each sample row's spans begin
    std::vector<std::size_t> rowStart(static_cast<std::size_t>(lines * grid.rows) + 1, down.size());
    for (std::size_t i = down.size(); i-- > 0;) rowStart[static_cast<std::size_t>(down[i].bin)] = i;
    for (std::size_t r = rowStart.size() - 1; r-- > 0;) rowStart[r] = std::min(rowStart[r], rowStart[r + 1]);

    // lines [first, end) of characters, with sums of their own
    auto make = [&](std::int32_t first, std::int32_t end) {
        Picture rows(picture);  // a reader of rows of its own: one may keep a row it has copied
        std::vector<AreaSums> band(static_cast<std::size_t>(bins) * static_cast<std::size_t>(grid.rows));
        RowSums acc;
        for (std::int32_t j = first; j < end; ++j) {
            for (int r = 0; r < grid.rows; ++r) {
                const auto row = static_cast<std::size_t>(j * grid.rows + r);
                SumSampleRow(rows, across, from, to, down.data() + rowStart[row], rowStart[row + 1] - rowStart[row],
                             band.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(bins), acc);
            }
            for (std::int32_t c = 0; c < columns; ++c) {
                MakeChar(band.data(), bins, c, grid, subArea, charArea, set, background,
                         looks.chars[static_cast<std::size_t>(j) * columns + c]);
            }
        }
    };
    const double pixels = static_cast<double>(to - from) * static_cast<double>(down.size());
    const double sumsAThread = sizeof(AreaSums) * static_cast<double>(bins) * grid.rows + RowSums::BytesFor(to - from);
    const double byWork = pixels / PixelsAThread, byMemory = 1 + ThreadSums / sumsAThread;
    const unsigned threads = static_cast<unsigned>(std::clamp(
        std::min({byWork, byMemory, static_cast<double>(std::thread::hardware_concurrency()), static_cast<double>(lines)}),
        1.0, static_cast<double>(MostThreads)));
    std::vector<std::thread> workers;
    std::int32_t made = lines;  // the lines the workers leave to this thread: [0, made)
    {
        // the workers start with the signals of the terminal's handlers blocked: those reach
        // this thread alone, where one handler never runs beside another
        const SignalsHeld held;
        for (unsigned t = threads - 1; t >= 1; --t) {
            const auto first = static_cast<std::int32_t>(lines * t / threads);
            try {
                workers.emplace_back(make, first, made);
            } catch (const std::system_error&) {
                break;  // no more threads to be had: this one makes the rest
            }
            made = first;
        }
    }
    make(0, made);
    for (std::thread& w : workers) w.join();
}

}  // namespace render
