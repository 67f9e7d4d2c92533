// In tests the program's fatal exit throws instead, so one test process can see many of them.
#pragma once

// Thrown where the program would end with the given status after an ERROR message.
struct ProgramExit {
    int status;
};

[[noreturn]] void ThrowProgramExit(int status);
