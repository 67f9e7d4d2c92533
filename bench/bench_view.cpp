// Viewer benchmark: render passes over a 4096 by 4096 picture, plain, whole-picture, coloured, in
// half blocks, and as large as the view allows in each set of shapes. Prints the median time of each pass and the ratios the options are held to.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "options.h"
#include "plan.h"
#include "picture/canvas.h"
#include "viewer/capture.h"
#include "viewer/fill_make.h"
#include "viewer/geometry.h"
#include "viewer/render.h"
#include "viewer/screen.h"
#include "viewer/viewer.h"

namespace {

std::FILE* report;  // the real standard output; the pictures go to /dev/null
constexpr std::uint16_t Side = 4096;

// The picture twice: the last image on the classic canvas, and the same as a screen of colours.
struct Pictures {
    PixelMemory memory;
    Canvas canvas{memory};
    ImageDesc idesc{0, 0, Side, Side, 0};
    RGB LocalColourTable[MaxColours]{};
    std::vector<ScreenPixel> screen;
};

class ScreenOf : public Picture {
public:
    explicit ScreenOf(const std::vector<ScreenPixel>& pixels) : pixels_(pixels) {}
    PictureStore Store() const override {
        PictureStore s;
        s.layout = Layout::Colours;
        s.width = Side;
        s.height = Side;
        s.pixels = reinterpret_cast<const std::uint8_t*>(pixels_.data());
        return s;
    }

private:
    const std::vector<ScreenPixel>& pixels_;
};

// Median milliseconds of rounds runs of fn.
double Median(int rounds, const std::function<void()>& fn) {
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        std::fflush(stdout);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// A picture with detail everywhere: 256 colours in bands and rings.
void MakePicture(Pictures& p) {
    p.canvas.Allocate(GIFdescriptor{Side, Side, 0x87, 0, 0});
    for (int i = 0; i < MaxColours; ++i) {
        p.LocalColourTable[i] = RGB{std::uint8_t(i), std::uint8_t(i * 7), std::uint8_t(255 - i)};
    }
    p.screen.resize(std::size_t{Side} * Side);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const auto index = static_cast<std::uint8_t>((x / 3 + y / 5 + (x * y) / 4096) & 0xFF);
            p.canvas.BitPlane[y][x] = index;
            const RGB& c = p.LocalColourTable[index];
            p.screen[std::size_t(y) * Side + std::size_t(x)] = ScreenPixel{c.rgb_Red, c.rgb_Green, c.rgb_Blue, 1};
        }
    }
}

// One pass over the view of the picture under the options.
void Draw(ViewState& vs, const Picture& picture, const Options& options) {
    static ViewScreen screen;
    static Capture capture;
    static const TerminalAbilities terminal = AbilitiesFrom(ReadEnvironment(), StreamsSeen{});
    RenderPass(vs, Drawing{picture, PlanFor(options, terminal, false), screen, capture}, false);
}

// One focus turn as the viewer runs it: the measuring pass, then the redraw.
void FocusTurn(ViewState& vs, const Picture& picture, const Options& options) {
    vs.f = 1;
    vs.adj = 1;
    vs.top = 0;
    vs.bot = 256;
    Draw(vs, picture, options);
    vs.adj = 0;
    Draw(vs, picture, options);
}

// Median milliseconds of pass on the first view at width by height under the options, on the
// composed screen under --gif89a and on the canvas otherwise.
template <typename Pass>
double Timed(const Pictures& p, const Options& options, std::int16_t width, std::int16_t height, Pass pass,
             int rounds) {
    const ClassicPicture classic(p.canvas, p.idesc, p.LocalColourTable);
    const ScreenOf composed(p.screen);
    const Picture& picture = options.gif89a ? static_cast<const Picture&>(composed) : classic;
    ViewState vs;
    vs.gx = width;
    vs.gy = height;
    if (options.fit) FitView{}.FirstView(vs, picture.Store());
    return Median(rounds, [&] { pass(vs, picture, options); });
}

double Turn(const Pictures& p, const Options& options, std::int16_t width, std::int16_t height, int rounds = 15) {
    return Timed(p, options, width, height, FocusTurn, rounds);
}

// Under --fill at width by height, median milliseconds of: the first view (its area means made
// afresh), a zoom in by one step, a pan after it, and a focus turn over the view in place.
struct FillTimes {
    double first, zoom, pan, focus;
};
FillTimes Fill(const Pictures& p, const Options& options, std::int16_t width, std::int16_t height, int rounds = 15) {
    const ScreenOf composed(p.screen);
    const PictureStore store = composed.Store();
    const FillView geometry;
    ViewState vs;
    vs.gx = width;
    vs.gy = height;
    FillTimes t{};
    t.first = Median(rounds, [&] {
        geometry.FirstView(vs, store);
        vs.looks.valid = false;
        Draw(vs, composed, options);
    });
    t.zoom = Median(rounds, [&] {
        geometry.FirstView(vs, store);
        geometry.ZoomIn(vs, store);
        vs.looks.valid = false;
        Draw(vs, composed, options);
    });
    int down = 1;  // a square picture on a wide view: zoomed in once, it pans up and down
    t.pan = Median(rounds, [&] {
        if (!geometry.Pan(vs, store, 0, down)) {
            down = -down;
            geometry.Pan(vs, store, 0, down);
        }
        Draw(vs, composed, options);
    });
    t.focus = Median(rounds, [&] { FocusTurn(vs, composed, options); });
    return t;
}

double Fuzzy(const Pictures& p, const Options& options, std::int16_t width, std::int16_t height, int rounds = 15) {
    return Timed(p, options, width, height, Draw, rounds);
}

}  // namespace

int main() {
    report = fdopen(dup(STDOUT_FILENO), "w");
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
    setenv("LC_ALL", "C.UTF-8", 1);
    static Pictures p;
    MakePicture(p);

    Options classic;
    Options fit;
    fit.fit = true;
    Options fitScreen = fit;
    fitScreen.gif89a = true;
    Options colour;
    colour.colour = ColourMode::TrueColour;
    Options colour256;
    colour256.colour = ColourMode::Palette256;
    Options fitColour = fit;
    fitColour.colour = ColourMode::TrueColour;
    Options fitBlocks = fitColour;
    fitBlocks.blocks = true;

    std::fprintf(report, "render passes on a %u x %u picture, median milliseconds (--fill on up to %u threads of %u)\n",
                 unsigned{Side}, unsigned{Side}, render::MostThreads, std::thread::hardware_concurrency());
    std::fprintf(report, "%-60s %8s\n", "pass", "ms");
    auto row = [](const char* what, double ms) { std::fprintf(report, "%-60s %8.3f\n", what, ms); };

    row("classic fuzzy pass, 79 x 24", Fuzzy(p, classic, 79, 24, 101));
    const double classicFocus = Turn(p, classic, 79, 24, 101);
    row("classic focus turn (measure + draw), 79 x 24", classicFocus);
    const double fitCanvas = Turn(p, fit, 200, 60);
    row("--fit focus turn, 200 x 60 (limit 40)", fitCanvas);
    const double fitOnScreen = Turn(p, fitScreen, 200, 60);
    row("--gif89a --fit focus turn, 200 x 60 (limit 40)", fitOnScreen);

    const double colourFocus = Turn(p, colour, 79, 24, 101);
    const double colour256Focus = Turn(p, colour256, 79, 24, 101);
    row("--colour=24bit focus turn, 79 x 24", colourFocus);
    row("--colour=256 focus turn, 79 x 24", colour256Focus);

    const double fitPlain = Turn(p, fit, 79, 24);
    const double fitColoured = Turn(p, fitColour, 79, 24);
    const double fitHalves = Turn(p, fitBlocks, 79, 24);
    row("--fit focus turn, 79 x 24", fitPlain);
    row("--fit --colour focus turn, 79 x 24", fitColoured);
    row("--fit --colour --blocks focus turn, 79 x 24", fitHalves);
    Options screenColour = fitColour;
    screenColour.gif89a = true;
    Options screenBlocks = fitBlocks;
    screenBlocks.gif89a = true;
    const double screenPlain = Turn(p, fitScreen, 79, 24);
    const double screenColoured = Turn(p, screenColour, 79, 24);
    const double screenHalves = Turn(p, screenBlocks, 79, 24);
    row("--gif89a --fit focus turn, 79 x 24", screenPlain);
    row("--gif89a --fit --colour focus turn, 79 x 24", screenColoured);
    row("--gif89a --fit --colour --blocks focus turn, 79 x 24", screenHalves);

    const struct {
        const char* name;
        Symbols symbols;
    } sets[] = {{"--fill --colour", Symbols::None}, {"--fill --symbols=half", Symbols::Half},
                {"--fill --symbols=quadrant", Symbols::Quadrant}, {"--fill --symbols=block", Symbols::Block},
                {"--fill --symbols=sextant", Symbols::Sextant}};
    for (const auto& set : sets) {
        Options fill = screenColour;
        fill.fit = false;
        fill.fill = true;
        fill.symbols = set.symbols;
        const FillTimes t = Fill(p, fill, 200, 60);
        char what[96];
        std::snprintf(what, sizeof what, "%s first view, 200 x 60 (limit 40)", set.name);
        row(what, t.first);
        std::snprintf(what, sizeof what, "%s zoom redraw, 200 x 60 (limit 20)", set.name);
        row(what, t.zoom);
        std::snprintf(what, sizeof what, "%s pan redraw, 200 x 60 (limit 20)", set.name);
        row(what, t.pan);
        std::snprintf(what, sizeof what, "%s focus turn, 200 x 60 (limit 20)", set.name);
        row(what, t.focus);
    }

    std::fprintf(report, "\n%-60s %8s\n", "ratio", "x");
    auto ratio = [](const char* what, double x) { std::fprintf(report, "%-60s %8.2f\n", what, x); };
    ratio("--colour=24bit / plain, classic focus (limit 2)", colourFocus / classicFocus);
    ratio("--colour=256 / plain, classic focus (limit 2)", colour256Focus / classicFocus);
    ratio("--fit --colour / --fit, focus (limit 2)", fitColoured / fitPlain);
    ratio("--fit --blocks / --fit --colour, focus (limit 2)", fitHalves / fitColoured);
    ratio("--fit --blocks / --fit, focus (limit 2)", fitHalves / fitPlain);
    ratio("--gif89a --fit --colour / --gif89a --fit, focus (limit 2)", screenColoured / screenPlain);
    ratio("--gif89a --fit --blocks / --gif89a --fit, focus (limit 2)", screenHalves / screenPlain);
    return 0;
}
