// The viewer's command loop: prompt, one-letter commands, view changes and redraws.
#include <cstdio>

#include "../canvas.h"
#include "../driver.h"
#include "../wrap16.h"
#include "viewer.h"

namespace {

constexpr const char* HelpText[] = {
    "\nquibra(1.9) use: quibra name.gif <output width> <output height>\n",
    "v = View the Gif\n",
    "i = Toggle inverse screen\n",
    "f = Focus the screen\n",
    "F = Fuzzy but fast. Good for positioning.\n",
    "z = Zoom in on the center\n",
    "Z = Zoom out to normal size\n",
    "c = Capture screen\n",
    "l = Pan Left\n",
    "r = Pan Right\n",
    "u = Pan Up\n",
    "d = Pan Down\n",
    "1 = Default Mix (in Fuzzy mode only)\n",
    "2 = Red Mix Blocked (in Fuzzy mode only)\n",
    "3 = Green Mix Blocked (in Fuzzy mode only)\n",
    "4 = Blue Mix Blocked (in Fuzzy mode only)\n",
    "Any other character will quit\n",
};

bool IsCommand(int flag) {
    switch (flag) {
        case 'v': case 'z': case 'Z': case 'l': case 'h': case 'c': case 'i': case 'f':
        case 'F': case 'r': case 'u': case 'd': case '1': case '2': case '3': case '4':
            return true;
        default:
            return false;
    }
}

// In focus mode a change of view prints its message and asks for a measuring pass.
void FocusPrefix(ViewState& vs, const char* message) {
    if (vs.f != 1) return;
    std::printf("%s", message);
    vs.adj = 1;
    vs.top = 0;
    vs.bot = 256;
}

// Pans an origin back by a sixth of the view, when it lies at least that far in.
void PanBack(std::int16_t& origin, std::int16_t view) {
    if (origin >= view / 6) origin = wrap16(origin - view / 6);
}

// Pans an origin on by a sixth of the view, while the view and two cells more end inside
// the image's extent (the sum wraps to 16 bits and is compared unsigned).
void PanOn(std::int16_t& origin, std::int16_t view, std::int16_t cell, std::uint16_t extent) {
    if (as_unsigned16(view + origin + 2 * cell) < extent) origin = wrap16(origin + view / 6);
}

void ApplyCommand(ViewState& vs, const char* name) {
    const std::int16_t V = wrap16(vs.dy * gy);  // view height in image rows
    const std::int16_t W = wrap16(vs.dx * gx);  // view width in image columns
    switch (vs.flag) {
        case 'v': vs.cc = 1; break;
        case 'f':
            vs.f = 1;
            vs.adj = 1;
            vs.top = 0;
            vs.bot = 256;
            std::printf("Adjusting focus...");
            break;
        case 'F': vs.f = 0; break;
        case 'i': vs.inverse = vs.inverse == 1 ? 0 : 1; break;
        case '1': vs.cc = 1; std::printf("\nDefault Mix\n"); break;
        case '2': vs.cc = 2; std::printf("\nRed Mix Blocked\n"); break;
        case '3': vs.cc = 3; std::printf("\nGreen Mix Blocked\n"); break;
        case '4': vs.cc = 4; std::printf("\nBlue Mix Blocked\n"); break;
        case 'c': CaptureOpen(name); break;
        case 'u':
            FocusPrefix(vs, "Adjusting focus, Moving up...");
            PanBack(vs.iy, V);
            break;
        case 'd':
            FocusPrefix(vs, "Adjusting focus, Moving down...");
            PanOn(vs.iy, V, vs.dy, idesc.id_Height);
            break;
        case 'l':
            FocusPrefix(vs, "Adjusting focus, Moving left...");
            PanBack(vs.ix, W);
            break;
        case 'r':
            FocusPrefix(vs, "Adjusting focus, Moving right...");
            PanOn(vs.ix, W, vs.dx, idesc.id_Width);
            break;
        case 'z':
            FocusPrefix(vs, "Adjusting focus, Zooming in...");
            vs.dx = wrap16(vs.dx - 1);
            vs.dy = wrap16(vs.dy - 2);
            if (vs.dx < 1) {
                vs.dx = 1;
            } else {
                vs.ix = wrap16(vs.ix + wrap16(vs.dx * gx) / 8);
            }
            if (vs.dy < 2) {
                vs.dy = 2;
            } else {
                vs.iy = wrap16(vs.iy + wrap16(vs.dy * gy) / 8);
            }
            break;
        case 'Z':
            if (vs.f == 1) {
                vs.adj = 1;
                std::printf("Adjusting focus, Zooming out...");
            }
            vs.dx = 8;
            vs.dy = 16;
            vs.top = 0;
            vs.bot = 256;
            vs.ix = 0;
            vs.iy = 0;
            break;
        default: break;  // 'h' changes nothing
    }
}

}  // namespace

void show(const char* name) {
    ViewState vs;
    for (;;) {
        if (vs.adj != 0 && vs.f != 0) {
            // the redraw after a measuring pass reads nothing
            vs.flag = 'v';
            vs.adj = 0;
        } else {
            std::printf("\nQuibra19 (vi)ew (fF)ocus (zZ)oom (c)opy (l,r,u,d)=PAN (q)uit (h)elp: ");
            std::fflush(stdout);  // the prompt is on the screen before the read waits
            int c = 0;
            do {
                c = std::getchar();
            } while (c == '\n');
            vs.flag = c;
        }
        if (!IsCommand(vs.flag)) return;

        ApplyCommand(vs, name);
        if (vs.flag == 'h') {
            for (const char* line : HelpText) std::printf("%s", line);
        } else {
            RenderPass(vs);
        }
        if (vs.flag == 'c') CaptureClose();
    }
}
