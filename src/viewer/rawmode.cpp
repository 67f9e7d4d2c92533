// Single keys at a terminal: line editing, echo and flow control off, the saved settings back on every way out.
#include "rawmode.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "../terminal/sequences.h"

namespace {

// The state below is global because the signal handlers must reach it.
termios Saved;                        // the terminal's settings when the keyboard was taken
volatile std::sig_atomic_t Raw = 0;  // not 0 while single keys may be in force
int Wake[2] = {-1, -1};               // written by the signal handlers, polled by the key reader
volatile std::sig_atomic_t RedrawAsked = 0;  // not 0: a signal, not a reader's work, wrote to Wake
volatile std::sig_atomic_t Plain = 0;  // not 0: a signal sets the terminal's colour back to plain
volatile std::sig_atomic_t Reopened = -1;  // standard output's terminal opened again, never waiting; -1: standard output
constexpr long PlainWait = 1000;  // milliseconds a signal waits for the terminal to take the reset
volatile std::sig_atomic_t MouseWanted = 0;  // not 0: the mouse's reports while single keys are in force
volatile std::sig_atomic_t MouseOn = 0;      // not 0 while they may be on
char Leaving[16384];                           // written on a way out that ends the program
volatile std::sig_atomic_t LeavingSize = 0;    // how many bytes of it; 0 while it changes

void WriteUnblocked(const char* text, std::size_t size);

// Everything below that a signal handler reaches is async-signal-safe, and none of it can wait
// on the terminal for long: tcsetattr with TCSANOW changes the settings at once, without waiting
// for the output to drain; the colour reset waits PlainWait at most (poll, clock_gettime) and is
// dropped after that; the wake-up pipe never blocks (O_NONBLOCK, on a pipe of our own); raise,
// sigaction, pthread_sigmask and the sigset calls do not wait at all.
//
// Each change of the settings and the flag Raw that says which are in force go together: the
// handled signals are blocked while a handler runs (each handler's mask) and around a change made
// outside the handlers (SignalsHeld), so that no handler runs between the two. Otherwise a Ctrl-Z landing
// between the settings given back and Raw cleared would take single keys again, just before a
// Ctrl-C that came with it ends the program (terminal given back whole).

// The signals that end the process by default, which OnEnd handles.
constexpr int Ends[] = {SIGINT,  SIGQUIT, SIGTERM,   SIGHUP,  SIGPIPE, SIGUSR1,
                        SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

sigset_t EndSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int end : Ends) sigaddset(&set, end);
    return set;
}

// Every signal a handler of this file catches.
sigset_t HandledSignals() {
    sigset_t set = EndSignals();
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGWINCH);
    return set;
}

// tcsetattr, and TCSANOW: TCSADRAIN would wait, forever at a terminal whose output is stopped.
// Called with the handled signals blocked.
void GiveBack() {
    if (Raw == 0) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &Saved);
    if (MouseOn != 0) {
        WriteUnblocked(sequence::MouseReportsOff.data(), sequence::MouseReportsOff.size());
        MouseOn = 0;
    }
    Raw = 0;
}

void MouseOnWhileRaw() {
    if (MouseWanted == 0 || MouseOn != 0) return;
    MouseOn = 1;  // set first: a signal in between sends the reports' end, which is harmless
    WriteUnblocked(sequence::MouseReportsOn.data(), sequence::MouseReportsOn.size());
}

// Called with the handled signals blocked.
void TakeRaw() {
    termios raw = Saved;
    raw.c_lflag &= ~tcflag_t{ICANON | ECHO};  // Ctrl-C and Ctrl-Z still raise their signals
    // No flow control: Ctrl-S would stop the output until Ctrl-Q, and a Ctrl-Q behind a full
    // input queue never comes; Ctrl-S and Ctrl-Q are keys like any other then. Turning IXON off
    // also starts output that a Ctrl-S typed before had stopped.
    raw.c_iflag &= ~tcflag_t{IXON | IXOFF};
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    Raw = 1;  // set first: a signal in between gives back settings that are still the saved ones
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    MouseOnWhileRaw();
}

long Since(const timespec& start) {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Writes text while the terminal takes it without waiting, for PlainWait at most; what it has not
// taken by then is dropped. A terminal whose output is stopped (Ctrl-S, tcflow) or whose reader
// has stopped reading would otherwise hold the handler, and the process, until it went on. One
// byte at a time after poll says there is room: on our own description a write never waits; on
// standard output, which blocks, one byte goes into the room poll saw, and only a Ctrl-S or
// another writer between the two could still hold it.
void WriteUnblocked(const char* text, std::size_t size) {
    const int out = Reopened >= 0 ? Reopened : STDOUT_FILENO;
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (size > 0) {
        const long left = PlainWait - Since(start);
        if (left <= 0) return;
        pollfd ready {out, POLLOUT, 0};
        const int got = poll(&ready, 1, static_cast<int>(left));
        if (got < 0 && errno == EINTR) continue;
        if (got != 1 || (ready.revents & POLLOUT) == 0) return;  // time out, or a terminal gone
        const ssize_t written = write(out, text, 1);
        if (written == 1) {
            ++text;
            --size;
        } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        }
    }
}

// The pictures the terminal keeps for the program go with it.
void ForgetPictures() {
    const auto size = static_cast<std::size_t>(LeavingSize);
    if (size == 0) return;
    LeavingSize = 0;
    const int saved = errno;
    WriteUnblocked(Leaving, size);
    errno = saved;
}

// A picture cut short in the middle of a coloured line leaves that colour set at the terminal.
void PlainColour() {
    if (Plain == 0) return;
    const int saved = errno;
    WriteUnblocked(sequence::ColourReset.data(), sequence::ColourReset.size());
    errno = saved;
}

void Notify() {
    const int saved = errno;
    RedrawAsked = 1;  // set first: the reader drains the pipe before it looks
    [[maybe_unused]] const ssize_t written = write(Wake[1], "!", 1);  // a full pipe has one already
    errno = saved;
}

// A handler runs with every handled signal blocked: one never runs inside another.
void Handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    action.sa_mask = HandledSignals();
    sigaction(signal, &action, nullptr);
}

void OnEnd(int signal);

// Every signal that OnEnd handles gets its default back, so that the next one ends the process.
void EndNextAtOnce() {
    for (int end : Ends) {
        struct sigaction old {};
        if (sigaction(end, nullptr, &old) == 0 && old.sa_handler == OnEnd) Handle(end, SIG_DFL, 0);
    }
}

// The signals that end the process: the handler is reset on entry. The settings come back
// first, with every handled signal blocked; then the signals that end the process get their
// defaults and are let through (a stop is held back to the end): a second signal while the
// colour reset waits for the terminal ends the process at once, with the terminal as it was,
// and raising this one again ends the process with its status.
void OnEnd(int signal) {
    GiveBack();
    EndNextAtOnce();
    const sigset_t ends = EndSignals();
    pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
    PlainColour();
    ForgetPictures();
    raise(signal);
}

// SIGTSTP: the saved settings while stopped, single keys again when continued, then a redraw.
void OnStop(int) {
    const int saved = errno;
    const bool wasRaw = Raw != 0;
    GiveBack();
    PlainColour();
    Handle(SIGTSTP, SIG_DFL, 0);
    raise(SIGTSTP);  // held back while this handler runs, until the mask lets it through
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    // The process stops here. The other handled signals stay blocked until the handler returns:
    // a Ctrl-C that came with the Ctrl-Z ends the program after single keys are taken again,
    // and gives the settings back then.
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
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

void GiveBackAtExit() {
    const SignalsHeld held;
    GiveBack();
    ForgetPictures();
}

// The handlers of the signals whose default is to end the program, set once.
void HandleEnds() {
    static bool handled = false;
    if (handled) return;
    handled = true;
    for (int signal : Ends) {
        if (!Ignored(signal)) Handle(signal, OnEnd, SA_RESETHAND);
    }
}

}  // namespace

SignalsHeld::SignalsHeld() {
    const sigset_t handled = HandledSignals();
    pthread_sigmask(SIG_BLOCK, &handled, &before_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void PlainColourOnSignal() {
    // A description of the terminal's own, so that the reset can be written without waiting:
    // O_NONBLOCK on standard output's description would make the program's ordinary writes fail
    // with EAGAIN wherever the terminal is slow. Where the terminal cannot be opened by name,
    // the reset goes to standard output, one byte at a time as poll allows.
    char name[256];
    if (Reopened < 0 && ttyname_r(STDOUT_FILENO, name, sizeof name) == 0) {
        Reopened = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    Plain = 1;
    HandleEnds();
}

bool TakeKeyboard() {
    static bool taken = false;
    const SignalsHeld held;
    if (taken) {
        TakeRaw();
        return true;
    }
    if (tcgetattr(STDIN_FILENO, &Saved) != 0) return false;  // no terminal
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

void RestoreTerminal() {
    const SignalsHeld held;
    GiveBack();
}

void ForgetOnEveryWayOut(const std::string& bytes) {
    const SignalsHeld held;
    LeavingSize = 0;  // a signal meanwhile writes nothing of a half-copied text
    if (bytes.empty() || bytes.size() > sizeof Leaving) return;
    bytes.copy(Leaving, bytes.size());
    LeavingSize = static_cast<std::sig_atomic_t>(bytes.size());
    static bool atExit = false;
    if (!atExit) {
        atExit = true;
        std::atexit(GiveBackAtExit);
        HandleEnds();
    }
}

void MouseReportsWhileRaw() {
    const SignalsHeld held;
    MouseWanted = 1;
    if (Raw != 0) MouseOnWhileRaw();
}

int RedrawSignal() { return Wake[0]; }

bool TakeRedrawSignal() {
    char drained[64];
    while (read(Wake[0], drained, sizeof drained) > 0) {
    }
    const bool asked = RedrawAsked != 0;
    RedrawAsked = 0;
    return asked;
}

void WakeForWork() {
    if (Wake[1] < 0) return;
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = write(Wake[1], "w", 1);  // a full pipe wakes the reader already
    errno = saved;
}
