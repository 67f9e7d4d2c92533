// The process's entry: safe standard streams around the program's run.
#include "driver.h"
#include "streams.h"

int main(int argc, char** argv) {
    RunLimits limits;
    limits.inputClosed = OpenMissingStandardDescriptors();
    CheckOutputAtExit();
    return QuibraMain(argc, argv, limits);
}
