// The terminal the viewer runs in: its size.
#include "terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool TerminalSize(std::uint16_t& columns, std::uint16_t& lines) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    lines = size.ws_row;
    return true;
}
