// The viewer's messages on standard output.
#include "screen.h"

#include <cstdio>

void Say(const char* message) {
    std::printf("%s", message);
}
