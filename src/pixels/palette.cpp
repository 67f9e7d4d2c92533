// Palettes for a view: its own colours, or median cut refined by k-means, and the pixels mapped.
//
// The own colours are counted in a small hash table; median cut works on a histogram of 5 bits a
// channel, k-means on its bins; pixels are mapped through a table of 6 bits a channel filled as
// it is met.
#include "palette.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

inline std::uint32_t Rgb(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

// Colours (24 bits) and their indices, by open addressing; a slot is empty while its key is 0,
// and a key is the colour with bit 24 set.
class ColourTable {
public:
    explicit ColourTable(std::int32_t colours) {
        std::size_t size = 16;
        while (size < static_cast<std::size_t>(colours) * 4) size *= 2;
        keys_.assign(size, 0);
        values_.assign(size, 0);
        mask_ = size - 1;
    }
    // The slot of rgb: its own, or the empty one where it would go.
    std::size_t Find(std::uint32_t rgb) const {
        const std::uint32_t key = rgb | 0x1000000u;
        std::size_t at = (key * 2654435761u) >> 8 & mask_;
        while (keys_[at] != 0 && keys_[at] != key) at = (at + 1) & mask_;
        return at;
    }
    bool Filled(std::size_t slot) const { return keys_[slot] != 0; }
    std::uint16_t Value(std::size_t slot) const { return values_[slot]; }
    void Put(std::size_t slot, std::uint32_t rgb, std::uint16_t value) {
        keys_[slot] = rgb | 0x1000000u;
        values_[slot] = value;
    }

private:
    std::vector<std::uint32_t> keys_;
    std::vector<std::uint16_t> values_;
    std::size_t mask_ = 0;
};

// One occupied cell of the histogram: how many pixels fell in it, and their mean.
struct Bin {
    std::uint32_t count;
    float red;
    float green;
    float blue;
};

constexpr int kHistogramBits = 5;

std::vector<Bin> Histogram(const PixelView& view) {
    constexpr std::size_t cells = std::size_t{1} << (3 * kHistogramBits);
    struct Sum {
        std::uint32_t count;
        std::uint64_t red, green, blue;
    };
    std::vector<Sum> sums(cells, Sum{0, 0, 0, 0});
    for (std::int32_t y = 0; y < view.height; ++y) {
        const std::uint8_t* p = view.Row(y);
        for (std::int32_t x = 0; x < view.width; ++x, p += 4) {
            if (p[3] == 0) continue;
            constexpr int drop = 8 - kHistogramBits;
            const std::size_t cell = static_cast<std::size_t>(p[0] >> drop) << (2 * kHistogramBits) |
                                     static_cast<std::size_t>(p[1] >> drop) << kHistogramBits | (p[2] >> drop);
            Sum& s = sums[cell];
            ++s.count;
            s.red += p[0];
            s.green += p[1];
            s.blue += p[2];
        }
    }
    std::vector<Bin> bins;
    for (const Sum& s : sums) {
        if (s.count == 0) continue;
        const double n = s.count;
        bins.push_back(Bin{s.count, static_cast<float>(s.red / n), static_cast<float>(s.green / n),
                           static_cast<float>(s.blue / n)});
    }
    return bins;
}

inline float Channel(const Bin& b, int c) { return c == 0 ? b.red : c == 1 ? b.green : b.blue; }

// A box of median cut: bins [begin, end) of the list, with its weighted spread per channel.
struct Box {
    std::size_t begin;
    std::size_t end;
    double error[3];  // the sum over its pixels of the squared distance from the mean, per channel
    double total;
};

Box Measure(const std::vector<Bin>& bins, std::size_t begin, std::size_t end) {
    Box box{begin, end, {0, 0, 0}, 0};
    double n = 0, sum[3] = {0, 0, 0}, square[3] = {0, 0, 0};
    for (std::size_t i = begin; i < end; ++i) {
        const double w = bins[i].count;
        n += w;
        for (int c = 0; c < 3; ++c) {
            const double v = Channel(bins[i], c);
            sum[c] += w * v;
            square[c] += w * v * v;
        }
    }
    for (int c = 0; c < 3; ++c) {
        box.error[c] = square[c] - sum[c] * sum[c] / n;
        box.total += box.error[c];
    }
    return box;
}

PaletteColour MeanOf(const std::vector<Bin>& bins, std::size_t begin, std::size_t end) {
    double n = 0, r = 0, g = 0, b = 0;
    for (std::size_t i = begin; i < end; ++i) {
        n += bins[i].count;
        r += bins[i].count * static_cast<double>(bins[i].red);
        g += bins[i].count * static_cast<double>(bins[i].green);
        b += bins[i].count * static_cast<double>(bins[i].blue);
    }
    auto round = [](double v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
    return PaletteColour{round(r / n), round(g / n), round(b / n)};
}

// Median cut: the box with the largest error is split at the pixel median of its widest channel,
// until there are colours boxes or none can be split.
std::vector<PaletteColour> MedianCut(std::vector<Bin>& bins, std::int32_t colours) {
    std::vector<Box> boxes{Measure(bins, 0, bins.size())};
    while (static_cast<std::int32_t>(boxes.size()) < colours) {
        std::size_t worst = boxes.size();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].end - boxes[i].begin > 1 && (worst == boxes.size() || boxes[i].total > boxes[worst].total))
                worst = i;
        if (worst == boxes.size() || boxes[worst].total <= 0) break;
        const Box box = boxes[worst];
        const int c = box.error[0] >= box.error[1] ? (box.error[0] >= box.error[2] ? 0 : 2)
                                                   : (box.error[1] >= box.error[2] ? 1 : 2);
        auto first = bins.begin() + static_cast<std::ptrdiff_t>(box.begin);
        auto last = bins.begin() + static_cast<std::ptrdiff_t>(box.end);
        std::sort(first, last, [c](const Bin& a, const Bin& b) { return Channel(a, c) < Channel(b, c); });
        std::uint64_t total = 0;
        for (auto it = first; it != last; ++it) total += it->count;
        std::uint64_t below = 0;
        std::size_t cut = box.begin;
        while (cut < box.end - 1 && (below + bins[cut].count) * 2 <= total) below += bins[cut++].count;
        if (cut == box.begin) cut = box.begin + 1;
        boxes[worst] = Measure(bins, box.begin, cut);
        boxes.push_back(Measure(bins, cut, box.end));
    }
    std::vector<PaletteColour> palette;
    for (const Box& box : boxes) palette.push_back(MeanOf(bins, box.begin, box.end));
    return palette;
}

// The nearest of a set of colours, searched from the one nearest in green outwards both ways,
// each way stopping where the green alone is farther than the best found.
class NearestColour {
public:
    void Set(const float* colours, std::size_t count) {
        entries_.resize(count);
        for (std::size_t j = 0; j < count; ++j)
            entries_[j] = Entry{colours[j * 3 + 1], colours[j * 3], colours[j * 3 + 2], static_cast<std::uint32_t>(j)};
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.green < b.green; });
        greens_.resize(count);
        for (std::size_t j = 0; j < count; ++j) greens_[j] = entries_[j].green;
    }
    std::uint32_t Nearest(float red, float green, float blue) const {
        const std::size_t n = entries_.size();
        std::size_t up = static_cast<std::size_t>(std::lower_bound(greens_.begin(), greens_.end(), green) - greens_.begin());
        std::size_t down = up;  // the next to look at below is down - 1
        float best = 1e30f;
        std::uint32_t at = 0;
        auto look = [&](const Entry& e) {
            const float dr = e.red - red, dg = e.green - green, db = e.blue - blue;
            const float d = dr * dr + dg * dg + db * db;
            if (d < best || (d == best && e.index < at)) {
                best = d;
                at = e.index;
            }
        };
        while (up < n || down > 0) {
            if (up < n) {
                const float dg = entries_[up].green - green;
                if (dg * dg > best) up = n;
                else look(entries_[up++]);
            }
            if (down > 0) {
                const float dg = green - entries_[down - 1].green;
                if (dg * dg > best) down = 0;
                else look(entries_[--down]);
            }
        }
        return at;
    }

private:
    struct Entry {
        float green;
        float red;
        float blue;
        std::uint32_t index;
    };
    std::vector<Entry> entries_;
    std::vector<float> greens_;
};

// Lloyd's k-means over the bins, weighted by their counts, from the palette given.
void Refine(const std::vector<Bin>& bins, std::vector<PaletteColour>& palette) {
    constexpr int kRounds = 8;
    const std::size_t k = palette.size();
    std::vector<float> centres(k * 3);
    for (std::size_t j = 0; j < k; ++j) {
        centres[j * 3] = palette[j].red;
        centres[j * 3 + 1] = palette[j].green;
        centres[j * 3 + 2] = palette[j].blue;
    }
    std::vector<std::uint32_t> nearest(bins.size(), 0xFFFFFFFFu);
    std::vector<double> sums(k * 4);
    NearestColour search;
    for (int round = 0; round < kRounds; ++round) {
        search.Set(centres.data(), k);
        bool moved = false;
        for (std::size_t i = 0; i < bins.size(); ++i) {
            const std::uint32_t best = search.Nearest(bins[i].red, bins[i].green, bins[i].blue);
            if (best != nearest[i]) moved = true;
            nearest[i] = best;
        }
        if (!moved) break;
        std::fill(sums.begin(), sums.end(), 0.0);
        for (std::size_t i = 0; i < bins.size(); ++i) {
            double* s = &sums[nearest[i] * 4];
            s[0] += bins[i].count;
            s[1] += bins[i].count * static_cast<double>(bins[i].red);
            s[2] += bins[i].count * static_cast<double>(bins[i].green);
            s[3] += bins[i].count * static_cast<double>(bins[i].blue);
        }
        for (std::size_t j = 0; j < k; ++j) {
            const double* s = &sums[j * 4];
            if (s[0] == 0) continue;  // a centre left without pixels stays where it was
            for (int c = 0; c < 3; ++c) centres[j * 3 + c] = static_cast<float>(s[c + 1] / s[0]);
        }
    }
    for (std::size_t j = 0; j < k; ++j) {
        auto round = [](float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
        palette[j] = PaletteColour{round(centres[j * 3]), round(centres[j * 3 + 1]), round(centres[j * 3 + 2])};
    }
}

// The nearest palette entry of a colour, looked up by its top 6 bits a channel and found once for
// each such cell (at the cell's centre) as it is met.
class NearestTable {
public:
    explicit NearestTable(const std::vector<PaletteColour>& palette) : cells_(std::size_t{1} << 18, kUnknown) {
        std::vector<float> colours(palette.size() * 3);
        for (std::size_t j = 0; j < palette.size(); ++j) {
            colours[j * 3] = palette[j].red;
            colours[j * 3 + 1] = palette[j].green;
            colours[j * 3 + 2] = palette[j].blue;
        }
        search_.Set(colours.data(), palette.size());
    }
    std::uint16_t Nearest(int red, int green, int blue) {
        const std::size_t cell = static_cast<std::size_t>(red >> 2) << 12 | static_cast<std::size_t>(green >> 2) << 6 |
                                 static_cast<std::size_t>(blue >> 2);
        std::uint16_t& found = cells_[cell];
        if (found == kUnknown)
            found = static_cast<std::uint16_t>(search_.Nearest(static_cast<float>((red & ~3) + 2),
                                                               static_cast<float>((green & ~3) + 2),
                                                               static_cast<float>((blue & ~3) + 2)));
        return found;
    }

private:
    static constexpr std::uint16_t kUnknown = 0xFFFF;
    NearestColour search_;
    std::vector<std::uint16_t> cells_;
};

}  // namespace

bool IndexOwnColours(const PixelView& view, std::int32_t colours, IndexedView& out) {
    colours = std::clamp(colours, 1, kMostPaletteColours);
    out.width = view.width;
    out.height = view.height;
    out.index.resize(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height));
    out.palette.clear();
    ColourTable table(colours);
    std::uint16_t* to = out.index.data();
    std::uint32_t last = 0xFFFFFFFFu;
    std::uint16_t last_index = 0;
    for (std::int32_t y = 0; y < view.height; ++y) {
        const std::uint8_t* p = view.Row(y);
        for (std::int32_t x = 0; x < view.width; ++x, p += 4) {
            // partial alpha: only alpha 0 leaves a pixel undrawn
            if (p[3] == 0) {
                *to++ = kTransparentIndex;
                continue;
            }
            const std::uint32_t rgb = Rgb(p);
            if (rgb != last) {
                const std::size_t slot = table.Find(rgb);
                if (!table.Filled(slot)) {
                    if (static_cast<std::int32_t>(out.palette.size()) == colours) return false;
                    table.Put(slot, rgb, static_cast<std::uint16_t>(out.palette.size()));
                    out.palette.push_back(PaletteColour{p[0], p[1], p[2]});
                }
                last = rgb;
                last_index = table.Value(slot);
            }
            *to++ = last_index;
        }
    }
    return true;
}

std::vector<PaletteColour> MakePalette(const PixelView& view, std::int32_t colours, PaletteMethod method) {
    colours = std::clamp(colours, 1, kMostPaletteColours);
    std::vector<Bin> bins = Histogram(view);
    if (bins.empty()) return {};
    std::vector<PaletteColour> palette = MedianCut(bins, colours);
    if (method == PaletteMethod::MedianCutRefined) Refine(bins, palette);
    return palette;
}

void MapToPalette(const PixelView& view, const std::vector<PaletteColour>& palette, bool diffuse, IndexedView& out) {
    out.width = view.width;
    out.height = view.height;
    out.palette = palette;
    out.index.assign(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height), kTransparentIndex);
    if (palette.empty()) return;
    NearestTable table(out.palette);
    if (!diffuse) {
        for (std::int32_t y = 0; y < view.height; ++y) {
            const std::uint8_t* p = view.Row(y);
            std::uint16_t* to = out.index.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(view.width);
            for (std::int32_t x = 0; x < view.width; ++x, p += 4)
                if (p[3] != 0) to[x] = table.Nearest(p[0], p[1], p[2]);
        }
        return;
    }
    // Floyd-Steinberg, serpentine: each row's error (in 1/16ths) kept for the row below, with a
    // pixel of margin on both sides; a transparent pixel neither takes error nor passes it on.
    const std::size_t w = static_cast<std::size_t>(view.width);
    std::vector<std::int32_t> here((w + 2) * 3, 0), below((w + 2) * 3, 0);
    for (std::int32_t y = 0; y < view.height; ++y) {
        const std::uint8_t* row = view.Row(y);
        std::uint16_t* to = out.index.data() + static_cast<std::size_t>(y) * w;
        const bool forward = (y & 1) == 0;
        std::fill(below.begin(), below.end(), 0);
        for (std::size_t i = 0; i < w; ++i) {
            const std::size_t x = forward ? i : w - 1 - i;
            const std::uint8_t* p = row + x * 4;
            if (p[3] == 0) continue;
            std::int32_t* e = &here[(x + 1) * 3];
            int value[3];
            for (int c = 0; c < 3; ++c) value[c] = std::clamp(p[c] + (e[c] + 8) / 16, 0, 255);
            const std::uint16_t j = table.Nearest(value[0], value[1], value[2]);
            to[x] = j;
            const int shown[3] = {out.palette[j].red, out.palette[j].green, out.palette[j].blue};
            const std::ptrdiff_t ahead = forward ? 3 : -3;
            for (int c = 0; c < 3; ++c) {
                const std::int32_t error = value[c] - shown[c];
                std::int32_t* next = e + c + ahead;
                std::int32_t* under = &below[(x + 1) * 3 + static_cast<std::size_t>(c)];
                *next += error * 7;
                *(under - ahead) += error * 3;
                *under += error * 5;
                *(under + ahead) += error;
            }
        }
        std::swap(here, below);
    }
}
