// The Exif orientation read from hand-built segments, in both byte orders and malformed.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "formats/exif.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds Exif segments in memory and checks the orientation ExifOrientation reads from them.
// Segment lays out the header and directory through Put16 and Put32, in either byte order, and
// Orientation hands the bytes to the reader. The malformed cases are odd arguments to Segment, or
// its output altered by Cut or WithByte, and each must give 1.
void Put16(Bytes& b, bool big, unsigned v) {
    if (big) b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
    else b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
}

// The high half goes first in big-endian order and last in little-endian: 8 becomes 0 0 0 8 or 8 0
// 0 0.
void Put32(Bytes& b, bool big, std::uint32_t v) {
    Put16(b, big, big ? v >> 16 : v & 0xffff);
    Put16(b, big, big ? v & 0xffff : v >> 16);
}

// One directory entry, 12 bytes once written: tag, type, count, and a four-byte value field of
// which value fills the first two.
struct Entry {
    unsigned tag, type;
    std::uint32_t count;
    unsigned value;
};

// "Exif\0\0", a TIFF header that puts its first directory at directoryAt, and the entries:
// there, or (with place false) right after the header, wherever the header points.
Bytes Segment(bool big, const std::vector<Entry>& entries, std::uint32_t directoryAt = 8, bool place = true) {
    Bytes b = {'E', 'x', 'i', 'f', 0, 0};
    b.insert(b.end(), big ? std::initializer_list<std::uint8_t>{'M', 'M'} : std::initializer_list<std::uint8_t>{'I', 'I'});
    Put16(b, big, 42);
    // The offset counts from the byte order mark, six bytes into the segment, hence the 6 in the
    // padding below. 8 is right after the header and needs no padding; 20 leaves twelve zero bytes
    // between.
    Put32(b, big, directoryAt);
    while (place && b.size() < 6 + std::size_t{directoryAt}) b.push_back(0);
    Put16(b, big, static_cast<unsigned>(entries.size()));
    for (const Entry& e : entries) {
        Put16(b, big, e.tag);
        Put16(b, big, e.type);
        Put32(b, big, e.count);
        Put16(b, big, e.value);
        Put16(b, big, 0);
    }
    // An offset of 0 to the next directory: this one is the last.
    Put32(b, big, 0);
    return b;
}

int Orientation(const Bytes& b) { return ExifOrientation(b.data(), b.size()); }

TEST(ExifOrientation, ReadsEveryOrientationInBothByteOrders) {
    for (bool big : {false, true}) {
        for (unsigned value = 1; value <= 8; ++value) {
            EXPECT_EQ(Orientation(Segment(big, {{0x0112, 3, 1, value}})), static_cast<int>(value))
                << (big ? "MM " : "II ") << value;
        }
    }
}

TEST(ExifOrientation, FindsTheTagAmongOthersAndAfterAGap) {
    EXPECT_EQ(Orientation(Segment(true, {{0x010f, 2, 4, 0}, {0x0110, 2, 4, 0}, {0x0112, 3, 1, 6}}, 20)), 6);
    EXPECT_EQ(Orientation(Segment(false, {{0x011a, 5, 1, 0}, {0x0112, 3, 1, 8}})), 8);
}

struct Malformed {
    const char* what;
    Bytes segment;
};

// gtest names the case by what is wrong with it where a check of it fails.
void PrintTo(const Malformed& m, std::ostream* os) { *os << m.what << " (" << m.segment.size() << " bytes)"; }

class ExifMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(ExifMalformed, MeansOrientationOne) { EXPECT_EQ(Orientation(GetParam().segment), 1) << GetParam().what; }

// The bytes come by value here and in WithByte, so Good stays whole for the other cases.
Bytes Cut(Bytes b, std::size_t keep) {
    b.resize(keep);
    return b;
}

Bytes WithByte(Bytes b, std::size_t at, std::uint8_t value) {
    b[at] = value;
    return b;
}

// 32 bytes: the mark at 6, the magic number at 8, the directory's offset at 10, the entry count at
// 14, the entry at 16 and the closing offset at 28. The cases below cut and alter it by these
// positions.
const Bytes Good = Segment(false, {{0x0112, 3, 1, 6}});

// The cut entry keeps 9 of its 12 bytes, so the value's low byte, 6, is still there to be misread.
// Offset 0xfffffffe plus the 6 bytes before the header would wrap to 4 in 32 bits. Both far
// offsets pass place as false, since padding up to them would fill the gap.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExifMalformed,
    testing::Values(Malformed{"no tag", Segment(false, {{0x0110, 2, 4, 0}})},
                    Malformed{"value 0", Segment(false, {{0x0112, 3, 1, 0}})},
                    Malformed{"value 9", Segment(true, {{0x0112, 3, 1, 9}})},
                    Malformed{"a LONG, not a SHORT", Segment(false, {{0x0112, 4, 1, 6}})},
                    Malformed{"two values", Segment(true, {{0x0112, 3, 2, 6}})},
                    Malformed{"directory past the end", Segment(false, {{0x0112, 3, 1, 6}}, 4000, false)},
                    Malformed{"directory offset near 2^32", Segment(true, {{0x0112, 3, 1, 6}}, 0xfffffffe, false)},
                    Malformed{"entry cut short", Cut(Good, 6 + 8 + 2 + 9)},
                    Malformed{"more entries than the data holds",
                              WithByte(Segment(false, {{0x0110, 2, 4, 0}}), 6 + 8, 3)},
                    Malformed{"bad byte order", WithByte(Good, 6, 'X')},
                    Malformed{"mixed byte order marks", WithByte(Good, 7, 'M')},
                    Malformed{"bad magic number", WithByte(Good, 8, 43)},
                    Malformed{"no Exif header", WithByte(Good, 0, 'e')},
                    Malformed{"header only", Cut(Good, 6)},
                    Malformed{"empty", Bytes{}}),
    [](const testing::TestParamInfo<Malformed>& info) {
        std::string name = info.param.what;
        // gtest takes only letters, digits and underscores in a case's name, so "value 0" becomes
        // value_0; the descriptions must still differ after this.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
