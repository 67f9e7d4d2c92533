// Viewer benchmark: render passes over a 4096 by 4096 picture, plain, whole-picture, coloured and
// in half blocks. Prints the median time of each pass and the ratios the options are held to.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "canvas.h"
#include "driver.h"
#include "options.h"
#include "viewer/viewer.h"

namespace {

std::FILE* report;  // the real standard output; the pictures go to /dev/null
constexpr std::uint16_t Side = 4096;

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
void MakePicture(std::vector<ScreenPixel>& screen) {
    gdesc = GIFdescriptor{Side, Side, 0x87, 0, 0};
    AllocateCanvas();
    idesc = ImageDesc{0, 0, Side, Side, 0};
    for (int i = 0; i < MaxColours; ++i) {
        LocalColourTable[i] = RGB{std::uint8_t(i), std::uint8_t(i * 7), std::uint8_t(255 - i)};
        GlobalColourTable[i] = LocalColourTable[i];
    }
    screen.resize(std::size_t{Side} * Side);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const auto index = static_cast<std::uint8_t>((x / 3 + y / 5 + (x * y) / 4096) & 0xFF);
            BitPlane[y][x] = index;
            const RGB& c = LocalColourTable[index];
            screen[std::size_t(y) * Side + std::size_t(x)] = ScreenPixel{c.rgb_Red, c.rgb_Green, c.rgb_Blue, 1};
        }
    }
}

// One focus turn as the viewer runs it: the measuring pass, then the redraw.
void FocusTurn(ViewState& vs) {
    vs.f = 1;
    vs.adj = 1;
    vs.top = 0;
    vs.bot = 256;
    RenderPass(vs);
    vs.adj = 0;
    RenderPass(vs);
}

// Median milliseconds of pass on the first view at width by height under the options.
template <typename Pass>
double Timed(const Options& options, std::int16_t width, std::int16_t height, Pass pass, int rounds) {
    Opt = options;
    gx = width;
    gy = height;
    ViewState vs;
    FitFirstView(vs);
    return Median(rounds, [&] { pass(vs); });
}

double Turn(const Options& options, std::int16_t width, std::int16_t height, int rounds = 15) {
    return Timed(options, width, height, FocusTurn, rounds);
}

double Fuzzy(const Options& options, std::int16_t width, std::int16_t height, int rounds = 15) {
    return Timed(options, width, height, [](ViewState& vs) { RenderPass(vs); }, rounds);
}

}  // namespace

int main() {
    report = fdopen(dup(STDOUT_FILENO), "w");
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<ScreenPixel> screen;
    MakePicture(screen);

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

    std::fprintf(report, "render passes on a %u x %u picture, median milliseconds\n", unsigned{Side}, unsigned{Side});
    std::fprintf(report, "%-60s %8s\n", "pass", "ms");
    auto row = [](const char* what, double ms) { std::fprintf(report, "%-60s %8.3f\n", what, ms); };

    row("classic fuzzy pass, 79 x 24", Fuzzy(classic, 79, 24, 101));
    const double classicFocus = Turn(classic, 79, 24, 101);
    row("classic focus turn (measure + draw), 79 x 24", classicFocus);
    Screen = screen.data();
    const double fitCanvas = Turn(fit, 200, 60);
    Screen = nullptr;
    row("--fit focus turn, 200 x 60 (limit 40)", fitCanvas);
    Screen = screen.data();
    const double fitOnScreen = Turn(fitScreen, 200, 60);
    row("--gif89a --fit focus turn, 200 x 60 (limit 40)", fitOnScreen);
    Screen = nullptr;

    const double colourFocus = Turn(colour, 79, 24, 101);
    const double colour256Focus = Turn(colour256, 79, 24, 101);
    row("--colour=24bit focus turn, 79 x 24", colourFocus);
    row("--colour=256 focus turn, 79 x 24", colour256Focus);

    const double fitPlain = Turn(fit, 79, 24);
    const double fitColoured = Turn(fitColour, 79, 24);
    const double fitHalves = Turn(fitBlocks, 79, 24);
    row("--fit focus turn, 79 x 24", fitPlain);
    row("--fit --colour focus turn, 79 x 24", fitColoured);
    row("--fit --colour --blocks focus turn, 79 x 24", fitHalves);
    Screen = screen.data();
    Options screenColour = fitColour;
    screenColour.gif89a = true;
    Options screenBlocks = fitBlocks;
    screenBlocks.gif89a = true;
    const double screenPlain = Turn(fitScreen, 79, 24);
    const double screenColoured = Turn(screenColour, 79, 24);
    const double screenHalves = Turn(screenBlocks, 79, 24);
    Screen = nullptr;
    row("--gif89a --fit focus turn, 79 x 24", screenPlain);
    row("--gif89a --fit --colour focus turn, 79 x 24", screenColoured);
    row("--gif89a --fit --colour --blocks focus turn, 79 x 24", screenHalves);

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
