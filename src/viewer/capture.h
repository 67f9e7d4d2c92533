// The capture file "quibras": each capture appends the drawn picture, under the file's name.
#pragma once

#include <cstdint>
#include <cstdio>

#include "screen.h"

class Capture {
public:
    explicit Capture(ViewScreen& screen) : screen_(screen) {}
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    // A capture cut short by an error still gives its file and lock back.
    ~Capture() {
        if (CAPT != nullptr) std::fclose(CAPT);
    }

    // Says so, opens "quibras" for appending and writes a line feed and the name; "Open error"
    // or "Unable to write to quibras." (ERROR) when it cannot.
    void CaptureOpen(const char* name);
    // One byte of the picture; "Unable to write to quibras." (ERROR) when it cannot be written.
    void CaptureByte(std::uint8_t byte) { Put(&byte, 1); }
    void CaptureClose();

private:
    void Put(const void* bytes, std::size_t count);

    ViewScreen& screen_;
    std::FILE* CAPT = nullptr;  // open from CaptureOpen to CaptureClose
};
