// The plain, obviously-correct image decoder that the program's fast one is checked against:
// codes gathered bit by bit, every pixel placed one call at a time.
#pragma once

#include <cstdint>
#include <cstdio>

// Decodes one image block exactly like DoImage, sharing the program's tables, canvas and
// descriptors, but with a code reader and pixel placement of its own.
std::uint16_t ReferenceDoImage(std::FILE* fh);

// Decodes a whole stream in memory like DecodeGifBytes, with the reference decoder.
int ReferenceDecodeGifBytes(const std::uint8_t* data, std::size_t size);
