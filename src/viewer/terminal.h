// What the viewer asks of the terminal it runs in.
#pragma once

#include <cstdint>

// The size of the terminal on standard output in columns and lines; false when standard
// output is no terminal or the terminal does not say.
bool TerminalSize(std::uint16_t& columns, std::uint16_t& lines);

// The output size that fills the terminal on standard output: one column and two lines less than
// it has (the line feed that starts the picture, and the prompt or status line after it), at
// least 1 by 1 and at most 32767 each; false as TerminalSize.
bool TerminalOutputSize(std::int16_t& width, std::int16_t& height);
