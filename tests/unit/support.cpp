// Helpers shared by the unit tests.
#include "support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>


// Builds byte input for the tests and captures what they print. Codes packed by PackCodes can be
// framed by SubBlocks and passed to ImageBlock as data, with operator+ joining the pieces for
// Stream.
ByteStream* Stream(const Bytes& bytes) {
    // Lists never move their elements as they grow, so pointers returned by earlier calls stay
    // valid.
    static std::list<Bytes> keep;
    static std::list<ByteStream> streams;
    keep.push_back(bytes);
    return &streams.emplace_back(keep.back().data(), keep.back().size());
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
        // Codes are not masked, so each must fit its width. (4,3), (1,3), (5,3) make 332 in nine
        // bits: bytes 0x4C, then 0x01 from the leftover bit.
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

// Needs chunk from 1 to 255: zero would never advance, and more would not fit the length byte. 300
// bytes at 255 become blocks of 255 and 45.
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
    Bytes out;
    out.reserve(10 + colours.size() + data.size());
    for (std::uint16_t field : {left, top, width, height}) {
        // Low byte first: 300 gives 0x2C, 0x01.
        out.push_back(static_cast<std::uint8_t>(field));
        out.push_back(static_cast<std::uint8_t>(field >> 8));
    }
    out.push_back(info);
    out.insert(out.end(), colours.begin(), colours.end());
    out.push_back(minCodeSize);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Taking the left side by value leaves the caller's bytes unchanged and makes x + x valid.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
