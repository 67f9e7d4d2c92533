// The key reader: one byte at a time, arrow-key sequences made into keys of their own.
#pragma once

#include <cstdio>

// Besides the bytes, the keys of commands.h (arrows, Escape, PageUp, PageDown) and EOF, the
// reader answers:
enum : int {
    KeyOther = 0x120,  // a sequence of a key that is none of those (a function key, say)
    KeyRedraw,         // no key: the screen wants drawing again
    KeyTick,           // no key within the time given: the next frame of an animation is due
};

// Reads keys one byte at a time, with a byte read ahead where a sequence was cut short.
class KeyReader {
public:
    // The next key from a terminal that gives single keys (see rawmode.h). An Escape that the
    // rest of a sequence does not follow at once is Escape itself. EOF when the terminal has gone;
    // KeyTick when no key has come within waitMs milliseconds (-1: no limit).
    int ReadTerminalKey(int waitMs = -1);

    // The next key from standard input read as a stream of commands (a file, a pipe). An
    // Escape that starts no sequence is a key of no command, and the byte after it is read on
    // its own.
    int ReadScriptKey();

private:
    int ReadKey(int first, int (*next)(int), bool terminal);

    static constexpr int NoneHeld = -2;  // no byte, nor EOF
    int held_ = NoneHeld;  // a byte read ahead that ended a script's sequence cut short
};
