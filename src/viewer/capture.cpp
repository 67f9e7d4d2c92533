// Screen capture: appends the drawn picture to the file "quibras".
#include "capture.h"

#include <cerrno>
#include <cstring>

#include <sys/file.h>

namespace {

// Captures one after the other: "quibras" is held for this capture alone, so that two runs
// capturing at once append whole captures. A capture without a lock: a file system without
// locks cannot give one, and the capture goes on.
void Lock(std::FILE* file) {
    while (flock(fileno(file), LOCK_EX) != 0 && errno == EINTR) {
    }
}

}  // namespace

bool Capture::Put(const void* bytes, std::size_t count) { return std::fwrite(bytes, 1, count, CAPT) == count; }

CaptureFault Capture::CaptureOpen(const char* name) {
    CAPT = std::fopen("quibras", "a");
    if (CAPT == nullptr) return CaptureFault::Open;
    // Unbuffered, so that a byte the file refuses is caught at that byte.
    std::setvbuf(CAPT, nullptr, _IONBF, 0);
    Lock(CAPT);
    if (!CaptureByte('\n') || !Put(name, std::strlen(name))) return CaptureFault::Write;
    return CaptureFault::None;
}

void Capture::CaptureClose() {
    std::fclose(CAPT);  // the lock goes with the file
    CAPT = nullptr;
}
