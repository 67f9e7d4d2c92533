// Decodes a whole GIF87a stream held in memory onto a fresh canvas, the way the driver does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Reads the screen descriptor and global table, allocates the canvas and decodes every
// image block up to the trailer or the first other block. Answers the number of images
// decoded, or -1 when the header is short. The decoder's report goes to standard output.
// Every module-level table starts afresh; the decoder's setup is kept as the caller chose it.
int DecodeGifBytes(const std::uint8_t* data, std::size_t size);

// Reads the screen descriptor and the global colour table (or the internal greys) from a
// stream in memory into gdesc and GlobalColourTable, as the driver does; answers where the
// blocks after them start, or 0 when the stream is too short for them.
std::size_t ReadScreen(const std::uint8_t* data, std::size_t size);

// The same with another image block decoder in place of DoImage.
int DecodeGifBytesWith(std::uint16_t (*decode)(std::FILE*), const std::uint8_t* data, std::size_t size);
