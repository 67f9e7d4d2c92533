// The viewer's command loop: prompt, one-letter commands, view changes and redraws.
#include <cstdio>

#include "../driver.h"
#include "../options.h"
#include "commands.h"
#include "viewer.h"

namespace {

// The next command byte after the prompt; line feeds are passed over.
int ReadCommandByte() {
    std::printf("\nQuibra19 (vi)ew (fF)ocus (zZ)oom (c)opy (l,r,u,d)=PAN (q)uit (h)elp: ");
    std::fflush(stdout);  // the prompt is on the screen before the read waits
    int c = 0;
    do {
        c = std::getchar();
    } while (c == '\n');
    return c;
}

void PrintHelp() {
    std::printf("\n%s", UsageLine);
    PrintCommandHelp(false);
}

}  // namespace

void show(const char* name) {
    ViewState vs;
    for (;;) {
        const Command* command = nullptr;
        if (vs.adj != 0 && vs.f != 0) {
            // the redraw after a measuring pass reads nothing
            vs.adj = 0;
            command = FindCommand('v', false);
        } else {
            command = FindCommand(ReadCommandByte(), false);
        }
        if (command == nullptr || command->after == After::Leave) return;

        vs.flag = command->key;
        command->action(vs, name);
        switch (command->after) {
            case After::Help: PrintHelp(); break;
            case After::Capture:
                RenderPass(vs);
                CaptureClose();
                break;
            default: RenderPass(vs); break;
        }
    }
}
