// libFuzzer harness: one input is a command line, a command script and a GIF file, run
// through the whole program. The leading bytes choose the rest of the run:
//   byte 0     option words: 0x01 --gif89a, 0x02 --fit, 0x04 --keys, 0x08 --blocks,
//              0x10 --modern, 0x20 a --colour word, 0x40 size words, 0x80 an odd command line
//   byte 1     bits 0-1 which --colour word, bits 2-4 which odd command line, 0x20 COLORTERM
//              says truecolor, 0x40 the locale is UTF-8, 0x80 "--" before the file name
//   byte 2     how the width (low four bits) and the height (high four) are written
//   bytes 3-6  width and height, 16-bit little-endian, signed
//   byte 7     script length (low six bits), then that many script bytes, each a command
//   the rest   the GIF file
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"

namespace {

constexpr std::size_t HeaderBytes = 8;

// Every viewer command, the keys of the terminal viewer, and a few bytes that are none.
constexpr const char* Keys[] = {
    "v", "i", "f", "F", "z", "Z", "l", "r", "u", "d", "1", "2", "3", "4", "c", "h",
    "q", "+", "-", "\n", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b", "\x1b[", "\x1b[Z", "x",
};
constexpr std::size_t KeyCount = sizeof Keys / sizeof Keys[0];

// A script byte below 0xF0 is one of Keys; the others stand for themselves less 0xF0 (control
// bytes, a zero byte among them).
std::string Script(const std::uint8_t* bytes, std::size_t count) {
    std::string script;
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] < 0xF0) {
            script += Keys[bytes[i] % KeyCount];
        } else {
            script += static_cast<char>(bytes[i] - 0xF0);
        }
    }
    return script;
}

// A size word: value written as the form asks. Forms 5 to 7 are never numeric (a line feed
// before the digits, an empty word, a word of letters).
std::string SizeWord(std::int16_t value, unsigned form) {
    char word[32];
    switch (form & 7) {
        case 1: std::snprintf(word, sizeof word, " \t %d", value); break;
        case 2: std::snprintf(word, sizeof word, "%+07d", value); break;
        case 3: std::snprintf(word, sizeof word, "%dx9", value); break;
        case 4: std::snprintf(word, sizeof word, "%d000000", value); break;  // saturates
        case 5: std::snprintf(word, sizeof word, "\n%d", value); break;
        case 6: word[0] = '\0'; break;
        case 7: std::snprintf(word, sizeof word, "wide"); break;
        default: std::snprintf(word, sizeof word, "%d", value); break;
    }
    return word;
}

constexpr std::int64_t MostCells = 1 << 15;  // 32767 by 1, 181 by 181, or 1 by 32767

}  // namespace

// A canvas above this is refused with the program's own "Not enough memory", well below the
// fuzzer's memory limits (see run.sh); a classic canvas of 65535 by 4095 still fits.
constexpr std::uint64_t MostCanvasBytes = std::uint64_t{256} << 20;

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    program_run::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < HeaderBytes) return 0;
    const std::uint8_t options = data[0];
    const std::uint8_t details = data[1];
    const std::uint8_t forms = data[2];
    auto width = static_cast<std::int16_t>(data[3] | data[4] << 8);
    auto height = static_cast<std::int16_t>(data[5] | data[6] << 8);
    const std::size_t scriptBytes = std::min<std::size_t>(data[7] & 63, size - HeaderBytes);
    const std::uint8_t* gif = data + HeaderBytes + scriptBytes;
    const std::size_t gifSize = size - HeaderBytes - scriptBytes;

    // The command line.
    std::vector<std::string> words = {"quibra"};
    if ((options & 0x01) != 0) words.emplace_back("--gif89a");
    if ((options & 0x02) != 0) words.emplace_back("--fit");
    if ((options & 0x04) != 0) words.emplace_back("--keys");
    if ((options & 0x08) != 0) words.emplace_back("--blocks");
    if ((options & 0x10) != 0) words.emplace_back("--modern");
    if ((options & 0x20) != 0) {
        constexpr const char* Colour[] = {"--colour", "--colour=256", "--colour=24bit", "--colour=16"};
        words.emplace_back(Colour[details & 3]);
    }
    const unsigned odd = (options & 0x80) != 0 ? 1 + ((details >> 2) & 7) : 0;
    switch (odd) {
        case 1: words.emplace_back("--help"); break;
        case 2: words.emplace_back("--version"); break;
        case 3: words.emplace_back("--gif87a"); break;  // no such option
        case 4: words.emplace_back("-v"); break;        // not an option: taken as the file name
        default: break;
    }
    const char* name = "input.gif";
    std::int16_t across16 = 79, down16 = 24;  // the output size, as the program takes it
    if (odd == 5) name = "--input.gif";  // a file name that needs the "--" before it
    if ((details & 0x80) != 0 || odd == 5) words.emplace_back("--");
    if (odd != 6) words.emplace_back(name);  // 6: no file name at all
    if ((options & 0x40) != 0) {
        std::string across = SizeWord(width, forms & 15);
        std::string down = SizeWord(height, forms >> 4);
        // A drawing of more cells than MostCells is made smaller, so that a run stays fast.
        across16 = SizeValue(across.c_str());
        if (program_run::Cells(across16, SizeValue(down.c_str())) > MostCells) {
            down = SizeWord(static_cast<std::int16_t>(MostCells / across16), 0);
        }
        down16 = SizeValue(down.c_str());
        words.push_back(across);
        if (odd != 7) words.push_back(down);  // 7: the width alone
        if (odd == 8) words.emplace_back("24");  // 8: a word after the height
    }

    // The environment that --colour and --blocks look at.
    if ((details & 0x20) != 0) {
        setenv("COLORTERM", "truecolor", 1);
    } else {
        unsetenv("COLORTERM");
    }
    if ((details & 0x40) != 0) {
        setenv("LC_ALL", "C.UTF-8", 1);
    } else {
        unsetenv("LC_ALL");
    }

    program_run::WriteFile(name, gif, gifSize);
    std::string script = Script(data + HeaderBytes, scriptBytes);
    program_run::CutScript(script, program_run::Cells(across16, down16), program_run::LargestPicture(gif, gifSize),
                           (options & 0x12) != 0);
    program_run::Run(std::move(words), std::move(script), RunLimits{MostCanvasBytes});
    std::remove(name);
    return 0;
}
