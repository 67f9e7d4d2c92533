// Screen capture: appends the drawn picture to the file "quibras".
#include <cstdio>
#include <cstring>

#include "../driver.h"
#include "screen.h"
#include "viewer.h"

namespace {
std::FILE* CAPT;
std::uint8_t Cbuf;

void Put(const void* bytes, std::size_t count) {
    if (std::fwrite(bytes, 1, count, CAPT) != count) ERROR("Unable to write to quibras.\n");
}
}  // namespace

void CaptureOpen(const char* name) {
    Say("\nAppending copy of screen to file quibras\n");
    CAPT = std::fopen("quibras", "a");
    if (CAPT == nullptr) ERROR("Open error\n");
    // Unbuffered, so that a byte the file refuses is caught at that byte.
    std::setvbuf(CAPT, nullptr, _IONBF, 0);
    Cbuf = '\n';
    Put(&Cbuf, 1);
    Put(name, std::strlen(name));
}

void CaptureByte(std::uint8_t byte) {
    Cbuf = byte;
    Put(&Cbuf, 1);
}

void CaptureClose() {
    std::fclose(CAPT);
    CAPT = nullptr;
}
