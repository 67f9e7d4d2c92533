// The output size that fills the terminal, from its size in cells.
#include "terminal.h"

#include <algorithm>

#include "../terminal/abilities.h"

bool OutputSizeFor(std::uint16_t columns, std::uint16_t lines, std::int16_t& width, std::int16_t& height) {
    if (columns == 0 || lines == 0) return false;
    // a tiny terminal, of one column or two lines, still gets a picture of one character
    width = static_cast<std::int16_t>(std::clamp(columns - 1, 1, 32767));
    height = static_cast<std::int16_t>(std::clamp(lines - 2, 1, 32767));
    return true;
}

bool TerminalOutputSize(std::int16_t& width, std::int16_t& height) {
    std::uint16_t columns = 0;
    std::uint16_t lines = 0;
    return TerminalSizeNow(columns, lines) && OutputSizeFor(columns, lines, width, height);
}
