// The pixel encoders' time and bytes, and their palettes for the palette bench.
//
//   bench_pixels speed PHOTO...       each JPEG's first view at 80 x 24 and 160 x 48 cells of 10 x 20
//                                     (a sixel cut to its largest, 1000 x 1000)
//   bench_pixels palette W H IN OUT REGISTERS cut|refined 0|1
//                                     raw RGBA pixels IN as sixel would draw them, written to OUT,
//                                     and the milliseconds the palette and the mapping took
#include "formats/formats.h"
#include "pixels/kitty.h"
#include "pixels/sixel.h"
#if QUIBRA_PIXELS_ITERM
#include "pixels/iterm.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A file that cannot be opened yields an empty vector and no error here, so callers must judge the
// bytes themselves: Speed by the decoder's result, Palette by the byte count.
std::vector<std::uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The best of runs, in milliseconds.
double Best(int runs, const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

// Exact area means along one axis: n_in samples of `channels` floats, `stride` apart, to n_out.
struct Span {
    std::int32_t first;
    std::int32_t last;  // included
    float first_share;
    float last_share;
};

// Output i covers the input interval [a, b), and its shares add up to step, not to 1; View divides
// later. Five samples to two outputs give step 2.5: output 0 takes samples 0 to 2 with shares 1, 1
// and 0.5, output 1 takes samples 2 to 4 with 0.5, 1 and 1. n_out must be above zero.
std::vector<Span> Spans(std::int32_t n_in, std::int32_t n_out) {
    std::vector<Span> spans(static_cast<std::size_t>(n_out));
    const double step = static_cast<double>(n_in) / n_out;
    for (std::int32_t i = 0; i < n_out; ++i) {
        const double a = i * step, b = (i + 1) * step;
        Span s;
        s.first = static_cast<std::int32_t>(a);
        // The small subtraction keeps an interval that ends on a sample boundary from reaching
        // into the next sample: b = 5 gives last = 4. The min holds the final span inside the
        // input whatever the rounding.
        s.last = std::min(static_cast<std::int32_t>(b - 1e-9), n_in - 1);
        s.first_share = static_cast<float>(std::min(b, s.first + 1.0) - a);
        s.last_share = static_cast<float>(b - s.last);
        // When enlarging, an interval can lie within one sample. View tests for the first sample
        // before the last, so first_share alone must then carry the whole width.
        if (s.first == s.last) s.first_share = static_cast<float>(b - a);
        spans[static_cast<std::size_t>(i)] = s;
    }
    return spans;
}

// The picture scaled to width x height by exact area means, as opaque RGBA.
std::vector<std::uint8_t> View(const FormatPicture& picture, std::int32_t width, std::int32_t height) {
    const std::int32_t w_in = static_cast<std::int32_t>(picture.width());
    const std::int32_t h_in = static_cast<std::int32_t>(picture.height());
    const std::vector<Span> across = Spans(w_in, width), down = Spans(h_in, height);
    std::vector<float> rows(static_cast<std::size_t>(h_in) * static_cast<std::size_t>(width) * 3);
    for (std::int32_t y = 0; y < h_in; ++y) {
        const FormatPixel* in = picture.row(static_cast<std::uint32_t>(y));
        float* out = &rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3];
        for (const Span& s : across) {
            float r = 0, g = 0, b = 0;
            for (std::int32_t x = s.first; x <= s.last; ++x) {
                const float share = x == s.first ? s.first_share : x == s.last ? s.last_share : 1.0f;
                r += share * in[x].red;
                g += share * in[x].green;
                b += share * in[x].blue;
            }
            *out++ = r, *out++ = g, *out++ = b;
        }
    }
    // The source pixels behind one output pixel, which is what the shares of both axes multiply
    // out to: 800 x 600 to 400 x 300 gives 2 * 2 = 4.
    const float area = static_cast<float>(w_in) / width * static_cast<float>(h_in) / height;
    std::vector<std::uint8_t> view(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::vector<float> sum(static_cast<std::size_t>(width) * 3);
    for (std::int32_t y = 0; y < height; ++y) {
        const Span& s = down[static_cast<std::size_t>(y)];
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (std::int32_t r = s.first; r <= s.last; ++r) {
            const float share = r == s.first ? s.first_share : r == s.last ? s.last_share : 1.0f;
            const float* in = &rows[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) * 3];
            for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += share * in[i];
        }
        std::uint8_t* out = &view[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4];
        for (std::int32_t x = 0; x < width; ++x, out += 4) {
            // The cast truncates, so adding 0.5 rounds to nearest; the clamp then brings full
            // white, 255.5, back to 255.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(std::clamp(sum[static_cast<std::size_t>(x) * 3 + c] / area + 0.5f, 0.0f, 255.0f));
            out[3] = 255;
        }
    }
    return view;
}

// Decodes once for both grid sizes, then times the view and each encoder separately. Returns 1
// when the photo does not decode, which makes main stop.
int Speed(const char* path) {
    const std::vector<std::uint8_t> file = ReadFile(path);
    FormatResult decoded;
    const double decode_ms = Best(3, [&] { decoded = DecodeJpeg(file.data(), file.size(), FormatLimits{}); });
    if (!decoded.ok()) {
        std::fprintf(stderr, "bench_pixels: %s: %s\n", path, decoded.reason.c_str());
        return 1;
    }
    const FormatPicture& picture = decoded.picture;
    std::printf("%s, %u x %u: decoded (libjpeg, whole) in %.1f ms\n", path, picture.width(), picture.height(),
                decode_ms);
    std::printf("(view ms: this bench's own exact area means; file to out: the decoding, the view and the encoding)\n");
    std::printf("%-9s %-11s %-8s %9s %11s %12s %12s\n", "cells", "view", "output", "view ms", "encode ms",
                "file to out", "bytes");
    const CellSize cell{10, 20};
    for (const auto& [columns, rows] : {std::pair{80, 24}, std::pair{160, 48}}) {
        // the text area less the status line's row, and the picture in it at its own shape
        const std::int32_t area_w = columns * cell.width, area_h = (rows - 1) * cell.height;
        // The smaller ratio keeps the shape and fits both sides. At 80 x 24 cells the area is 800
        // x 460, so a 4000 x 2000 photo gets min(0.2, 0.23) = 0.2 and becomes 800 x 400. Nothing
        // caps the scale at 1, so a small photo is enlarged.
        const double scale = std::min(static_cast<double>(area_w) / picture.width(),
                                      static_cast<double>(area_h) / picture.height());
        const std::int32_t w = static_cast<std::int32_t>(picture.width() * scale);
        const std::int32_t h = static_cast<std::int32_t>(picture.height() * scale);
        std::vector<std::uint8_t> rgba;
        const double view_ms = Best(3, [&] { rgba = View(picture, w, h); });
        // Built only after the timed runs, since each of them replaces rgba and with it the
        // pointer taken here.
        const PixelView view{rgba.data(), w, h, static_cast<std::size_t>(w) * 4};
        char cells_text[16], view_text[16];
        std::snprintf(cells_text, sizeof cells_text, "%dx%d", columns, rows);
        std::snprintf(view_text, sizeof view_text, "%dx%d", w, h);
        auto report = [&](const char* name, const std::function<void(std::string&)>& encode,
                          PixelSize largest = {1 << 30, 1 << 30}) {
            std::string out;
            const double ms = Best(5, [&] {
                // Each run starts from an empty string, so the size printed below is that of one
                // drawing and not of five.
                out.clear();
                encode(out);
            });
            char drawn[64];
            // Each side is cut on its own: 1600 x 800 against a largest of 1000 x 1000 reads
            // "1600x800, cut to 1000x800". The default largest is beyond these views, so only
            // sixel passes a real one.
            if (w > largest.width || h > largest.height)
                std::snprintf(drawn, sizeof drawn, "%s, cut to %dx%d", view_text, std::min(w, largest.width),
                              std::min(h, largest.height));
            else
                std::snprintf(drawn, sizeof drawn, "%s", view_text);
            // The total adds three separately measured best times; no single run went from file to
            // output.
            std::printf("%-9s %-11s %-8s %9.1f %11.1f %9.1f ms %12zu\n", cells_text, view_text, name, view_ms, ms,
                        decode_ms + view_ms + ms, out.size());
            if (std::strcmp(drawn, view_text) != 0) std::printf("%21s(%s)\n", "", drawn);
        };
        report("sixel", [&](std::string& out) {
            // A new canvas for each run keeps state from an earlier drawing out of the timing, and
            // its construction is timed too.
            SixelCanvas canvas(cell, Passthrough::None, SixelSettings{});
            canvas.Draw(view, CellPlace{0, 0}, out);
        }, SixelSettings{}.largest);
        report("kitty", [&](std::string& out) {
            KittyCanvas canvas(cell, Passthrough::None);
            canvas.Draw(view, CellPlace{0, 0}, out);
        });
#if QUIBRA_PIXELS_ITERM
        report("iterm", [&](std::string& out) {
            ItermCanvas canvas(cell, Passthrough::None);
            canvas.Draw(view, CellPlace{0, 0}, out);
        });
#endif
    }
    return 0;
}

// argv is already moved past the program name and mode: argv[0] is W and argv[6] the diffusion
// flag. main has checked that all seven are there.
int Palette(char** argv) {
    const std::int32_t w = std::atoi(argv[0]), h = std::atoi(argv[1]);
    const std::vector<std::uint8_t> rgba = ReadFile(argv[2]);
    // The view below describes the buffer by w and h alone, so the count must match exactly: 2 x 2
    // needs 16 bytes.
    if (rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
        std::fprintf(stderr, "bench_pixels: %s is not %d x %d RGBA\n", argv[2], w, h);
        return 2;
    }
    SixelSettings settings;
    settings.registers = std::atoi(argv[4]);
    // Any word other than "cut" selects the refined method, and likewise any flag other than "1"
    // turns diffusion off.
    settings.method = std::strcmp(argv[5], "cut") == 0 ? PaletteMethod::MedianCut : PaletteMethod::MedianCutRefined;
    settings.diffuse = std::strcmp(argv[6], "1") == 0;
    const PixelView view{rgba.data(), w, h, static_cast<std::size_t>(w) * 4};
    IndexedView indexed;
    const double ms = Best(3, [&] { IndexForSixel(view, settings, indexed); });
    // Starts all zero, so pixels skipped as transparent below come out as 0, 0, 0, 0.
    std::vector<std::uint8_t> out(rgba.size(), 0);
    for (std::size_t i = 0; i < indexed.index.size(); ++i) {
        // Must come before the palette lookup, because this index marks a pixel without a colour.
        if (indexed.index[i] == kTransparentIndex) continue;
        const PaletteColour& c = indexed.palette[indexed.index[i]];
        out[i * 4] = c.red, out[i * 4 + 1] = c.green, out[i * 4 + 2] = c.blue, out[i * 4 + 3] = 255;
    }
    // The temporary stream closes at the end of this statement, before the result line is printed.
    std::ofstream(argv[3], std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                    static_cast<std::streamsize>(out.size()));
    std::printf("%.2f %zu\n", ms, indexed.palette.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "speed") == 0) {
        // Stops at the first photo that fails, leaving the later ones unmeasured.
        for (int i = 2; i < argc; ++i)
            if (Speed(argv[i]) != 0) return 1;
        return 0;
    }
    // Nine counts the program name, the mode and seven operands.
    if (argc == 9 && std::strcmp(argv[1], "palette") == 0) return Palette(argv + 2);
    std::fprintf(stderr, "usage: bench_pixels speed PHOTO... | palette W H IN OUT REGISTERS cut|refined 0|1\n");
    return 2;
}
