// The exit hook of the tests, set before any test runs.
#include "program_exit.h"

#include "driver.h"

void ThrowProgramExit(int status) { throw ProgramExit{status}; }

namespace {
const bool Installed = (ExitHook = ThrowProgramExit, true);
}
