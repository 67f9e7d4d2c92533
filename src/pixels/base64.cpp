// Bytes as base64: three bytes become four characters of the standard alphabet.
#include "base64.h"

namespace {
// Appends the encoding of a byte range to a string, which grows once to its final length and is
// then filled in place.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

void AppendBase64(const std::uint8_t* bytes, std::size_t size, std::string& out) {
    const std::size_t start = out.size();
    // Counts whole groups of four, padding included: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.resize(start + (size + 2) / 3 * 4);
    char* to = out.data() + start;
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                static_cast<std::uint32_t>(bytes[i + 1]) << 8 | bytes[i + 2];
        *to++ = kAlphabet[v >> 18];
        *to++ = kAlphabet[(v >> 12) & 63];
        *to++ = kAlphabet[(v >> 6) & 63];
        *to++ = kAlphabet[v & 63];
    }
    // One or two bytes remain: one gives two characters and "==", two give three characters and a
    // single "=".
    if (i < size) {
        const bool two = i + 1 < size;
        const std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                (two ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0u);
        *to++ = kAlphabet[v >> 18];
        *to++ = kAlphabet[(v >> 12) & 63];
        *to++ = two ? kAlphabet[(v >> 6) & 63] : '=';
        *to++ = '=';
    }
}
