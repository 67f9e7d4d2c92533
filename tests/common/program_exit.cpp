// The exit hook of the test build of the driver.
#include "program_exit.h"

void ThrowProgramExit(int status) { throw ProgramExit{status}; }
