// The driver's shared state and the routines every part of the program uses.
#pragma once

#include <cstdint>
#include <cstdio>

extern std::FILE* GIFfh;
extern std::int16_t gx;  // output width in characters
extern std::int16_t gy;  // output height in lines
extern std::uint32_t ImageNumber;

// The command line's usage, printed when the file name is missing and on the help screens.
inline constexpr char UsageLine[] = "quibra(1.9) use: quibra name.gif <output width> <output height>\n";

// Runs the program on its command line; answers the exit status.
int QuibraMain(int argc, char** argv);

// Where the program ends: null ends the process (writing out buffered output and closing
// open streams). A program that runs quibra in-process sets its own routine, which must not
// return (it may throw or jump back to the caller).
extern void (*ExitHook)(int status);

// Ends the program with the given status, through ExitHook when one is set.
[[noreturn]] void EndProgram(int status);

// Prints the message and ends the program with status 1.
[[noreturn]] void ERROR(const char* str);

// Turns a 16-bit field read least significant byte first into host order.
void FlipWord(std::uint16_t* word);

// Integer value of a size word: blanks and tabs, a sign, digits; saturates to 16 bits.
std::int16_t SizeValue(const char* word);
