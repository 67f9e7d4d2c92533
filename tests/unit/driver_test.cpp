// Unit tests of the driver's helpers.
#include <gtest/gtest.h>

#include "driver.h"

namespace {

TEST(SizeValue, ParsesLikeTheCommandLineRule) {
    struct Case {
        const char* word;
        int value;
    };
    const Case cases[] = {
        {"79", 79},       {" 12x", 12},        {"-5", -5},         {"+7", 7},        {"\t 3", 3},
        {"x12", 0},       {"", 0},             {"-", 0},           {"0", 0},         {"\n12", 0},
        {"\r12", 0},      {"32767", 32767},    {"32768", 32767},   {"99999999999", 32767},
        {"-32768", -32768}, {"-40000", -32768}, {"65536", 32767},  {"1 2", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(SizeValue(c.word), c.value) << '"' << c.word << '"';
}

TEST(FlipWord, LeavesALittleEndianFieldAsItIs) {
    std::uint16_t word = 0x1234;
    FlipWord(&word);
    EXPECT_EQ(word, 0x1234);
}

}  // namespace
