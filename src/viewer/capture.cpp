// Screen capture: appends the drawn picture to the file "quibras".
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/file.h>

#include "../driver.h"
#include "colour.h"
#include "screen.h"
#include "viewer.h"

namespace {
std::FILE* CAPT;
std::uint8_t Cbuf;

// Captures one after the other: "quibras" is held for this capture alone, so that two runs
// capturing at once append whole captures. A capture without a lock: a file system without
// locks cannot give one, and the capture goes on.
void Lock(std::FILE* file) {
    while (flock(fileno(file), LOCK_EX) != 0 && errno == EINTR) {
    }
}

void Put(const void* bytes, std::size_t count) {
    if (std::fwrite(bytes, 1, count, CAPT) == count) return;
    EndColour();  // colour reset before a fatal message: a coloured line may stand unfinished
    ERROR("Unable to write to quibras.\n");
}
}  // namespace

void CaptureOpen(const char* name) {
    Say("\nAppending copy of screen to file quibras\n");
    CAPT = std::fopen("quibras", "a");
    if (CAPT == nullptr) ERROR("Open error\n");
    // Unbuffered, so that a byte the file refuses is caught at that byte.
    std::setvbuf(CAPT, nullptr, _IONBF, 0);
    Lock(CAPT);
    Cbuf = '\n';
    Put(&Cbuf, 1);
    Put(name, std::strlen(name));
}

void CaptureByte(std::uint8_t byte) {
    Cbuf = byte;
    Put(&Cbuf, 1);
}

void CaptureClose() {
    std::fclose(CAPT);  // the lock goes with the file
    CAPT = nullptr;
}
