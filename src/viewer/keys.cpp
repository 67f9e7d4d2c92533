// The key reader: bytes from standard input, with the arrow keys' sequences read as one key each.
#include "keys.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <poll.h>
#include <unistd.h>

#include "rawmode.h"

namespace {

constexpr int Escape = 0x1b;
constexpr int Timeout = KeyBytes::Timeout;
constexpr int SequenceWaitMs = 50;  // the rest of a key's sequence comes at once, or not at all
constexpr std::size_t LongestLateAnswer = 4096;  // bytes of a late answer read at most

// One byte from the terminal: EOF at its end, Timeout when none came within waitMs (-1: no
// limit), KeyRedraw when the screen wants drawing again first (only while waiting for a key, not
// for the rest of a sequence).
int TerminalByteOrRedraw(int waitMs, bool redraw) {
    for (;;) {
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {RedrawSignal(), POLLIN, 0}};
        const int count = poll(watched, redraw && watched[1].fd >= 0 ? 2 : 1, waitMs);
        if (count < 0) {
            if (errno == EINTR) continue;
            return EOF;
        }
        if (count == 0) return Timeout;
        if (redraw && (watched[1].revents & POLLIN) != 0) return TakeRedrawSignal() ? KeyRedraw : KeyWork;
        std::uint8_t byte = 0;
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got == 1) return byte;
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return EOF;  // the terminal hung up, or cannot be read
    }
}

class ScriptBytes final : public KeyBytes {
public:
    int Next(int) override { return std::getchar(); }
};

int Arrow(int final) {
    switch (final) {
        case 'A': return KeyUp;
        case 'B': return KeyDown;
        case 'C': return KeyRight;
        case 'D': return KeyLeft;
        default: return KeyOther;
    }
}

// ESC [ 5 ~ and ESC [ 6 ~ are PageUp and PageDown, with modifiers after a semicolon or not;
// the other keys of that form are no keys of ours (page keys).
int Tilde(const char* parameters, std::size_t count) {
    std::size_t digits = 0;
    while (digits < count && parameters[digits] >= '0' && parameters[digits] <= '9') ++digits;
    if (digits != 1 || (count > 1 && parameters[1] != ';')) return KeyOther;
    if (parameters[0] == '5') return KeyPageUp;
    if (parameters[0] == '6') return KeyPageDown;
    return KeyOther;
}

}  // namespace

// A terminal's bytes: those typed ahead first, then the terminal's own.
int KeyReader::NextTyped(int waitMs, bool redraw) {
    if (next_ < ahead_.size()) return static_cast<std::uint8_t>(ahead_[next_++]);
    return TerminalByteOrRedraw(waitMs, redraw);
}

// The rest of a sequence: no redraw in between.
class KeyReader::TerminalBytes final : public KeyBytes {
public:
    explicit TerminalBytes(KeyReader& reader) : reader_(reader) {}
    int Next(int waitMs) override { return reader_.NextTyped(waitMs, false); }

private:
    KeyReader& reader_;
};

namespace {

// The rest of a string sequence (ESC ], ESC P, ESC _), up to its end (ESC \ or BEL): a
// terminal's answer that came after the wait for it, never a key.
int LateAnswer(KeyBytes& bytes, int wait) {
    for (std::size_t k = 0; k < LongestLateAnswer; ++k) {
        const int b = bytes.Next(wait);
        if (b == Timeout || b == EOF || b == '\x07') return KeyAnswer;
        if (b == Escape) {
            bytes.Next(wait);  // the backslash that ends it
            return KeyAnswer;
        }
    }
    return KeyAnswer;
}

}  // namespace

// Reads a key from its first byte on, the rest from bytes. A sequence of no command is one key
// (KeyOther). A broken sequence is Escape at a terminal; in a script it is KeyOther, and the
// byte that broke it is read again as a key. The end of input in a sequence ends the input.
// A mouse report is ESC [ < and its parameters, with M or m for its final byte; one longer than
// the longest a report can be is no report, and is passed over whole as a sequence of no command
// (malformed mouse report).
int KeyReader::ReadKey(int c, KeyBytes& bytes, bool terminal) {
    if (c != Escape) return c;

    const int wait = terminal ? SequenceWaitMs : -1;
    const int cut = terminal ? KeyEscape : EOF;  // a lone escape at a terminal, else the end
    const auto next = [&bytes](int waitMs) { return bytes.Next(waitMs); };
    const int introducer = next(wait);
    if (introducer == Timeout || introducer == EOF) return cut;
    // a late answer: the terminal's answers to the start-up questions that came after the wait
    if (terminal && (introducer == ']' || introducer == 'P' || introducer == '_')) return LateAnswer(bytes, wait);
    if (introducer == '[') {
        // parameter bytes 0x30-0x3f and intermediate bytes 0x20-0x2f, then the final byte; the
        // first few are kept, as the keys of ESC [ n ~ differ in them alone, and a mouse report
        // in them all ("<65;9999;9999" at the longest)
        char parameters[16];
        std::size_t kept = 0;
        bool whole = true;  // every parameter byte was kept
        for (;;) {
            const int b = next(wait);
            if (b == Timeout || b == EOF) return cut;
            if (b >= 0x20 && b <= 0x3f) {
                if (kept < sizeof parameters) {
                    parameters[kept++] = static_cast<char>(b);
                } else {
                    whole = false;
                }
                continue;
            }
            // a late answer too: the device or graphics attributes (ESC [ ? or ESC [ >), which no
            // key sends
            if (terminal && kept > 0 && (parameters[0] == '?' || parameters[0] == '>') && b >= 0x40 && b <= 0x7e) {
                return KeyAnswer;
            }
            if (b == '~') return Tilde(parameters, kept);
            if (kept > 0 && parameters[0] == '<' && (b == 'M' || b == 'm')) {
                const std::optional<MouseReport> report = whole ? ParseMouseReport(parameters, kept, b) : std::nullopt;
                if (!report) return KeyOther;
                mouse_ = *report;
                return KeyMouse;
            }
            if (b >= 0x40 && b <= 0x7e) return Arrow(b);
            if (terminal) return KeyEscape;
            held_ = b;
            return KeyOther;
        }
    }
    if (introducer == 'O') {
        const int b = next(wait);
        if (b == Timeout || b == EOF) return cut;
        if (b >= 0x40 && b <= 0x7e) return Arrow(b);
        if (terminal) return KeyEscape;
        held_ = b;
        return KeyOther;
    }
    if (terminal) return KeyEscape;  // Escape, and a key typed at once after it
    held_ = introducer;  // an escape in a script starts nothing, and the byte after it is a key
    return KeyOther;
}

// A terminal's sequence cut short is Escape, so that no byte is ever held there.
int KeyReader::ReadTerminalKey(int waitMs) {
    const int c = NextTyped(waitMs, true);
    if (c == Timeout) return KeyTick;
    TerminalBytes rest(*this);
    return ReadKey(c, rest, true);
}

bool KeyReader::TerminalKeyWaiting() const {
    if (next_ < ahead_.size()) return true;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0;
}

int KeyReader::ReadScriptKey() {
    int c = held_;
    held_ = NoneHeld;
    ScriptBytes rest;
    if (c == NoneHeld) c = rest.Next(-1);
    return ReadKey(c, rest, false);
}
