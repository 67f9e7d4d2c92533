// GIF record layouts, the decoder's bounds, and the 16-bit sums of an image's place.
#pragma once

#include <bit>
#include <cstdint>

// One colour table entry, in the file's byte order.
struct RGB {
    std::uint8_t rgb_Red;
    std::uint8_t rgb_Green;
    std::uint8_t rgb_Blue;
};
static_assert(sizeof(RGB) == 3, "a colour entry is read straight from the file");

// Logical screen descriptor: 7 bytes after the signature.
struct GIFdescriptor {
    std::uint16_t gd_Width;
    std::uint16_t gd_Height;
    std::uint8_t gd_ColInfo;
    std::uint8_t gd_BackGround;
    std::uint8_t gd_PixelAspect;
};

// Image descriptor: 9 bytes after the image separator.
struct ImageDesc {
    std::uint16_t id_Left;
    std::uint16_t id_Top;
    std::uint16_t id_Width;
    std::uint16_t id_Height;
    std::uint8_t id_Info;
};

inline constexpr int ScreenDescriptorBytes = 7;
inline constexpr int ImageDescriptorBytes = 9;

inline constexpr std::uint8_t ColourTableFlag = 0x80;  // in gd_ColInfo and id_Info
inline constexpr std::uint8_t InterlaceFlag = 0x40;    // in id_Info
inline constexpr std::uint8_t ColourSizeBits = 0x07;   // size exponent of a colour table
inline constexpr int MaxColours = 256;

// Entries of a colour table whose size bits are info & 7.
constexpr std::int16_t ColourCount(std::uint8_t info) {
    return static_cast<std::int16_t>(1 << ((info & ColourSizeBits) + 1));
}

// Decoder bounds.
inline constexpr int MaxCodeBits = 12;
inline constexpr int TableSize = 1 << MaxCodeBits;  // codes 0 to 4095
inline constexpr int ClassicLongestString = 1026;   // pixels of the longest string the classic program places
inline constexpr int MaxMinCodeSize = 11;           // keeps the first free code inside the table
inline constexpr int SubBlockSize = 256;
inline constexpr int MaxRowCells = 65536;           // the widest image row, and the widest canvas row

// Turns a 16-bit field read least significant byte first into host order.
inline void FlipWord(std::uint16_t* word) {
    if constexpr (std::endian::native == std::endian::big) {
        *word = static_cast<std::uint16_t>((*word >> 8) | (*word << 8));
    }
}

// The decoder's 16-bit unsigned values: the low 16 bits of a value, and a sum that wraps.
constexpr std::uint16_t Unsigned16(std::int32_t v) { return static_cast<std::uint16_t>(v); }
constexpr std::uint16_t Sum16(std::uint16_t a, std::uint16_t b) { return static_cast<std::uint16_t>(a + b); }
