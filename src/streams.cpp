// The standard streams of the process: safe descriptors at start-up, a failed output at the end.
#include "streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool OpenMissingStandardDescriptors() {
    const int modes[] = {O_RDONLY, O_RDONLY, O_WRONLY};
    bool inputClosed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == STDIN_FILENO) inputClosed = true;
        // The lowest free descriptor is this one, since those below it are open by now.
        const int opened = open("/dev/null", modes[fd]);
        if (opened != -1 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    return inputClosed;
}

namespace {

// A write error at any point ends the process with status 1 and the system's reason.
void CheckOutput() {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && std::ferror(stdout) == 0) return;
    int reason = errno;
    if (flushed) {
        // The reason lost: an earlier write failed and nothing was left to write now. A
        // write of nothing still names a descriptor that cannot be written.
        reason = write(STDOUT_FILENO, "", 0) == -1 ? errno : EIO;
    }
    if (reason == 0) reason = EIO;
    std::fprintf(stderr, "quibra: write error: %s\n", std::strerror(reason));
    std::fflush(stderr);
    _exit(1);
}

}  // namespace

void CheckOutputAtExit() { std::atexit(CheckOutput); }
