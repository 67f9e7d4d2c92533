// Several files after the options: each shown in turn, n and p going from one to the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver.h"
#include "options.h"
#include "terminal/abilities.h"

// The output size of every file's view, chosen once.
struct OutputPlace {
    std::int16_t gx;
    std::int16_t gy;
    bool sizeFromTerminal;
};

// Shows the count files of names, the first that can be read first; the viewer's n and p go on
// to the next and the previous. A file that cannot be read (its messages printed as for one file
// alone) is skipped and named on the next one's status line, after the note given (or on the
// first). Answers the exit status: 1 when a file met could not be read, else 0.
// The terminal is asked its questions once standard input is where keys come from (after a
// picture read from it), and every file's view has the same output size and plan.
int RunFiles(int count, char** names, const Options& options, const RunLimits& limits, const OutputPlace& output,
             TerminalAbilities& terminal, const std::string& note = {});

// The count names with each directory among them standing for its picture files, in the order
// of their names (standard input's "-" is no directory). A directory in which no picture can be
// had stays as its name, for the reading of it to say why. note says how many entries each
// directory passed over ("photos: 2 entries that are no pictures passed over"), or is empty.
std::vector<std::string> WithFolders(int count, char** names, std::string& note);
