// Helpers shared by the unit tests.
#include "support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>

#include "canvas.h"
#include "driver.h"
#include "gif/decoder.h"
#include "gif/raster.h"

std::FILE* Stream(const Bytes& bytes) {
    static std::list<Bytes> keep;
    if (bytes.empty()) {
        std::FILE* fh = std::tmpfile();
        return fh;
    }
    keep.push_back(bytes);
    return fmemopen(keep.back().data(), keep.back().size(), "rb");
}

void ResetState() {
    std::memset(&gdesc, 0, sizeof gdesc);
    std::memset(&idesc, 0, sizeof idesc);
    std::memset(GlobalColourTable, 0, sizeof GlobalColourTable);
    std::memset(LocalColourTable, 0, sizeof LocalColourTable);
    std::memset(Prefix, 0, sizeof Prefix);
    std::memset(Suffix, 0, sizeof Suffix);
    std::memset(OutCode, 0, sizeof OutCode);
    std::memset(CompData, 0, sizeof CompData);
    ResetCodeReader();
    ByteBuf = 0;
    CodeSize = 0;
    EOFCode = 0;
    Xpos = Ypos = interleave = 0;
    ImageNumber = 1;
    gx = 79;
    gy = 24;
    BitPlane = nullptr;
}

void NewCanvas(std::uint16_t width, std::uint16_t height) {
    gdesc.gd_Width = width;
    gdesc.gd_Height = height;
    AllocateCanvas();
}

std::string Printed(const std::function<void()>& fn) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

Bytes PackCodes(const std::vector<std::pair<int, int>>& codes) {
    Bytes out;
    unsigned long acc = 0;
    int bits = 0;
    for (auto [code, width] : codes) {
        acc |= static_cast<unsigned long>(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) out.push_back(static_cast<std::uint8_t>(acc & 0xFF));
    return out;
}

Bytes SubBlocks(const Bytes& data, std::size_t chunk, bool terminator) {
    Bytes out;
    for (std::size_t at = 0; at < data.size(); at += chunk) {
        const std::size_t n = std::min(chunk, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    }
    if (terminator) out.push_back(0);
    return out;
}

Bytes ImageBlock(std::uint16_t left, std::uint16_t top, std::uint16_t width, std::uint16_t height,
                 std::uint8_t info, const Bytes& colours, std::uint8_t minCodeSize, const Bytes& data) {
    Bytes out = {static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(left >> 8),
                 static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(top >> 8),
                 static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                 static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), info};
    out.insert(out.end(), colours.begin(), colours.end());
    out.push_back(minCodeSize);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
