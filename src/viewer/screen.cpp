// The viewer's screen: messages, and in place the cleared screen and the status line.
#include "screen.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "../terminal/abilities.h"
#include "output.h"

namespace {

// EndScreen falls back on this list when the message, the note and the idle text are all empty.
constexpr const char* KeyList = "Quibra19 (vi)ew (fF)ocus (zZ+-)oom (c)opy (l,r,u,d,arrows)=PAN (q)uit (h)elp";

}  // namespace

// Prints a status text after the file's name, the status line cut to the terminal's width less
// one column so that it never wraps.
void ViewScreen::PrintStatus(const char* text) const {
    std::uint16_t columns = 80;
    std::uint16_t lines = 0;
    TerminalSizeNow(columns, lines);
    // Room stays at least 1: a negative precision would count as none at all, and printf would
    // then print the whole text. 80 columns give a room of 79.
    const int room = columns > 1 ? columns - 1 : 1;
    char named[sizeof file_ + sizeof frame_];
    std::snprintf(named, sizeof named, "%s%s", file_, frame_);
    const int length = static_cast<int>(std::strlen(named));
    // The name and frame take the room first and the text gets what is left: with a room of 79 and
    // 20 bytes of name, 59 bytes of text. A name that fills the room leaves a precision of 0,
    // which prints no text.
    std::printf("%.*s%.*s", room, named, length < room ? room - length : 0, text);
}

bool ViewScreen::StartLineAt(int j) const {
    if (!at_) return false;
    WriteCursorAt(line_ + j + 1, column_ + 1);
    return true;
}

void ViewScreen::StatusOn(int line, const char* text) const {
    if (!drawn_) return;
    WriteRowStart(line + 1);
    WriteSequence(sequence::ClearToLineEnd);
    PrintStatus(text);
}

void ViewScreen::NameFrame(const char* text) { std::snprintf(frame_, sizeof frame_, "%s", text); }

void ViewScreen::NameFile(const char* name, int number, int count) {
    std::snprintf(file_, sizeof file_, "%s %d/%d: ", name, number, count);
}

void ViewScreen::Say(const char* message) {
    if (!drawn_) {
        std::printf("%s", message);
        return;
    }
    // A message that ends its line still does, so that a fatal message after it starts a line.
    std::size_t length = std::strlen(message);
    // Measured before the leading line feed goes: "\nSaved\n" counts 7, then 6 without its last
    // byte, then 5 without its first.
    const bool endsLine = length > 0 && message[length - 1] == '\n';
    if (endsLine) --length;
    if (*message == '\n') {
        ++message;
        // A message of a lone line feed is already at length 0 here, and one less would wrap the
        // unsigned length round.
        if (length > 0) --length;
    }
    std::snprintf(message_, sizeof message_, "%.*s", static_cast<int>(length), message);
    // The text is already in message_, so EndScreen can still show it under the picture drawn
    // later.
    if (held_) return;
    WriteSequence(sequence::EraseLine);
    PrintStatus(message_);
    if (endsLine) std::printf("\n");
    std::fflush(stdout);  // seen while a long pass runs
}

void ViewScreen::BeginScreen() {
    if (!drawn_) return;
    WriteSequence(sequence::Home);
    WriteSequence(sequence::ClearToEnd);
}

void ViewScreen::EndScreen(const std::string& idle) {
    if (!drawn_) return;
    if (statusRow_ > 0) {
        WriteRowStart(statusRow_);
    } else {
        std::printf("\n");
    }
    PrintStatus(message_[0] != '\0' ? message_ : note_[0] != '\0' ? note_ : !idle.empty() ? idle.c_str() : KeyList);
    // A note lasts for one status line, even when a message took its place there; message_ stays
    // until ForgetMessage.
    note_[0] = '\0';
    std::fflush(stdout);
}

void ViewScreen::Note(const char* message) {
    if (drawn_) std::snprintf(note_, sizeof note_, "%s", message);
}

void ViewScreen::SayNoCommand(int key) {
    if (!drawn_) return;
    char name[24];
    if (key >= 0x21 && key < 0x7f) {
        std::snprintf(name, sizeof name, "\"%c\"", key);
    } else if (key == ' ') {
        std::snprintf(name, sizeof name, "Space");
    } else if (key == 0x7f) {
        std::snprintf(name, sizeof name, "Delete");
    } else if (key < 0x20) {
        // Control codes sit 64 below their letters: key 1 plus '@' gives "Ctrl-A".
        std::snprintf(name, sizeof name, "Ctrl-%c", key + '@');
    } else if (key < 0x100) {
        std::snprintf(name, sizeof name, "Byte %d", key);
    } else {
        std::snprintf(name, sizeof name, "That key");
    }
    char text[96];
    std::snprintf(text, sizeof text, "%s is no command: h lists them, q leaves", name);
    WriteSequence(sequence::EraseLine);
    // Printed without being kept in message_, so the next EndScreen does not repeat it.
    PrintStatus(text);
    std::fflush(stdout);
}

void ViewScreen::EndColour() {
    if (!coloured) return;
    WriteColourReset();
    coloured = false;
}
