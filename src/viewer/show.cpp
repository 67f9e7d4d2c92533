// The viewer's command loop: prompt, one-letter commands, view changes and redraws.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "../terminal/abilities.h"
#include "commands.h"
#include "geometry.h"
#include "keys.h"
#include "rawmode.h"
#include "session.h"
#include "symbols.h"
#include "terminal.h"
#include "viewer.h"

// How commands arrive.
enum class Viewer::Input : std::uint8_t {
    Classic,   // the buffered stream; any byte that is no command leaves
    Script,    // single keys, read from a file or a pipe: keys of no command are passed over
    Keyboard,  // single keys at a terminal, each acted on at once
};

namespace {

void Prompt() {
    std::printf("\nQuibra19 (vi)ew (fF)ocus (zZ)oom (c)opy (l,r,u,d)=PAN (q)uit (h)elp: ");
    std::fflush(stdout);  // the prompt is on the screen before the read waits
}

void PrintHelp(const Offer& offer) {
    std::printf("\n%s%s", UsageLine, CommandHelp(offer).c_str());
}

// Milliseconds on a clock that only moves forward, for the frames' playing.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Viewer::Viewer(const Picture& picture, const ViewerSetup& setup, std::int16_t gx, std::int16_t gy, const char* name,
               FrameSource* frames, FinerSource* finer)
    : picture(picture),
      setup(setup),
      geometry(setup.view == ViewMode::Fill  ? static_cast<const ViewGeometry&>(fill_)
               : setup.view == ViewMode::Fit ? static_cast<const ViewGeometry&>(fit_)
                                             : static_cast<const ViewGeometry&>(classic_)),
      name(name),
      pixels_(setup),
      frames_(frames),
      finer_(finer) {
    if (setup.file.count > 1) screen.NameFile(setup.file.name, setup.file.number, setup.file.count);
    if (setup.pictureOut >= 0) pixels_.WriteTo(setup.pictureOut);
    SizeTo(gx, gy);
    geometry.FirstView(vs, picture.Store());
}

void Viewer::SizeTo(int columns, int lines) {
    if (pixels_.On()) {
        pixels_.Room(vs, columns, lines);
        return;
    }
    vs.gx = static_cast<std::int16_t>(columns);
    vs.gy = static_cast<std::int16_t>(lines);
}

void Viewer::Pass(bool capturing) {
    if (!pixels_.On() || vs.view != ViewMode::Fill) {
        RenderPass(vs, Drawing{picture, setup, screen, capture}, capturing);
        return;
    }
    pixels_.Pass(vs, picture.Store(), screen.InPlace());
    if (capturing && vs.adj == 0) CaptureOfPixels(vs, picture.Store(), setup.cell, capture);
}

void Viewer::DrawAlone() {
    if (frames_ != nullptr && frames_->Frames() > 0) ShowFrame(frames_->Frames() - 1);
    vs.flag = 'v';
    Pass(false);
    pixels_.Alone();
}

// The view again, as it stands, with nothing changed but what the terminal's size changes. In
// focus mode the new view is measured first.
void Viewer::Redraw() {
    vs.flag = 'v';
    if (vs.f != 0) {
        vs.Remeasure();
        Pass(false);
        vs.adj = 0;
    }
    screen.BeginScreen();
    Pass(false);
    EndScreen();
}

// The status line after a picture: the turn's message, else what the geometry says of the view,
// else the list of keys.
void Viewer::EndScreen() {
    if (!screen.InPlace()) return;
    NameFrame();
    screen.EndScreen(geometry.Status(vs, picture.Store()));
}

// The frame in view on the status line: "frame 2/3: ", paused or ended, and at the last frame why
// the frames end there when a frame after it could not be had.
void Viewer::NameFrame() {
    if (frames_ == nullptr) return;
    const std::size_t count = frames_->Frames();
    const std::size_t k = playback_ ? playback_->Frame() : count - 1;
    std::string text = "frame " + std::to_string(k + 1) + "/" + std::to_string(count);
    if (playback_ && playback_->Paused()) text += " paused";
    if (k + 1 == count && !frames_->Why().empty()) text += " (" + frames_->Why() + ")";
    screen.NameFrame((text + ": ").c_str());
}

// Frame k onto the screen. A frame that cannot be had ends the frames before it: the last one
// left stays, and the playing stops.
void Viewer::ShowFrame(std::size_t k) {
    if (frames_->Show(k)) return;
    playback_.reset();
}

void Viewer::PlayOrPause() {
    if (!playback_) return;
    playback_->PlayOrPause(Now());
    ShowFrame(playback_->FrameAt(Now()));
}

// One frame on or back, paused; in focus mode the frame is measured first.
void Viewer::StepFrame(int direction) {
    if (!playback_) return;
    playback_->Step(direction);
    ShowFrame(playback_->Frame());
    if (vs.f == 1) vs.Remeasure();
}

namespace {

// Each character's sub-samples under --fill: the shape set's grid where shapes are drawn. In the
// terminal's own pixels a sample is a screen pixel, counted as half of a character of one by two.
ViewSamples CharacterSamples(const ViewerSetup& setup) {
    ViewSamples s;
    if (setup.graphics != Graphics::None) {
        s.down = 2;
        return s;
    }
    if (setup.colour == ColourMode::Off || setup.symbols == Symbols::None) return s;
    const SymbolGrid grid = GridOf(setup.symbols);
    s.across = grid.columns;
    s.down = grid.rows;
    return s;
}

}  // namespace

ViewSamples FirstViewSamples(const ViewerSetup& setup, std::int16_t gx, std::int16_t gy) {
    ViewSamples s = CharacterSamples(setup);
    if (setup.view != ViewMode::Fill) return s;
    s.columns = gx;
    s.lines = gy;
    // as TakeTextArea makes it
    std::uint16_t columns = 0;
    std::uint16_t lines = 0;
    if (setup.sizeFromTerminal && setup.inPlace && TerminalSizeNow(columns, lines)) {
        s.columns = std::clamp<int>(columns, 1, 32767);
        s.lines = std::clamp<int>(lines - 1, 1, 32767);
    }
    if (s.columns >= 1 && s.lines >= 1 && setup.graphics != Graphics::None) {
        // the room in screen pixels, as characters of one pixel by two
        const PixelSize room = PixelScreen::RoomFor(setup, s.columns, s.lines);
        s.columns = room.width;
        s.lines = (room.height + 1) / 2;
        // kitty keeps a copy at up to twice the view's resolution, for the zooms to come
        if (setup.graphics == Graphics::Kitty && setup.inPlace) {
            s.columns = std::min(2 * s.columns, 32767);
            s.lines = std::min(2 * s.lines, 32767);
        }
    }
    if (s.columns < 1 || s.lines < 1) s.columns = 0;
    return s;
}

// Under --fill, a picture held reduced to what its first view shows is decoded again finer once
// the view has more samples along a side than the picture's pixels under them, the view's place
// kept (first view decoded as it is shown).
void Viewer::Sharpen() {
    if (finer_ == nullptr || vs.view != ViewMode::Fill) return;
    const std::uint32_t held = finer_->Reduction();
    const ViewSamples each = CharacterSamples(setup);
    const std::uint32_t needed = ReductionFor(vs.fill.scale / held, each.across, each.down, held);
    if (needed >= held) return;
    std::string note;
    const bool finer = finer_->Refine(needed, note);
    if (!note.empty()) screen.Note(note.c_str());
    if (finer) geometry.Rescale(vs, picture.Store(), static_cast<double>(held) / finer_->Reduction());
}

// Under --fill, drawn in place at a terminal whose size the view follows: the picture takes the
// whole text area, every column and every row but the last, which holds the status line.
// Answers whether it does (not when the terminal does not say its size).
bool Viewer::TakeTextArea() {
    if (setup.view != ViewMode::Fill || !setup.sizeFromTerminal || !screen.InPlace()) return false;
    std::uint16_t columns = 0;
    std::uint16_t lines = 0;
    if (!TerminalSizeNow(columns, lines)) return false;
    // a terminal of one line still gets a picture of one line, with the status line on it
    SizeTo(std::clamp<int>(columns, 1, 32767), std::clamp<int>(lines - 1, 1, 32767));
    screen.StatusOnRow(std::min<int>(lines, 32767));
    geometry.FirstView(vs, picture.Store());
    return true;
}

// The terminal's new size, when the output size follows it; the whole picture then fills it
// anew.
void Viewer::FollowTerminal() {
    if (!setup.sizeFromTerminal) return;
    if (TakeTextArea()) return;
    std::int16_t width = 0;
    std::int16_t height = 0;
    if (!TerminalOutputSize(width, height)) return;
    SizeTo(width, height);
    geometry.FirstView(vs, picture.Store());
}

int Viewer::NextKey(Input input) {
    switch (input) {
        case Input::Classic: return std::getchar();
        case Input::Script: return keys_.ReadScriptKey();
        case Input::Keyboard: {
            // while the frames play, no longer than until the next frame is due
            const std::int64_t wait = playback_ ? playback_->Wait(Now()) : -1;
            return keys_.ReadTerminalKey(static_cast<int>(std::min<std::int64_t>(wait, INT_MAX)));
        }
    }
    return EOF;
}

// The commands this viewer offers now.
Offer Viewer::Offers(Input input) const {
    return Offer{input != Input::Classic, setup.file.count > 1, Playing(), mouse_, geometry.ZoomsOutByStep(),
                 input == Input::Keyboard && screen.InPlace() && setup.grid};
}

// Keys typed ahead at a terminal drawn in place are acted on without drawing, and the last
// view is drawn once they are read: only in fuzzy mode, where a pass changes nothing but what it
// draws (in focus mode every pass widens the range of brightness that the next one stretches).
bool Viewer::Coalescing(Input input) const {
    return input == Input::Keyboard && screen.InPlace() && vs.f == 0 && keys_.TerminalKeyWaiting();
}

// The picture or help screen of the last turn that was not drawn, with that turn's message, and
// the remark on a key of no command typed after it.
void Viewer::DrawPending() {
    if (pending_) {
        const After after = *pending_;
        pending_.reset();
        screen.BeginScreen();
        if (after == After::Help) {
            PrintHelp(Offers(Input::Keyboard));
        } else {
            Pass(false);
        }
        EndScreen();
        screen.ForgetMessage();
    }
    if (noCommand_ != 0) screen.SayNoCommand(noCommand_);
    noCommand_ = 0;
}

// What waits to be drawn goes unseen: what comes next draws over it.
void Viewer::DropPending() {
    if (pending_) {
        screen.ForgetMessage();
        screen.SkipScreen();
    }
    pending_.reset();
    noCommand_ = 0;
}

// Reads keys until one stands for a command; nullptr when the viewer is to end.
const Command* Viewer::NextCommand(Input input) {
    if (!screen.InPlace()) Prompt();
    for (;;) {
        // the keys typed ahead are read: what waits is drawn
        if ((pending_ || noCommand_ != 0) && !keys_.TerminalKeyWaiting()) DrawPending();
        int key = NextKey(input);
        if (key == EOF) return nullptr;
        if (key == '\n' || key == KeyAnswer) continue;  // line feeds are passed over, without a new prompt
        if (key == KeyRedraw || key == KeyTick) DropPending();  // the redraw shows the view as it stands
        if (key == KeyWork) continue;  // thumbnails read for the grid: nothing of this view
        if (key == KeyRedraw) {
            if (screen.InPlace()) {
                FollowTerminal();
                Sharpen();
                Redraw();
            }
            continue;
        }
        if (key == KeyTick) {  // the next frame is due
            if (playback_) ShowFrame(playback_->FrameAt(Now()));
            Redraw();
            continue;
        }
        if (key == KeyMouse && mouse_) {
            const Gesture gesture = gestures_.Take(keys_.Mouse(), pointer);
            if (gesture == Gesture::None) continue;  // a press, a release: nothing to draw
            key = gesture == Gesture::WheelUp ? KeyWheelUp : gesture == Gesture::WheelDown ? KeyWheelDown : KeyDrag;
        }
        const Command* command = FindCommand(key, Offers(input));
        this->key = key;
        if (command != nullptr || input == Input::Classic) return command;
        // a key of no command is passed over; with more keys typed ahead its remark waits
        if (Coalescing(input)) {
            noCommand_ = key;
            continue;
        }
        noCommand_ = 0;  // this one's remark takes the place of a remark that waits
        DrawPending();
        screen.SayNoCommand(key);
    }
}

ViewerEnd Viewer::Run() {
    if (pixels_.On() && !setup.inPlace) {
        DrawAlone();
        return ViewerEnd::Leave;
    }
    Input input = Input::Classic;
    if (setup.plainOnSignal) PlainColourOnSignal();
    if (setup.keys) input = TakeKeyboard() ? Input::Keyboard : Input::Script;
    if (input == Input::Keyboard) {
        keys_.TypedAhead(setup.typed);
        // at a terminal the picture is there at once, and redrawn in place when both ends are one
        if (setup.inPlace) screen.DrawInPlace();
        TakeTextArea();
        // the mouse where it points at the view, unless the terminal keeps its own selection
        if (screen.InPlace() && setup.mouse && geometry.TakesThePointer()) {
            MouseReportsWhileRaw();
            mouse_ = true;
        }
        // an animation plays from its first frame, drawn in place
        if (frames_ != nullptr && frames_->Frames() > 1 && setup.plays && screen.InPlace()) {
            playback_.emplace(frames_->Delays(), frames_->Plays(), Now());
            ShowFrame(0);
        }
    }
    if (frames_ != nullptr && !playback_ && frames_->Frames() > 0) ShowFrame(frames_->Frames() - 1);  // as shown unplayed
    if (input == Input::Keyboard) {
        // the files skipped on the way here, on the first status line
        if (screen.InPlace() && setup.file.note != nullptr) screen.Say(setup.file.note);
        Sharpen();
        Redraw();
    }
    for (;;) {
        const Command* command = nullptr;
        if (!pending_) screen.ForgetMessage();  // else the picture not drawn yet shows it
        if (vs.adj != 0 && vs.f != 0) {
            // the redraw after a measuring pass reads nothing
            vs.adj = 0;
            command = FindCommand('v', false);
            key = 0;
        } else {
            command = NextCommand(input);
        }
        if (command == nullptr || command->after == After::Leave) {
            DrawPending();  // the last view stays on the screen
            break;
        }
        DropPending();  // this turn's picture takes the place of the one not drawn

        // With more keys typed ahead, a turn that draws a picture or the help screen draws
        // nothing, and its messages wait for its status line.
        const bool held =
            (command->after == After::Draw || command->after == After::Help) && Coalescing(input);
        vs.flag = command->key;
        screen.Hold(held);
        command->action(*this);
        Sharpen();  // after every turn's view, so that the next turn's steps are in the pixels it needs
        screen.Hold(false);
        if (ending) break;  // n or p: on to that file
        if (held && vs.f == 0 && vs.adj == 0) {
            pending_ = command->after;
            continue;
        }
        if (vs.adj == 0) screen.BeginScreen();  // a measuring pass leaves the screen as it is
        switch (command->after) {
            case After::Help: PrintHelp(Offers(input)); break;
            case After::Capture:
                Pass(true);
                capture.CaptureClose();
                break;
            default: Pass(false); break;
        }
        if (vs.adj == 0) EndScreen();
    }
    pixels_.Leave();
    if (screen.InPlace()) {
        std::printf("\n");  // the status line stays, and what follows starts below it
        std::fflush(stdout);
    }
    RestoreTerminal();
    return ending.value_or(ViewerEnd::Leave);
}

ViewerEnd show(const Picture& picture, const ViewerSetup& setup, std::int16_t gx, std::int16_t gy, const char* name,
               FrameSource* frames, FinerSource* finer) {
    Viewer viewer(picture, setup, gx, gy, name, frames, finer);
    return viewer.Run();
}
