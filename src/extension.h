// Extension blocks under --gif89a: skipped, a Graphic Control Extension's fields kept.
#pragma once

#include <cstdio>

inline constexpr int GraphicControlLabel = 0xF9;

// Reads an extension block after its introducer: the label, then sub-blocks up to a
// zero-length one. A Graphic Control Extension sets NextControl. False when the stream ends
// inside the block, which then ends the stream as the end of the file does.
bool SkipExtension(std::FILE* fh);
