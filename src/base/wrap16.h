// 16-bit wrapping helpers: the program's int and unsigned are 16 bits wide.
#pragma once

#include <cstdint>

// Low 16 bits of a value, read as signed (a product or sum that is meant to wrap).
constexpr std::int16_t wrap16(std::int32_t v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

// Low 16 bits of a value, read as unsigned.
constexpr std::uint16_t as_unsigned16(std::int32_t v) {
    return static_cast<std::uint16_t>(v);
}

// 16-bit unsigned sum, as used for canvas addressing.
constexpr std::uint16_t add_unsigned16(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::uint16_t>(a + b);
}
