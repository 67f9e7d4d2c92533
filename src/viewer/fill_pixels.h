// The filled view in the terminal's own pixels: every screen pixel the exact area mean of the
// picture under it, by the same sums as the characters' (one sample a screen pixel).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "area.h"
#include "fill_make.h"
#include "viewer.h"

// How a screen pixel's transparency is given to the terminal.
enum class PixelAlpha : std::uint8_t {
    Blended,  // alpha as the part of its area that is opaque (kitty, iTerm2 blend it themselves)
    Cut,      // all or nothing (sixel): transparent where more than half of it is; over a known
              // background the mean with the background under its transparent part, transparent
              // only where all of it is
};

// The pixels of a view, four bytes each (red, green, blue, alpha), rows of width.
struct ViewPixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

namespace render {

inline std::uint8_t Byte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0F, 255.0F))); }

// The screen pixels of the view vs.fill (gx by gy samples at most, each 1 / scale of a picture
// pixel square), cut where the picture ends.
template <class Picture>
void MakePixels(const ViewState& vs, Picture& picture, PixelAlpha alpha, const std::optional<Colour>& background,
                ViewPixels& out) {
    const FillPlace& v = vs.fill;
    const double width = picture.Width(), height = picture.Height();
    const auto columns = static_cast<std::int32_t>(
        std::clamp(std::ceil((width - v.x0) * v.scale - 1e-9), 0.0, static_cast<double>(std::max<int>(vs.gx, 0))));
    const auto rows = static_cast<std::int32_t>(
        std::clamp(std::ceil((height - v.y0) * v.scale - 1e-9), 0.0, static_cast<double>(std::max<int>(vs.gy, 0))));
    out.width = columns;
    out.height = rows;
    out.rgba.assign(4 * static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    if (columns == 0 || rows == 0) return;

    const double side = 1.0 / v.scale;
    const float area = static_cast<float>(side * side);
    const std::vector<Cover> across = CoversOf(SpansOf(v.x0, side, columns, picture.Width()), columns);
    const std::vector<Span> down = SpansOf(v.y0, side, rows, picture.Height());
    std::int32_t from = 0, to = 0;
    ReachOf(across, from, to);
    std::vector<std::size_t> rowStart(static_cast<std::size_t>(rows) + 1, down.size());
    for (std::size_t i = down.size(); i-- > 0;) rowStart[static_cast<std::size_t>(down[i].bin)] = i;
    for (std::size_t r = rowStart.size() - 1; r-- > 0;) rowStart[r] = std::min(rowStart[r], rowStart[r + 1]);

    auto make = [&](std::int32_t first, std::int32_t end) {
        Picture reader(picture);
        std::vector<AreaSums> sums(static_cast<std::size_t>(columns));
        RowSums acc;
        for (std::int32_t y = first; y < end; ++y) {
            const auto r = static_cast<std::size_t>(y);
            SumSampleRow(reader, across, from, to, down.data() + rowStart[r], rowStart[r + 1] - rowStart[r], sums.data(),
                         acc);
            std::uint8_t* p = out.rgba.data() + 4 * r * static_cast<std::size_t>(columns);
            for (std::int32_t x = 0; x < columns; ++x, p += 4) {
                const AreaSums& a = sums[static_cast<std::size_t>(x)];
                if (alpha == PixelAlpha::Cut) {
                    const SubSample s = SampleOf(a, area, background);
                    if (s.transparent) continue;  // left as zeros: transparent
                    p[0] = Byte(s.red);
                    p[1] = Byte(s.green);
                    p[2] = Byte(s.blue);
                    p[3] = 255;
                    continue;
                }
                if (a.opaque <= 0) continue;
                const float n = 1 / a.opaque;
                p[0] = Byte(a.red * n);
                p[1] = Byte(a.green * n);
                p[2] = Byte(a.blue * n);
                p[3] = Byte(255 * a.opaque / area);
            }
        }
    };
    const double pixels = static_cast<double>(to - from) * static_cast<double>(down.size());
    const double sumsAThread = sizeof(AreaSums) * static_cast<double>(columns) + RowSums::BytesFor(to - from);
    const double byWork = pixels / PixelsAThread, byMemory = 1 + ThreadSums / sumsAThread;
    const unsigned threads = static_cast<unsigned>(std::clamp(
        std::min({byWork, byMemory, static_cast<double>(std::thread::hardware_concurrency()), static_cast<double>(rows)}),
        1.0, static_cast<double>(MostThreads)));
    std::vector<std::thread> workers;
    std::int32_t made = rows;
    for (unsigned t = threads - 1; t >= 1; --t) {
        const auto first = static_cast<std::int32_t>(rows * t / threads);
        try {
            workers.emplace_back(make, first, made);
        } catch (const std::system_error&) {
            break;
        }
        made = first;
    }
    make(0, made);
    for (std::thread& w : workers) w.join();
}

}  // namespace render
