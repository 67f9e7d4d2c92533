// The viewer's command table: each command's key, help line and change of the view state.
#include "commands.h"

#include <cstdio>
#include <string>

#include "../base/fatal.h"
#include "output.h"
#include "session.h"

namespace {

// In focus mode a change of view prints its message and asks for a measuring pass.
void FocusPrefix(Viewer& v, const char* message) {
    // Outside focus mode (f other than 1) this does nothing, so the message passed in is dropped.
    // Callers run it before the geometry is asked, so in focus mode the measuring pass is
    // requested even when the move or zoom is then refused.
    if (v.vs.f != 1) return;
    v.screen.Say(message);
    v.vs.Remeasure();
}

// Under --fill, a typed "v" is the mean view again, as "F" is (the redraw after a measuring
// pass is no typed key).
void View(Viewer& v) {
    // The same value SetMix<1> sets, so "v" also lifts a blocked colour mix.
    v.vs.cc = 1;
    if (v.setup.view == ViewMode::Fill && v.key == 'v') v.vs.f = 0;
}

void Focus(Viewer& v) {
    // Unlike FocusPrefix this does not look at f first, so pressing "f" while already in focus
    // mode measures again.
    v.vs.f = 1;
    v.vs.Remeasure();
    v.screen.Say("Adjusting focus...");
}

// With f at 0, FocusPrefix is silent, so later pans and zooms ask for no measuring pass until "f"
// is pressed.
void Fuzzy(Viewer& v) { v.vs.f = 0; }

// Whatever value other than 1 is found here becomes 1, so the flag ends as 0 or 1.
void Inverse(Viewer& v) { v.vs.inverse = v.vs.inverse == 1 ? 0 : 1; }

// Mix counts from 1 and picks its message at Mix - 1: SetMix<3> stores 3 in cc and says
// message[2], "Green Mix Blocked". A further mix needs its message added at the matching place.
template <std::int16_t Mix>
void SetMix(Viewer& v) {
    constexpr const char* message[] = {"\nDefault Mix\n", "\nRed Mix Blocked\n", "\nGreen Mix Blocked\n",
                                       "\nBlue Mix Blocked\n"};
    v.vs.cc = Mix;
    v.screen.Say(message[Mix - 1]);
}

// On success CaptureOpen has written a line feed and the name and leaves the file open and locked;
// the picture's bytes go in afterwards, so the capture must still be closed for another run to get
// the lock.
void CaptureTurn(Viewer& v) {
    v.screen.Say("\nAppending copy of screen to file quibras\n");
    // Neither failing case has a break: each relies on its call not coming back. Were ERROR to
    // return, Open would run on into the Write case.
    switch (v.capture.CaptureOpen(v.name)) {
        case CaptureFault::None: return;
        case CaptureFault::Open: ERROR("Open error\n");
        case CaptureFault::Write: CaptureFailed(v.screen.coloured);
    }
}

// A pan, and at a terminal drawn in place the word when it cannot move.
void PanBy(Viewer& v, int across, int down, const char* message, const char* edge) {
    // The message belongs to focus mode alone, while the edge note appears in either mode whenever
    // Pan answers false.
    FocusPrefix(v, message);
    if (!v.geometry.Pan(v.vs, v.picture.Store(), across, down)) v.screen.Note(edge);
}

// The step is a sign for each axis: across is positive to the right and down is positive
// downwards, so up is 0, -1.
void PanUp(Viewer& v) { PanBy(v, 0, -1, "Adjusting focus, Moving up...", "Cannot pan up: the view is at the picture's top"); }

void PanDown(Viewer& v) {
    PanBy(v, 0, 1, "Adjusting focus, Moving down...", "Cannot pan down: the view is at the picture's bottom");
}

void PanLeft(Viewer& v) {
    PanBy(v, -1, 0, "Adjusting focus, Moving left...", "Cannot pan left: the view is at the picture's left edge");
}

void PanRight(Viewer& v) {
    PanBy(v, 1, 0, "Adjusting focus, Moving right...", "Cannot pan right: the view is at the picture's right edge");
}

void ZoomIn(Viewer& v) {
    FocusPrefix(v, "Adjusting focus, Zooming in...");
    if (!v.geometry.ZoomIn(v.vs, v.picture.Store())) v.screen.Note("Cannot zoom in further: 16 characters a pixel");
}

void ZoomOut(Viewer& v) {
    ViewState& vs = v.vs;
    // "Z" and "-" reach this function through the same table row, so the typed key has to tell
    // them apart. "Z" resets the whole view; "-" does so too where the geometry has no steps.
    if (v.key == '-' && v.geometry.ZoomsOutByStep()) {  // one step out, where the geometry has steps
        FocusPrefix(v, "Adjusting focus, Zooming out...");
        if (!v.geometry.ZoomOut(vs, v.picture.Store())) v.screen.Note("Cannot zoom out further: this is the first view");
        return;
    }
    // The reset does not go through FocusPrefix: it sets adj itself, with the same message as the
    // single step.
    if (vs.f == 1) {
        vs.adj = 1;
        v.screen.Say("Adjusting focus, Zooming out...");
    }
    // FirstView must come after these assignments: it then starts from the reset values, and
    // nothing it sets is overwritten by them. There is no refusal to note, since a reset can be
    // done from any view.
    vs.dx = 8;
    vs.dy = 16;
    vs.top = 0;
    vs.bot = 256;
    vs.ix = 0;
    vs.iy = 0;
    v.geometry.FirstView(vs, v.picture.Store());
}

// The wheel zooms about the point under the pointer, which stays where it is on the screen.
void ZoomInAtPointer(Viewer& v) {
    FocusPrefix(v, "Adjusting focus, Zooming in...");
    // The fourth argument's place holds the direction, 1 for in and -1 for out in
    // ZoomOutAtPointer. The pointer's column and line must be up to date before the command runs.
    if (!v.geometry.ZoomAt(v.vs, v.picture.Store(), 1, v.pointer.column, v.pointer.line)) {
        v.screen.Note("Cannot zoom in further: 16 characters a pixel");
    }
}

void ZoomOutAtPointer(Viewer& v) {
    FocusPrefix(v, "Adjusting focus, Zooming out...");
    if (!v.geometry.ZoomAt(v.vs, v.picture.Store(), -1, v.pointer.column, v.pointer.line)) {
        v.screen.Note("Cannot zoom out further: this is the first view");
    }
}

// A drag carries the picture with the pointer.
void DragPan(Viewer& v) {
    FocusPrefix(v, "Adjusting focus, Moving...");
    if (!v.geometry.Drag(v.vs, v.picture.Store(), v.pointer.across, v.pointer.down)) {
        v.screen.Note("Cannot pan further: the view is at the picture's edge");
    }
}

// For rows whose effect lies elsewhere, in the row's After value or in the grid's loop, so that
// the row still has a function to call.
void Nothing(Viewer&) {}

// Another file: the viewer ends, and the driver shows it. There is none past either end (the
// list does not wrap), and the status line says so (ends of the list).
void NextFile(Viewer& v) {
    // Files are numbered from 1: with 3 files, number 2 may go on, but at 3 the test 3 < 3 fails
    // and ending keeps its value, so the viewer stays.
    if (v.setup.file.number < v.setup.file.count) {
        v.ending = ViewerEnd::Next;
    } else {
        v.screen.Say("\nNo next file: this is the last\n");
    }
}

void PreviousFile(Viewer& v) {
    if (v.setup.file.number > 1) {
        v.ending = ViewerEnd::Previous;
    } else {
        v.screen.Say("\nNo previous file: this is the first\n");
    }
}

void PlayOrPause(Viewer& v) { v.PlayOrPause(); }

void ToGrid(Viewer& v) { v.ending = ViewerEnd::Grid; }

// 1 steps forward and -1 back; as a template argument the direction lets both table rows hold a
// plain function pointer.
template <int Direction>
void StepFrame(Viewer& v) {
    v.StepFrame(Direction);
}

// In the order of the help screen.
constexpr Command Commands[] = {
    {'v', 0, "v = View the Gif\n", nullptr, View, After::Draw, false},
    {'i', 0, "i = Toggle inverse screen\n", nullptr, Inverse, After::Draw, false},
    {'f', 0, "f = Focus the screen\n", nullptr, Focus, After::Draw, false},
    {'F', 0, "F = Fuzzy but fast. Good for positioning.\n", nullptr, Fuzzy, After::Draw, false},
    {'z', '+', "z = Zoom in on the center\n", "+", ZoomIn, After::Draw, false},
    {'Z', '-', "Z = Zoom out to normal size\n", "-", ZoomOut, After::Draw, false, false, false, false, nullptr,
     "- = Zoom out one step\n"},
    {'c', 0, "c = Capture screen\n", nullptr, CaptureTurn, After::Capture, false},
    {'l', KeyLeft, "l = Pan Left\n", "Left arrow", PanLeft, After::Draw, false},
    {'r', KeyRight, "r = Pan Right\n", "Right arrow", PanRight, After::Draw, false},
    {'u', KeyUp, "u = Pan Up\n", "Up arrow", PanUp, After::Draw, false},
    {'d', KeyDown, "d = Pan Down\n", "Down arrow", PanDown, After::Draw, false},
    {'1', 0, "1 = Default Mix (in Fuzzy mode only)\n", nullptr, SetMix<1>, After::Draw, false},
    {'2', 0, "2 = Red Mix Blocked (in Fuzzy mode only)\n", nullptr, SetMix<2>, After::Draw, false},
    {'3', 0, "3 = Green Mix Blocked (in Fuzzy mode only)\n", nullptr, SetMix<3>, After::Draw, false},
    {'4', 0, "4 = Blue Mix Blocked (in Fuzzy mode only)\n", nullptr, SetMix<4>, After::Draw, false},
    {'n', KeyPageDown, "n = Next file\n", "PageDown", NextFile, After::Draw, false, true},
    {'p', KeyPageUp, "p = Previous file\n", "PageUp", PreviousFile, After::Draw, false, true},
    {' ', 0, "Space = Play or pause the animation\n", nullptr, PlayOrPause, After::Draw, true, false, true},
    {'.', 0, ". = Next frame (paused)\n", nullptr, StepFrame<1>, After::Draw, true, false, true},
    {',', 0, ", = Previous frame (paused)\n", nullptr, StepFrame<-1>, After::Draw, true, false, true},
    {KeyWheelUp, 0, "Wheel up = Zoom in about the pointer\n", nullptr, ZoomInAtPointer, After::Draw, true, false, false,
     true},
    {KeyWheelDown, 0, "Wheel down = Zoom out about the pointer\n", nullptr, ZoomOutAtPointer, After::Draw, true, false,
     false, true},
    {KeyDrag, 0, "Drag = Pan with the pointer\n", nullptr, DragPan, After::Draw, true, false, false, true},
    {'g', KeyBackspace, "g = Back to the grid of thumbnails\n", "Backspace", ToGrid, After::Draw, true, false, false,
     false, nullptr, nullptr, true},
    // the grid's own keys: its loop acts on each by the command's key
    {KeyLeft, 0, "Left arrow = Select the picture before\n", nullptr, Nothing, After::Draw, true, false, false, false,
     nullptr, nullptr, false, Where::Grid},
    {KeyRight, 0, "Right arrow = Select the picture after\n", nullptr, Nothing, After::Draw, true, false, false, false,
     nullptr, nullptr, false, Where::Grid},
    {KeyUp, 0, "Up arrow = Select the picture above\n", nullptr, Nothing, After::Draw, true, false, false, false,
     nullptr, nullptr, false, Where::Grid},
    {KeyDown, 0, "Down arrow = Select the picture below\n", nullptr, Nothing, After::Draw, true, false, false, false,
     nullptr, nullptr, false, Where::Grid},
    {KeyPageDown, 0, "PageDown = Next screen of thumbnails\n", nullptr, Nothing, After::Draw, true, false, false, false,
     nullptr, nullptr, false, Where::Grid},
    {KeyPageUp, 0, "PageUp = Previous screen of thumbnails\n", nullptr, Nothing, After::Draw, true, false, false,
     false, nullptr, nullptr, false, Where::Grid},
    {'\n', 'g', "Enter or g = Open the selected picture\n", nullptr, Nothing, After::Draw, true, false, false, false,
     nullptr, nullptr, false, Where::Grid},
    {KeyClick, 0, "Click = Open the picture clicked\n", nullptr, Nothing, After::Draw, true, false, false, true,
     nullptr, nullptr, false, Where::Grid},
    {KeyWheelUp, 0, "Wheel up = Select the picture above\n", nullptr, Nothing, After::Draw, true, false, false, true,
     nullptr, nullptr, false, Where::Grid},
    {KeyWheelDown, 0, "Wheel down = Select the picture below\n", nullptr, Nothing, After::Draw, true, false, false,
     true, nullptr, nullptr, false, Where::Grid},
    {'h', 0, nullptr, nullptr, Nothing, After::Help, false, false, false, false, "h = List the keys\n", nullptr, false,
     Where::Both},
    {'q', KeyEscape, "q = Quit\n", "Escape", Nothing, After::Leave, true, false, false, false, nullptr, nullptr, false,
     Where::Both},
};

}  // namespace

// The whole table, not narrowed by an Offer. A key can occur in several rows (KeyWheelUp has one
// for the view and one for the grid), so a search by key alone can hit the wrong one.
std::span<const Command> CommandTable() { return Commands; }

namespace {

// Whether the command is offered in a viewer with these keys, files, frames and mouse.
bool Offered(const Command& command, const Offer& offer) {
    // Drops the rows that belong to the other place; a row marked Where::Both passes in either.
    if (command.where == (offer.gridView ? Where::View : Where::Grid)) return false;
    // Each flag is a demand: a row without it passes, and a row with it passes when the offer has
    // that thing. All demands must hold together.
    return (!command.keysOnly || offer.keys) && (!command.filesOnly || offer.files) &&
           (!command.framesOnly || offer.frames) && (!command.mouseOnly || offer.mouse) &&
           (!command.gridOnly || offer.grid);
}

}  // namespace

// Returns a row of the constant table, valid for the whole run, or null when no offered command
// has the key.
const Command* FindCommand(int key, const Offer& offer) {
    for (const Command& command : Commands) {
        // Asked before the key is compared, because KeyLeft is both the alias of "l" and the key
        // of a grid row. Among the rows left, the first in table order wins.
        if (!Offered(command, offer)) continue;
        // An alias counts only with offer.keys: "+" then finds the row of "z", and otherwise
        // nothing. An alias of 0 means none, so a key of 0 must not match it.
        if (command.key == key || (offer.keys && command.alias != 0 && command.alias == key)) return &command;
    }
    return nullptr;
}

const Command* FindCommand(int key, bool keys, bool files, bool frames, bool mouse) {
    return FindCommand(key, Offer{keys, files, frames, mouse, false});
}

std::string CommandHelp(const Offer& offer) {
    std::string help;
    for (const Command& command : Commands) {
        if (!Offered(command, offer)) continue;
        // The row of "h" has only a keysHelp, so without offer.keys it is left out of the list,
        // though FindCommand still finds it.
        const char* line = offer.keys && command.keysHelp != nullptr ? command.keysHelp : command.help;
        if (line == nullptr) continue;
        // Tested before aliasName because the row of "Z" has both. Without steps it falls to the
        // next branch and reads "Z or - = Zoom out to normal size".
        if (offer.keys && offer.steps && command.stepHelp != nullptr) {
            // "Z or - = Zoom out" is two lines where "-" zooms out a step of its own
            help += line;
            help += command.stepHelp;
        } else if (offer.keys && command.aliasName != nullptr) {
            // "z = Zoom in" becomes "z or + = Zoom in"
            help += line[0];
            help += " or ";
            help += command.aliasName;
            // The rest of the line starts at its space, so "q = Quit" becomes "q or Escape =
            // Quit". This needs a line that begins with a key of one character; rows such as
            // "Enter or g" therefore carry no aliasName.
            help += line + 1;
        } else {
            help += line;
        }
    }
    help += offer.keys ? "Any other key is passed over\n" : "Any other character will quit\n";
    return help;
}

// The mouse is passed as false, so the wheel, drag and click lines are not printed here.
void PrintCommandHelp(bool keys, bool files, bool frames) {
    // The text goes through "%s" so that a percent sign in a help line would be printed, not read
    // as a format.
    std::printf("%s", CommandHelp(Offer{keys, files, frames, false, false}).c_str());
}
