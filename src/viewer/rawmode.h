// Standard input as a keyboard: single keys without echo, and the terminal given back as it was.
#pragma once

#include <csignal>
#include <string>

// When standard input is a terminal, saves its settings, turns off line editing, echo and flow
// control (Ctrl-S and Ctrl-Q are keys), and arranges for the settings to come back on every way
// out: RestoreTerminal, the process exit, the signals whose default is to end the process
// (SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
// SIGXCPU and SIGXFSZ, which then end it as they would have; one that was ignored at the start
// stays ignored), and SIGTSTP (the settings come back before the stop and single keys again
// after it). SIGKILL cannot be caught: after it, reset(1) or stty sane gives the terminal back.
// False, and nothing changed, when standard input is no terminal.
bool TakeKeyboard();

// For a coloured picture at a terminal: the signals above that end the program also set the
// terminal's colour back to plain, so that what follows the program is not drawn in the colour
// of a line it was cut short in. A terminal that takes no output (stopped by Ctrl-S, or not
// read) gets a second to take the reset; then the reset is dropped and the signal goes on.
void PlainColourOnSignal();

// Bytes written on a way out that ends the program (a signal that ends it, the process's exit):
// what takes away the pictures the terminal keeps for it. Empty: none. They are copied (at most
// 16 KiB, else none) and written as the colour reset is, never waiting on the terminal for long.
void ForgetOnEveryWayOut(const std::string& bytes);

// Gives the terminal its saved settings back; nothing when they are in force already.
void RestoreTerminal();

// A descriptor that becomes readable when the screen wants drawing again (the terminal changed
// size, or the program came back from a stop); -1 while the keyboard is not taken.
int RedrawSignal();

// Empties RedrawSignal after it became readable; answers whether a signal asked for the redraw
// (else only work finished in the background woke the reader).
bool TakeRedrawSignal();

// From any thread: makes RedrawSignal readable without asking for a redraw, so that the key
// reader wakes (KeyWork) and the viewer takes the work finished. Nothing while the keyboard has
// not been taken.
void WakeForWork();

// The mouse's reports (mouse.h) from now on while single keys are in force, again after a stop;
// they go off with the saved settings, on every way out.
void MouseReportsWhileRaw();

// While it lives, the signals the handlers above catch are blocked in this thread (and in the
// threads it starts meanwhile, which inherit its mask), and then as they were: pending ones come
// through once it goes.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};
