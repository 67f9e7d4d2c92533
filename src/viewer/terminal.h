// What the viewer asks of the terminal it runs in.
#pragma once

#include <cstdint>

// The size of the terminal on standard output in columns and lines; false when standard
// output is no terminal or the terminal does not say.
bool TerminalSize(std::uint16_t& columns, std::uint16_t& lines);
