// Single keys at a terminal: line editing and echo off, and the saved settings back on every way out.
#include "rawmode.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

termios Saved;                        // the terminal's settings when the keyboard was taken
volatile std::sig_atomic_t Raw = 0;  // not 0 while single keys may be in force
int Wake[2] = {-1, -1};               // written by the signal handlers, polled by the key reader
volatile std::sig_atomic_t Plain = 0;  // not 0: a signal sets the terminal's colour back to plain

// Everything below that a signal handler reaches is async-signal-safe.

void GiveBack() {
    if (Raw == 0) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &Saved);
    Raw = 0;
}

void TakeRaw() {
    termios raw = Saved;
    raw.c_lflag &= ~tcflag_t{ICANON | ECHO};  // Ctrl-C and Ctrl-Z still raise their signals
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    Raw = 1;  // set first: a signal in between gives back settings that are still the saved ones
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

// A picture cut short in the middle of a coloured line leaves that colour set at the terminal.
void PlainColour() {
    if (Plain == 0) return;
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, "\x1b[0m", 4);
    errno = saved;
}

void Notify() {
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = write(Wake[1], "!", 1);  // a full pipe has one already
    errno = saved;
}

void Handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE: the handler is reset on entry and the signal not held back, so raising
// it again ends the process with that signal's status.
void OnEnd(int signal) {
    PlainColour();
    GiveBack();
    raise(signal);
}

// SIGTSTP: the saved settings while stopped, single keys again when continued, then a redraw.
void OnStop(int) {
    const int saved = errno;
    const bool wasRaw = Raw != 0;
    PlainColour();
    GiveBack();
    Handle(SIGTSTP, SIG_DFL, 0);
    raise(SIGTSTP);  // held back while this handler runs, until the mask lets it through
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the process stops here
    Handle(SIGTSTP, OnStop, SA_RESTART);
    if (wasRaw) TakeRaw();
    Notify();
    errno = saved;
}

void OnResize(int) { Notify(); }

// Ignored signals stay ignored: one ignored when the program started gets no handler.
bool Ignored(int signal) {
    struct sigaction old {};
    return sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

void GiveBackAtExit() { GiveBack(); }

// The handlers of the signals that end the program, set once.
void HandleEnds() {
    static bool handled = false;
    if (handled) return;
    handled = true;
    for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) {
        if (!Ignored(signal)) Handle(signal, OnEnd, SA_RESETHAND | SA_NODEFER);
    }
}

}  // namespace

void PlainColourOnSignal() {
    Plain = 1;
    HandleEnds();
}

bool TakeKeyboard() {
    static bool taken = false;
    if (taken) {
        TakeRaw();
        return true;
    }
    if (isatty(STDIN_FILENO) == 0 || tcgetattr(STDIN_FILENO, &Saved) != 0) return false;
    if (pipe(Wake) != 0) return false;
    for (int end : Wake) fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    for (int end : Wake) fcntl(end, F_SETFD, FD_CLOEXEC);
    taken = true;
    std::atexit(GiveBackAtExit);  // a fatal message ends the process through exit
    HandleEnds();
    if (!Ignored(SIGTSTP)) Handle(SIGTSTP, OnStop, SA_RESTART);
    Handle(SIGWINCH, OnResize, SA_RESTART);
    TakeRaw();
    return true;
}

void RestoreTerminal() { GiveBack(); }

int RedrawSignal() { return Wake[0]; }

void TakeRedrawSignal() {
    char drained[64];
    while (read(Wake[0], drained, sizeof drained) > 0) {
    }
}
