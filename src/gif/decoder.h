// The image decoder's entry points and the state its parts share.
#pragma once

#include <cstdint>
#include <cstdio>

#include "gif.h"

// Code reader (codereader.cpp).
extern std::uint8_t CompData[SubBlockSize];
extern std::int16_t CompDataCount;
extern std::int16_t CompDataPointer;
extern std::uint8_t ByteBuf;
extern std::uint8_t ReadMask;
extern std::int16_t ReadError;
extern std::int16_t DataEnded;  // 1 once a zero-length sub-block cut the data short
extern std::uint8_t CodeSize;
extern std::int16_t EOFCode;

// Resets the reader's place before the first code of an image.
void ResetCodeReader();

// The next CodeSize-bit code, or EOFCode after a failed read (with ReadError set)
// or once the data has ended early.
std::int16_t ReadCode(std::FILE* fh);

// Image block decoder (image.cpp).
extern std::uint16_t Prefix[TableSize];
extern std::uint8_t Suffix[TableSize];
extern std::uint8_t OutCode[OutStackSize];

// Decodes one image block onto the canvas: 0 reads on, 1 stops the block loop.
std::uint16_t DoImage(std::FILE* fh);
