// In tests the program's end throws instead, so one test process can see many of them.
#pragma once

// Thrown where the program would end with the given status (after an ERROR message).
struct ProgramExit {
    int status;
};

// The exit hook of the tests; a test program that links program_exit.cpp has it set from
// the start.
[[noreturn]] void ThrowProgramExit(int status);
