// The viewer's command loop: prompt, one-letter commands, view changes and redraws.
#include <cstdint>
#include <cstdio>

#include <unistd.h>

#include "../driver.h"
#include "../options.h"
#include "commands.h"
#include "keys.h"
#include "rawmode.h"
#include "screen.h"
#include "terminal.h"
#include "viewer.h"

namespace {

// How commands arrive.
enum class Input : std::uint8_t {
    Classic,   // the buffered stream; any byte that is no command leaves
    Script,    // single keys, read from a file or a pipe: keys of no command are passed over
    Keyboard,  // single keys at a terminal, each acted on at once
};

void Prompt() {
    std::printf("\nQuibra19 (vi)ew (fF)ocus (zZ)oom (c)opy (l,r,u,d)=PAN (q)uit (h)elp: ");
    std::fflush(stdout);  // the prompt is on the screen before the read waits
}

void PrintHelp(bool keys) {
    std::printf("\n%s", UsageLine);
    PrintCommandHelp(keys);
}

// The view again, as it stands, with nothing changed but what the terminal's size changes. In
// focus mode the new view is measured first.
void Redraw(ViewState& vs) {
    vs.flag = 'v';
    if (vs.f != 0) {
        vs.adj = 1;
        vs.top = 0;
        vs.bot = 256;
        RenderPass(vs);
        vs.adj = 0;
    }
    BeginScreen();
    RenderPass(vs);
    EndScreen();
}

// The terminal's new size, when the output size follows it; the whole picture then fills it
// anew.
void FollowTerminal(ViewState& vs) {
    if (!Opt.sizeFromTerminal) return;
    std::int16_t width = 0;
    std::int16_t height = 0;
    if (!TerminalOutputSize(width, height)) return;
    gx = width;
    gy = height;
    if (Opt.fit) FitFirstView(vs);
}

// Reads keys until one stands for a command; nullptr when the viewer is to end.
const Command* NextCommand(Input input, ViewState& vs) {
    if (!InPlace()) Prompt();
    for (;;) {
        int key = 0;
        switch (input) {
            case Input::Classic: key = std::getchar(); break;
            case Input::Script: key = ReadScriptKey(); break;
            case Input::Keyboard: key = ReadTerminalKey(); break;
        }
        if (key == EOF) return nullptr;
        if (key == '\n') continue;  // line feeds are passed over, without a new prompt
        if (key == KeyRedraw) {
            if (InPlace()) {
                FollowTerminal(vs);
                Redraw(vs);
            }
            continue;
        }
        const Command* command = FindCommand(key, input != Input::Classic);
        if (command != nullptr || input == Input::Classic) return command;
        SayNoCommand(key);  // a key of no command is passed over
    }
}

}  // namespace

void show(const char* name) {
    ViewState vs;
    FitFirstView(vs);
    Input input = Input::Classic;
    if (Opt.colour != ColourMode::Off && isatty(STDOUT_FILENO) != 0) PlainColourOnSignal();
    if (Opt.keys) input = TakeKeyboard() ? Input::Keyboard : Input::Script;
    if (input == Input::Keyboard) {
        // at a terminal the picture is there at once, and redrawn in place when both ends are one
        if (isatty(STDOUT_FILENO) != 0) DrawInPlace();
        Redraw(vs);
    }
    for (;;) {
        const Command* command = nullptr;
        ForgetMessage();
        if (vs.adj != 0 && vs.f != 0) {
            // the redraw after a measuring pass reads nothing
            vs.adj = 0;
            command = FindCommand('v', false);
        } else {
            command = NextCommand(input, vs);
        }
        if (command == nullptr || command->after == After::Leave) break;

        vs.flag = command->key;
        command->action(vs, name);
        if (vs.adj == 0) BeginScreen();  // a measuring pass leaves the screen as it is
        switch (command->after) {
            case After::Help: PrintHelp(input != Input::Classic); break;
            case After::Capture:
                RenderPass(vs);
                CaptureClose();
                break;
            default: RenderPass(vs); break;
        }
        if (vs.adj == 0) EndScreen();
    }
    if (InPlace()) {
        std::printf("\n");  // the status line stays, and what follows starts below it
        std::fflush(stdout);
    }
    RestoreTerminal();
}
