// The program's run: the command line, the file's head, the block loop and the viewer.
#pragma once

#include <cstdint>

// What a run may take beyond the command line.
struct RunLimits {
    // When not 0, the most bytes the picture's memory may take (the canvas, or the screen and
    // what composing keeps beside it); a larger one is "Not enough memory". Harnesses that must
    // stay under a memory limit of their own set it.
    std::uint64_t pictureBytes = 0;
    // Standard input was a closed descriptor when the process started (it is opened on
    // /dev/null then, so that no file takes its number): the name - says so.
    bool inputClosed = false;
};

// Runs the program on its command line; answers the exit status.
int QuibraMain(int argc, char** argv, const RunLimits& limits = RunLimits{});

// Integer value of a size word: blanks and tabs, a sign, digits; saturates to 16 bits.
std::int16_t SizeValue(const char* word);
