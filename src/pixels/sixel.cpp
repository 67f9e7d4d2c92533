// Sixel output: a palette of registers, then bands of six rows, each colour's row in runs.
#include "sixel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

void AppendNumber(std::uint32_t n, std::string& out) {
    char text[12];
    char* end = text + sizeof text;
    char* at = end;
    do {
        *--at = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    out.append(at, static_cast<std::size_t>(end - at));
}

// count sixels of one value: repeated while that is no longer than the count.
void AppendRun(char sixel, std::uint32_t count, std::string& out) {
    if (count > 3) {
        out.push_back('!');
        AppendNumber(count, out);
        out.push_back(sixel);
    } else {
        out.append(count, sixel);
    }
}

}  // namespace

void IndexForSixel(const PixelView& view, const SixelSettings& settings, IndexedView& out) {
    // register cap: at least one register, at most the palette's largest
    const std::int32_t registers = std::clamp(settings.registers, 1, kMostPaletteColours);
    if (IndexOwnColours(view, registers, out)) return;
    std::vector<PaletteColour> palette = MakePalette(view, registers, settings.method);
    // sixel precision: the palette as the terminal will show it, so that the pixels' nearest and the error diffused
    // are those of the colours drawn
    for (PaletteColour& c : palette)
        c = PaletteColour{SixelShown(SixelPercent(c.red)), SixelShown(SixelPercent(c.green)),
                          SixelShown(SixelPercent(c.blue))};
    MapToPalette(view, palette, settings.diffuse, out);
}

void AppendSixel(const IndexedView& view, std::string& out) {
    // P2 = 1: pixels of no colour are left as they are (the terminal's background shows)
    out.append("\x1bP0;1;0q\"1;1;");
    AppendNumber(static_cast<std::uint32_t>(view.width), out);
    out.push_back(';');
    AppendNumber(static_cast<std::uint32_t>(view.height), out);
    const std::size_t colours = view.palette.size();
    for (std::size_t i = 0; i < colours; ++i) {
        const PaletteColour& c = view.palette[i];
        out.push_back('#');
        AppendNumber(static_cast<std::uint32_t>(i), out);
        out.append(";2;");
        AppendNumber(static_cast<std::uint32_t>(SixelPercent(c.red)), out);
        out.push_back(';');
        AppendNumber(static_cast<std::uint32_t>(SixelPercent(c.green)), out);
        out.push_back(';');
        AppendNumber(static_cast<std::uint32_t>(SixelPercent(c.blue)), out);
    }
    const std::size_t w = static_cast<std::size_t>(view.width);
    // Each colour's six bits a column in the band, and the columns it spans there.
    std::vector<std::uint8_t> bits(colours * w, 0);
    std::vector<std::uint32_t> first(colours, 0), last(colours, 0);
    std::vector<std::uint16_t> used;
    used.reserve(colours);
    std::vector<bool> in_band(colours, false);
    for (std::int32_t top = 0; top < view.height; top += 6) {
        if (top > 0) out.push_back('-');
        const std::int32_t rows = std::min(6, view.height - top);
        used.clear();
        for (std::int32_t dy = 0; dy < rows; ++dy) {
            const std::uint16_t* row = view.index.data() + static_cast<std::size_t>(top + dy) * w;
            const std::uint8_t bit = static_cast<std::uint8_t>(1u << dy);
            for (std::size_t x = 0; x < w; ++x) {
                const std::uint16_t c = row[x];
                if (c == kTransparentIndex) continue;
                if (!in_band[c]) {
                    in_band[c] = true;
                    used.push_back(c);
                    first[c] = static_cast<std::uint32_t>(x);
                    last[c] = static_cast<std::uint32_t>(x);
                }
                bits[c * w + x] |= bit;
                first[c] = std::min(first[c], static_cast<std::uint32_t>(x));
                last[c] = std::max(last[c], static_cast<std::uint32_t>(x));
            }
        }
        std::sort(used.begin(), used.end());
        for (std::size_t u = 0; u < used.size(); ++u) {
            const std::uint16_t c = used[u];
            if (u > 0) out.push_back('$');
            out.push_back('#');
            AppendNumber(c, out);
            std::uint8_t* line = &bits[c * w];
            if (first[c] > 0) AppendRun('?', first[c], out);
            std::uint32_t x = first[c];
            while (x <= last[c]) {
                const std::uint8_t value = line[x];
                std::uint32_t end = x + 1;
                while (end <= last[c] && line[end] == value) ++end;
                AppendRun(static_cast<char>('?' + value), end - x, out);
                x = end;
            }
            std::memset(line + first[c], 0, last[c] - first[c] + 1);
            in_band[c] = false;
        }
    }
    out.append("\x1b\\");
}

SixelCanvas::SixelCanvas(CellSize cell, Passthrough through, const SixelSettings& settings)
    : PixelCanvas(cell, through), settings_(settings) {}

void SixelCanvas::Draw(const PixelView& view, CellPlace at, std::string& out) {
    // sixel cut: the right and the bottom past the largest sixel go; an empty view writes nothing
    PixelView cut = view;
    cut.width = std::min(view.width, settings_.largest.width);
    cut.height = std::min(view.height, settings_.largest.height);
    if (cut.width <= 0 || cut.height <= 0) return;
    IndexForSixel(cut, settings_, indexed_);
    AppendCursorTo(at, out);
    if (through_ == Passthrough::None) {
        AppendSixel(indexed_, out);
    } else {
        sequence_.clear();
        AppendSixel(indexed_, sequence_);
        AppendThrough(through_, sequence_, out);
    }
    drawn_ = true;
    drawn_at_ = at;
    drawn_cells_ = Cells(cut.width, cut.height);
}

void SixelCanvas::Clear(std::string& out) {
    if (!drawn_) return;
    AppendBlank(drawn_at_, drawn_cells_, out);
    drawn_ = false;
}

CellSpan SixelCanvas::Cells(std::int32_t width, std::int32_t height) const {
    const std::int32_t w = std::min(width, settings_.largest.width);
    // whole bands: the terminal may move the cursor by the last band's six rows
    const std::int32_t h = (std::min(height, settings_.largest.height) + 5) / 6 * 6;
    const std::int32_t cw = std::max(cell_.width, 1), ch = std::max(cell_.height, 1);
    return CellSpan{(w + cw - 1) / cw, (h + ch - 1) / ch, 1};
}
