// Benchmark: an animation's frames composed on demand. Prints the frames composed a second on a
// 1920 x 1080 screen (whole frames whose pixels differ from their neighbours, and small boxes),
// and the time a step back takes on 500 such frames of 640 x 480 (each frame in turn, from the
// last to the first), with the first pass over each stream; and a frame composed and drawn as
// --modern draws it at 200 x 60.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animations.h"
#include "options.h"
#include "plan.h"
#include "picture/animation.h"
#include "viewer/capture.h"
#include "viewer/geometry.h"
#include "viewer/render.h"
#include "viewer/screen.h"
#include "viewer/viewer.h"

namespace {

std::FILE* report;  // the real standard output; the pictures drawn go to /dev/null
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Played {
    PixelMemory memory;
    std::unique_ptr<Animation> animation;
    double firstPass = 0;
};

std::unique_ptr<Played> Play(made::Bytes bytes) {
    auto p = std::make_unique<Played>();
    std::string refusal;
    const auto start = Clock::now();
    p->animation = Animation::FromBytes(std::move(bytes), p->memory, refusal);
    p->firstPass = Ms(start);
    if (p->animation == nullptr) std::fprintf(stderr, "refused: %s\n", refusal.c_str());
    return p;
}

// Each frame composed from the one before it, in order: median and slowest milliseconds.
void Forward(const char* what, made::Bytes bytes) {
    const auto p = Play(std::move(bytes));
    if (p->animation == nullptr) return;
    Animation& a = *p->animation;
    a.Show(0);
    std::vector<double> times;
    for (std::size_t k = 1; k < a.Frames(); ++k) {
        const auto start = Clock::now();
        a.Show(k);
        times.push_back(Ms(start));
    }
    const double median = Median(times);
    std::fprintf(report, "%-50s %7.2f %7.2f %8.0f %6.0f\n", what, median, *std::max_element(times.begin(), times.end()),
                1000 / median, p->firstPass);
}

// From the last frame, a step back to each frame in turn.
void Back(const char* what, made::Bytes bytes) {
    const auto p = Play(std::move(bytes));
    if (p->animation == nullptr) return;
    Animation& a = *p->animation;
    a.Show(a.Frames() - 1);
    std::vector<double> times;
    for (std::size_t k = a.Frames() - 1; k-- > 0;) {
        const auto start = Clock::now();
        a.Show(k);
        times.push_back(Ms(start));
    }
    std::fprintf(report, "%-50s %7.2f %7.2f %8.0f %6.0f   (a point every %llu frames, %zu points, %.1f MiB)\n", what,
                Median(times), *std::max_element(times.begin(), times.end()), 1000 / Median(times), p->firstPass,
                static_cast<unsigned long long>(a.Interval()), a.Points(),
                static_cast<double>(a.PointBytes()) / (1024.0 * 1024.0));
}

// Each frame composed and drawn as --modern draws it at 200 x 60 (24-bit colour, the block
// set, the picture filling the view), the drawing going to /dev/null.
void ForwardDrawn(const char* what, made::Bytes bytes) {
    const auto p = Play(std::move(bytes));
    if (p->animation == nullptr) return;
    Animation& a = *p->animation;
    Options modern;
    modern.gif89a = modern.fill = true;
    modern.colour = ColourMode::TrueColour;
    modern.symbols = Symbols::Block;
    const ViewerSetup setup = PlanFor(modern, AbilitiesFrom(ReadEnvironment(), StreamsSeen{}), false);
    ViewScreen screen;
    Capture capture;
    ViewState vs;
    vs.gx = 200;
    vs.gy = 60;
    a.Show(0);
    FillView{}.FirstView(vs, a.Store());
    std::vector<double> times;
    for (std::size_t k = 1; k < a.Frames(); ++k) {
        const auto start = Clock::now();
        a.Show(k);
        RenderPass(vs, Drawing{a, setup, screen, capture}, false);
        std::fflush(stdout);
        times.push_back(Ms(start));
    }
    const double median = Median(times);
    std::fprintf(report, "%-50s %7.2f %7.2f %8.0f %6.0f\n", what, median, *std::max_element(times.begin(), times.end()),
                 1000 / median, p->firstPass);
}

}  // namespace

int main() {
    report = fdopen(dup(STDOUT_FILENO), "w");
    if (report == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
    setenv("LC_ALL", "C.UTF-8", 1);
    std::fprintf(report, "%-50s %7s %7s %8s %6s\n", "animation frames composed on demand", "median", "slowest", "a second", "first");
    std::fprintf(report, "%-50s %7s %7s %8s %6s\n", "", "ms", "ms", "", "pass ms");
    Forward("next frame, 30 x 1920 x 1080, whole (limit 20)", made::Textured(1920, 1080, 30));
    Forward("next frame, 1000 x 1920 x 1080, 64 x 64 boxes", made::Boxes(1920, 1080, 1000, 64));
    ForwardDrawn("next frame drawn, --modern at 200 x 60 (limit 30)", made::Textured(1920, 1080, 30));
    Back("step back, 500 x 640 x 480, whole (limit 100)", made::Textured(640, 480, 500));
    Back("step back, 1000 x 1920 x 1080, 64 x 64 boxes", made::Boxes(1920, 1080, 1000, 64));
    return 0;
}
