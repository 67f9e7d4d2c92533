// The viewer's command table: each command's key, help line and change of the view state.
#include "commands.h"

#include <cstdio>

#include "../canvas.h"
#include "../driver.h"
#include "../wrap16.h"
#include "screen.h"

namespace {

// In focus mode a change of view prints its message and asks for a measuring pass.
void FocusPrefix(ViewState& vs, const char* message) {
    if (vs.f != 1) return;
    Say(message);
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

std::int16_t ViewHeight(const ViewState& vs) { return wrap16(vs.dy * gy); }  // in image rows
std::int16_t ViewWidth(const ViewState& vs) { return wrap16(vs.dx * gx); }   // in image columns

void View(ViewState& vs, const char*) { vs.cc = 1; }

void Focus(ViewState& vs, const char*) {
    vs.f = 1;
    vs.adj = 1;
    vs.top = 0;
    vs.bot = 256;
    Say("Adjusting focus...");
}

void Fuzzy(ViewState& vs, const char*) { vs.f = 0; }

void Inverse(ViewState& vs, const char*) { vs.inverse = vs.inverse == 1 ? 0 : 1; }

template <std::int16_t Mix>
void SetMix(ViewState& vs, const char*) {
    constexpr const char* message[] = {"\nDefault Mix\n", "\nRed Mix Blocked\n", "\nGreen Mix Blocked\n",
                                       "\nBlue Mix Blocked\n"};
    vs.cc = Mix;
    Say(message[Mix - 1]);
}

void Capture(ViewState&, const char* name) { CaptureOpen(name); }

void PanUp(ViewState& vs, const char*) {
    FocusPrefix(vs, "Adjusting focus, Moving up...");
    if (vs.fit.on) return FitPan(vs, 0, -1);
    PanBack(vs.iy, ViewHeight(vs));
}

void PanDown(ViewState& vs, const char*) {
    FocusPrefix(vs, "Adjusting focus, Moving down...");
    if (vs.fit.on) return FitPan(vs, 0, 1);
    PanOn(vs.iy, ViewHeight(vs), vs.dy, PictureHeight());
}

void PanLeft(ViewState& vs, const char*) {
    FocusPrefix(vs, "Adjusting focus, Moving left...");
    if (vs.fit.on) return FitPan(vs, -1, 0);
    PanBack(vs.ix, ViewWidth(vs));
}

void PanRight(ViewState& vs, const char*) {
    FocusPrefix(vs, "Adjusting focus, Moving right...");
    if (vs.fit.on) return FitPan(vs, 1, 0);
    PanOn(vs.ix, ViewWidth(vs), vs.dx, PictureWidth());
}

void ZoomIn(ViewState& vs, const char*) {
    FocusPrefix(vs, "Adjusting focus, Zooming in...");
    if (vs.fit.on) return FitZoomIn(vs);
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
}

void ZoomOut(ViewState& vs, const char*) {
    if (vs.f == 1) {
        vs.adj = 1;
        Say("Adjusting focus, Zooming out...");
    }
    vs.dx = 8;
    vs.dy = 16;
    vs.top = 0;
    vs.bot = 256;
    vs.ix = 0;
    vs.iy = 0;
    FitFirstView(vs);
}

void Nothing(ViewState&, const char*) {}

// In the order of the help screen.
constexpr Command Commands[] = {
    {'v', 0, "v = View the Gif\n", nullptr, View, After::Draw, false},
    {'i', 0, "i = Toggle inverse screen\n", nullptr, Inverse, After::Draw, false},
    {'f', 0, "f = Focus the screen\n", nullptr, Focus, After::Draw, false},
    {'F', 0, "F = Fuzzy but fast. Good for positioning.\n", nullptr, Fuzzy, After::Draw, false},
    {'z', '+', "z = Zoom in on the center\n", "+", ZoomIn, After::Draw, false},
    {'Z', '-', "Z = Zoom out to normal size\n", "-", ZoomOut, After::Draw, false},
    {'c', 0, "c = Capture screen\n", nullptr, Capture, After::Capture, false},
    {'l', KeyLeft, "l = Pan Left\n", "Left arrow", PanLeft, After::Draw, false},
    {'r', KeyRight, "r = Pan Right\n", "Right arrow", PanRight, After::Draw, false},
    {'u', KeyUp, "u = Pan Up\n", "Up arrow", PanUp, After::Draw, false},
    {'d', KeyDown, "d = Pan Down\n", "Down arrow", PanDown, After::Draw, false},
    {'1', 0, "1 = Default Mix (in Fuzzy mode only)\n", nullptr, SetMix<1>, After::Draw, false},
    {'2', 0, "2 = Red Mix Blocked (in Fuzzy mode only)\n", nullptr, SetMix<2>, After::Draw, false},
    {'3', 0, "3 = Green Mix Blocked (in Fuzzy mode only)\n", nullptr, SetMix<3>, After::Draw, false},
    {'4', 0, "4 = Blue Mix Blocked (in Fuzzy mode only)\n", nullptr, SetMix<4>, After::Draw, false},
    {'h', 0, nullptr, nullptr, Nothing, After::Help, false},
    {'q', KeyEscape, "q = Quit\n", "Escape", Nothing, After::Leave, true},
};

}  // namespace

std::span<const Command> CommandTable() { return Commands; }

const Command* FindCommand(int key, bool keys) {
    for (const Command& command : Commands) {
        if (command.keysOnly && !keys) continue;
        if (command.key == key || (keys && command.alias != 0 && command.alias == key)) return &command;
    }
    return nullptr;
}

void PrintCommandHelp(bool keys) {
    for (const Command& command : Commands) {
        if (command.help == nullptr || (command.keysOnly && !keys)) continue;
        if (keys && command.aliasName != nullptr) {
            // "z = Zoom in" becomes "z or + = Zoom in"
            std::printf("%c or %s%s", command.key, command.aliasName, command.help + 1);
        } else {
            std::printf("%s", command.help);
        }
    }
    std::printf(keys ? "Any other key is passed over\n" : "Any other character will quit\n");
}
