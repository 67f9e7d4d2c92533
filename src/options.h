// The option words that turn on what the program does beyond the classic viewer.
#pragma once

#include <cstdint>

// How the picture's characters are coloured on standard output.
enum class ColourMode : std::uint8_t {
    Off,         // plain characters, as the classic program prints them
    Palette256,  // the nearest entry of the 256-colour palette
    TrueColour,  // 24-bit colour
};

// Every field false or Off is the classic program, byte for byte.
struct Options {
    bool gif89a = false;            // every GIF: extensions, transparency, disposal, the whole screen
    bool fit = false;               // the whole picture in view
    bool keys = false;              // single keys in a terminal, the picture redrawn in place
    ColourMode colour = ColourMode::Off;
    bool blocks = false;            // two cells to a character in half blocks (with colour, in UTF-8)
    bool sizeFromTerminal = false;  // the output size was taken from the terminal, so it follows it
};

extern Options Opt;

// True when the locale's character type, from the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty, names UTF-8 ("UTF-8" or "utf8" in any case).
bool LocaleIsUtf8();
