// The one way the program ends on a fatal failure: the message, then status 1.
#include "fatal.h"

#include <cstdio>

void ERROR(const char* str) {
    std::printf("%s", str);
    std::string reason;
    for (const char* c = str; *c != '\0'; ++c) {
        if (*c != '\n') reason += *c;
    }
    throw ProgramEnd{1, reason};
}
