// The capture file "quibras": each capture appends the drawn picture, under the file's name.
#pragma once

#include <cstdint>
#include <cstdio>

// What went wrong with the capture file.
enum class CaptureFault : std::uint8_t {
    None,
    Open,   // it cannot be opened
    Write,  // it refused a byte
};

class Capture {
public:
    Capture() = default;
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    // A capture cut short by an error still gives its file and lock back.
    ~Capture() {
        if (CAPT != nullptr) std::fclose(CAPT);
    }

    // Opens "quibras" for appending and writes a line feed and the name; answers what failed.
    CaptureFault CaptureOpen(const char* name);
    // One byte of the picture; false when the file refuses it.
    bool CaptureByte(std::uint8_t byte) { return Put(&byte, 1); }
    void CaptureClose();

private:
    bool Put(const void* bytes, std::size_t count);

    std::FILE* CAPT = nullptr;  // open from CaptureOpen to CaptureClose
};
