// Loaded before the C library, makes the system look like a file system without locks.
#include <cerrno>

extern "C" int flock(int, int) {
    errno = ENOLCK;
    return -1;
}
