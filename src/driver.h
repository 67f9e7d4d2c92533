// The driver's shared state and the two routines every part of the program uses.
#pragma once

#include <cstdint>
#include <cstdio>

extern std::FILE* GIFfh;
extern std::int16_t gx;  // output width in characters
extern std::int16_t gy;  // output height in lines
extern std::uint32_t ImageNumber;

// Prints the message and ends the process with status 1.
[[noreturn]] void ERROR(const char* str);

// Turns a 16-bit field read least significant byte first into host order.
void FlipWord(std::uint16_t* word);

// Integer value of a size word: blanks and tabs, a sign, digits; saturates to 16 bits.
std::int16_t SizeValue(const char* word);
