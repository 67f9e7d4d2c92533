// The one way the program ends on a fatal failure, from wherever it is found.
#pragma once

#include <string>

// Thrown by ERROR once its message is printed; the program's entry catches it and ends with the
// status (the process then writes out buffered output and closes open streams, as at any end).
// Among several files, the driver catches it instead and goes on to the next file, naming the
// reason on the viewer's status line.
struct ProgramEnd {
    int status;
    std::string reason;  // the message in one line, without its line feeds (empty: none given)
};

// Prints the message on standard output and ends the program with status 1.
[[noreturn]] void ERROR(const char* str);
