// The plain, obviously-correct image decoder that the program's fast one is checked against:
// codes gathered bit by bit, every pixel placed one call at a time.
#pragma once

#include <cstdint>
#include <cstdio>

#include "harness.h"

// Decodes one image block as the program's decoder does, with its report, sharing the
// decoder's tables, descriptor and colours and the canvas, but with a code reader and pixel
// placement of its own (on the canvas always). Answers the block loop's stop flag.
std::uint16_t ReferenceDoImage(Harness& h, ByteStream* fh, RowSink* rows = nullptr);

// Decodes a whole stream in memory like DecodeGifBytes, with the reference decoder.
int ReferenceDecodeGifBytes(Harness& h, const std::uint8_t* data, std::size_t size);
