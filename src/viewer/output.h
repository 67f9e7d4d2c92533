// The terminal output: the named escape sequences written to standard output, colours among
// them, and each drawn character's copy to the capture.
#pragma once

#include <cstdint>
#include <string_view>

#include "../terminal/sequences.h"
#include "capture.h"

// Writes one of the named sequences (sequences.h) to standard output.
void WriteSequence(std::string_view named);

// Moves the cursor to the start of a row of the screen, counted from 1.
void WriteRowStart(int row);
// Moves the cursor to a row and column of the screen, each counted from 1.
void WriteCursorAt(int row, int column);

// Writes the escape sequence that sets the foreground (layer 38) or background (layer 48) to a
// colour: ESC [ layer ;2;R;G;B m in 24 bits, or ESC [ layer ;5;N m from the 256-colour palette.
// value is the colour packed as R << 16 | G << 8 | B, or the palette entry.
void WriteColour(int layer, bool trueColour, std::int32_t value);

// The colour reset, at the end of every line that set a colour.
inline void WriteColourReset() { WriteSequence(sequence::ColourReset); }

// A byte the capture file refused: the colour reset first where a line left a colour set (the
// message must not stand in it), then "Unable to write to quibras." and the end of the run.
[[noreturn]] void CaptureFailed(bool coloured);

// What every output does for a capture pass: each line start and character it draws goes to the
// capture file too (before it is drawn), when the pass captures.
class CapturedOut {
public:
    // coloured: where the output sets colours, whether a line has left one set at the terminal
    explicit CapturedOut(Capture* capture, const bool* coloured = nullptr) : capture_(capture), coloured_(coloured) {}
    void Captured(char ch) {
        if (capture_ != nullptr && !capture_->CaptureByte(static_cast<std::uint8_t>(ch))) {
            CaptureFailed(coloured_ != nullptr && *coloured_);
        }
    }

private:
    Capture* capture_;      // null when the pass does not capture
    const bool* coloured_;  // null where no colour is ever set
};
