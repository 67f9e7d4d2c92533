// The one way the program ends on a fatal failure, from wherever it is found.
#pragma once

// Thrown by ERROR once its message is printed; the program's entry catches it and ends with the
// status (the process then writes out buffered output and closes open streams, as at any end).
struct ProgramEnd {
    int status;
};

// Prints the message on standard output and ends the program with status 1.
[[noreturn]] void ERROR(const char* str);
