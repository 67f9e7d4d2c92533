// The output size that fills the terminal.
#pragma once

#include <cstdint>

// The output size that fills a terminal of columns by lines: one column and two lines less than
// it has (the line feed that starts the picture, and the prompt or status line after it), at
// least 1 by 1 and at most 32767 each; false when the size is not known (0).
bool OutputSizeFor(std::uint16_t columns, std::uint16_t lines, std::int16_t& width, std::int16_t& height);

// The same for the terminal on standard output as it is now (after a change of size); false when
// standard output is no terminal or the terminal does not say.
bool TerminalOutputSize(std::int16_t& width, std::int16_t& height);
