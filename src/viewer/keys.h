// The key reader: one byte at a time, arrow-key sequences made into keys of their own.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "mouse.h"

// Keys that are more than one byte, as the key reader reports them.
enum : int {
    KeyUp = 0x101,
    KeyDown,
    KeyRight,
    KeyLeft,
    KeyEscape,  // Escape alone, at a terminal
    KeyPageUp,
    KeyPageDown,
    KeyWheelUp,    // the mouse's wheel turned up, over a point of the view
    KeyWheelDown,  // and down
    KeyDrag,       // the mouse moved with its button held
    KeyClick,      // the mouse's first button pressed and let go in one place
};

// Backspace as terminals send it.
inline constexpr int KeyBackspace = 0x7f;

// Besides the bytes, those keys and EOF, the reader answers:
enum : int {
    KeyOther = 0x120,  // a sequence of a key that is none of those (a function key, say)
    KeyRedraw,         // no key: the screen wants drawing again
    KeyTick,           // no key within the time given: the next frame of an animation is due
    KeyMouse,          // a report of the mouse, which KeyReader::Mouse holds
    KeyAnswer,         // no key: an answer of the terminal that came after the wait for it
    KeyWork,           // no key: work finished in the background (thumbnails read)
};

// Where a key's bytes come from.
class KeyBytes {
public:
    static constexpr int Timeout = -2;  // no byte in time
    // The next byte, EOF at the end, or Timeout when none came within waitMs (-1: no limit).
    virtual int Next(int waitMs) = 0;

protected:
    ~KeyBytes() = default;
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

    // The key that starts with the byte first, the rest of it from bytes: at a terminal
    // (terminal true) or in a script, as the two readers above read them.
    int ReadKey(int first, KeyBytes& bytes, bool terminal);

    // The mouse's report that the last KeyMouse brought.
    const MouseReport& Mouse() const { return mouse_; }

    // Bytes typed at the terminal before the reader began (while the terminal was asked its
    // questions): the terminal's keys start with them.
    void TypedAhead(std::string bytes) {
        ahead_ = std::move(bytes);
        next_ = 0;
    }

    // Whether a key typed ahead is waiting (among the bytes typed before the reader began, or at
    // the terminal), to be read without waiting.
    bool TerminalKeyWaiting() const;

private:
    class TerminalBytes;
    int NextTyped(int waitMs, bool redraw);

    MouseReport mouse_;
    std::string ahead_;    // bytes typed ahead, read from next_ on
    std::size_t next_ = 0;

    static constexpr int NoneHeld = -2;  // no byte, nor EOF
    int held_ = NoneHeld;  // a byte read ahead that ended a script's sequence cut short
};
