// The one way the program ends on a fatal failure: the message, then status 1.
#include "fatal.h"

#include <cstdio>

void ERROR(const char* str) {
    std::printf("%s", str);
    throw ProgramEnd{1};
}
