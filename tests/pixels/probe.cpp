// Encodes raw RGBA pixels from a file with one of the pixel encoders and writes what they write.
//
// probe sixel|sixel-indexed|kitty|iterm WIDTH HEIGHT FILE [registers=N] [method=cut|refined]
//       [diffuse=0|1] [largest=WxH] [through=none|tmux|screen]
// sixel-indexed writes, in place of the sixel, the RGBA pixels the sixel would draw (alpha 0
// where nothing is drawn).
#include "pixels/kitty.h"
#include "pixels/sixel.h"
#if QUIBRA_PIXELS_ITERM
#include "pixels/iterm.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Reads the whole pixel file into memory, checks its size against WIDTH and HEIGHT, turns the
// optional arguments into settings, and hands one view of the pixels to the chosen encoder. Each
// encoder fills the same output string, which is written to stdout in one piece at the end, so a
// run that stops early leaves stdout empty. The status is 2 for unusable arguments or input, 1
// when the iTerm2 encoder reports failure, and 77, the usual mark of a skipped test, when that
// encoder is not built in.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: probe sixel|sixel-indexed|kitty|iterm WIDTH HEIGHT FILE [key=value...]\n");
        return 2;
    }
    const std::string method = argv[1];
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    std::ifstream in(argv[4], std::ios::binary);
    std::vector<std::uint8_t> rgba((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as zero bytes and is caught here too, unless a dimension
    // is 0. A 2 x 3 picture needs exactly 24 bytes.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        std::fprintf(stderr, "probe: %s holds %zu bytes, not %d x %d x 4\n", argv[4], rgba.size(), width, height);
        return 2;
    }
    SixelSettings settings;
    Passthrough through = Passthrough::None;
    for (int i = 5; i < argc; ++i) {
        const std::string a = argv[i];
        // rfind with position 0 matches only at the start, and 10 is the length of "registers=".
        // When a key is repeated, the last one wins.
        if (a.rfind("registers=", 0) == 0) settings.registers = std::atoi(a.c_str() + 10);
        else if (a == "method=cut") settings.method = PaletteMethod::MedianCut;
        else if (a == "method=refined") settings.method = PaletteMethod::MedianCutRefined;
        else if (a.rfind("diffuse=", 0) == 0) settings.diffuse = a[8] == '1';
        else if (a.rfind("largest=", 0) == 0) std::sscanf(a.c_str() + 8, "%dx%d", &settings.largest.width, &settings.largest.height);
        else if (a == "through=tmux") through = Passthrough::Tmux;
        else if (a == "through=screen") through = Passthrough::Screen;
        else if (a != "through=none") {
            std::fprintf(stderr, "probe: %s?\n", a.c_str());
            return 2;
        }
    }
    // The view points into rgba, which must stay alive and unresized while an encoder runs.
    const PixelView view{rgba.data(), width, height, static_cast<std::size_t>(width) * 4};
    std::string out;
    const CellSize cell{10, 20};
    if (method == "sixel") {
        // the cursor's move, which the decoders do not read, is left out
        SixelCanvas canvas(cell, through, settings);
        canvas.Draw(view, CellPlace{0, 0}, out);
        // The search starts at 1 because the escape at 0 opens the cursor's move itself;
        // everything before the next escape goes.
        out.erase(0, out.find('\x1b', 1));
    } else if (method == "sixel-indexed") {
        IndexedView indexed;
        IndexForSixel(view, settings, indexed);
        // Zero-filling first gives the pixels skipped below their alpha of 0.
        out.assign(indexed.index.size() * 4, '\0');
        for (std::size_t i = 0; i < indexed.index.size(); ++i) {
            // This test must come before the palette lookup, as the transparent index names no
            // colour to fetch.
            if (indexed.index[i] == kTransparentIndex) continue;
            const PaletteColour& c = indexed.palette[indexed.index[i]];
            out[i * 4] = static_cast<char>(c.red);
            out[i * 4 + 1] = static_cast<char>(c.green);
            out[i * 4 + 2] = static_cast<char>(c.blue);
            out[i * 4 + 3] = static_cast<char>(255);
        }
    } else if (method == "kitty") {
        AppendKittySend(view, 7, through, out);
    } else if (method == "iterm") {
#if QUIBRA_PIXELS_ITERM
        if (!AppendItermImage(view, through, out)) return 1;
#else
        std::fprintf(stderr, "probe: built without iTerm2's pictures\n");
        return 77;
#endif
    } else {
        std::fprintf(stderr, "probe: %s?\n", method.c_str());
        return 2;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
