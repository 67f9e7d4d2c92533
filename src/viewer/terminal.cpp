// The terminal the viewer runs in: its size.
#include "terminal.h"

#include <algorithm>

#include <sys/ioctl.h>
#include <unistd.h>

bool TerminalSize(std::uint16_t& columns, std::uint16_t& lines) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    lines = size.ws_row;
    return true;
}

bool TerminalOutputSize(std::int16_t& width, std::int16_t& height) {
    std::uint16_t columns = 0;
    std::uint16_t lines = 0;
    if (!TerminalSize(columns, lines)) return false;
    // a tiny terminal, of one column or two lines, still gets a picture of one character
    width = static_cast<std::int16_t>(std::clamp(columns - 1, 1, 32767));
    height = static_cast<std::int16_t>(std::clamp(lines - 2, 1, 32767));
    return true;
}
