// Several files after the options: each shown in turn, n and p going from one to the next.
#pragma once

#include <cstdint>

#include "driver.h"
#include "options.h"

// The output size of every file's view, chosen once.
struct OutputPlace {
    std::int16_t gx;
    std::int16_t gy;
    bool sizeFromTerminal;
};

// Shows the count files of names, the first that can be read first; the viewer's n and p go on
// to the next and the previous. A file that cannot be read (its messages printed as for one file
// alone) is skipped and named on the next one's status line. Answers the exit status: 1 when a
// file met could not be read, else 0.
int RunFiles(int count, char** names, const Options& options, const RunLimits& limits, const OutputPlace& output);
