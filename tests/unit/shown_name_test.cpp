// Unit tests of the names shown: printable names as they are, the others quoted for the shell.
#include <gtest/gtest.h>

#include <string>

#include "shown_name.h"

namespace {

// names shown quoted: the expected forms worked by hand from the shell's quoting rule.
TEST(ShownName, PrintableNamesStayAndTheOthersAreQuotedForTheShell) {
    struct Case {
        std::string name;
        const char* shown;
    };
    const Case cases[] = {
        // printable: as they are, spaces, quotes, backslashes and letters of any script included
        {"mandelbrot.gif", "mandelbrot.gif"},
        {"my holiday (2).png", "my holiday (2).png"},
        {"it's.gif", "it's.gif"},
        {"a\\b $x \"q\".jpg", "a\\b $x \"q\".jpg"},
        {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80.gif",
         "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80.gif"},
        {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},  // U+00A0, the first code point past the C1 controls
        {"", ""},
        // control characters: named escapes, octal for the others
        {"a\x1b" "b", "'a'$'\\033''b'"},
        {"\x1b]0;owned\a.gif", "''$'\\033'']0;owned'$'\\a''.gif'"},
        {"\x1b[2J\x1b[31m", "''$'\\033''[2J'$'\\033''[31m'"},
        {"one\ntwo", "'one'$'\\n''two'"},
        {"\b\t\n\v\f\r", "''$'\\b\\t\\n\\v\\f\\r'"},
        {"x\x01\x1f\x7f", "'x'$'\\001\\037\\177'"},
        {"end\x1b", "'end'$'\\033'"},
        // a quote, and a backslash, in a name that is quoted
        {"it's\n", "'it'\\''s'$'\\n'"},
        {"\x1b'x", "''$'\\033'\\''x'"},
        {"a\\b\n", "'a\\b'$'\\n'"},
        // C1 controls, U+0080 to U+009F (CSI, U+009B, among them)
        {"\xc2\x9b" "31m", "''$'\\302\\233''31m'"},
        {"\xc2\x80", "''$'\\302\\200'"},
        // bytes that are not UTF-8: each one in octal, the letters around them kept
        {"\xff.gif", "''$'\\377''.gif'"},
        {"caf\xe9.gif", "'caf'$'\\351''.gif'"},
        {"\xc0\xaf", "''$'\\300\\257'"},          // an overlong "/"
        {"\xe0\x80\xaf", "''$'\\340\\200\\257'"},  // overlong in three bytes
        {"\xed\xa0\x80", "''$'\\355\\240\\200'"},  // a surrogate
        {"\xf4\x90\x80\x80", "''$'\\364\\220\\200\\200'"},  // past U+10FFFF
        {"\xe2\x82", "''$'\\342\\202'"},          // cut short at the end
        {"\xe2\x82x", "''$'\\342\\202''x'"},      // cut short by a letter
        {"\x80\xc3\xa9", "''$'\\200''\xc3\xa9'"},  // a stray continuation byte, then a letter
    };
    for (const Case& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.shown;
}

}  // namespace
