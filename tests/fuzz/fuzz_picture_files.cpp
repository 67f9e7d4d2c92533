// libFuzzer harness: one input is a command line, a command script and a picture file (PNG or
// JPEG above all), run through the whole program under --formats: the file sniffed, decoded,
// held as a picture of colours and drawn by the viewer. The leading bytes choose the run:
//   byte 0     0x01 --fit, 0x02 --colour=24bit, 0x04 --colour=256, 0x08 --blocks, 0x10 --keys,
//              0x20 size words, 0x40 several files (the picture, a missing file, the picture
//              again), 0x80 --gif89a
//   byte 1     the width (low seven bits, at least 1), 0x80 the locale is UTF-8
//   byte 2     the height (low six bits, at least 1), 0x40 COLORTERM says truecolor
//   byte 3     script length (low five bits), then that many script bytes, each a command;
//              0x20 the PNG's chunk checksums are made right, so that mutations reach past them
//   the rest   the picture file
// Every run must end as the program ends: status 0, or 1 after a message.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "png_checksums.h"
#include "program_run.h"

namespace {

constexpr std::size_t HeaderBytes = 4;

// Every viewer command, the keys of the terminal viewer and of several files, and a few bytes
// that are none.
constexpr const char* Keys[] = {
    "v", "i", "f", "F", "z", "Z", "l", "r", "u", "d", "1", "2", "3", "4", "c", "h", "q", "+", "-", "\n",
    "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "n", "p", "\x1b[5~", "\x1b[6~", "\x1b[5;2~", "\x1b", "x",
};
constexpr std::size_t KeyCount = sizeof Keys / sizeof Keys[0];

void SetEnvironment(const char* name, bool on, const char* value) {
    if (on) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

}  // namespace

// A picture above this is refused with the decoder's own reason: 1024 by 1024 pixels, so that a
// focus pass over the whole picture stays a few milliseconds.
constexpr std::uint64_t MostPictureBytes = std::uint64_t{4} << 20;

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    program_run::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < HeaderBytes) return 0;
    const std::uint8_t options = data[0];
    const std::size_t scriptBytes = std::min<std::size_t>(data[3] & 31, size - HeaderBytes);
    const std::uint8_t* picture = data + HeaderBytes + scriptBytes;
    const std::size_t pictureSize = size - HeaderBytes - scriptBytes;

    std::vector<std::string> words = {"quibra", "--formats"};
    if ((options & 0x01) != 0) words.emplace_back("--fit");
    if ((options & 0x02) != 0) {
        words.emplace_back("--colour=24bit");
    } else if ((options & 0x04) != 0) {
        words.emplace_back("--colour=256");
    }
    if ((options & 0x08) != 0) words.emplace_back("--blocks");
    if ((options & 0x10) != 0) words.emplace_back("--keys");
    if ((options & 0x80) != 0) words.emplace_back("--gif89a");
    words.emplace_back("input.png");
    if ((options & 0x40) != 0) {
        words.emplace_back("missing.png");
        words.emplace_back("input.png");
    } else if ((options & 0x20) != 0) {
        words.push_back(std::to_string(std::max(1, data[1] & 127)));
        words.push_back(std::to_string(std::max(1, data[2] & 63)));
    }
    SetEnvironment("LC_ALL", (data[1] & 0x80) != 0, "C.UTF-8");
    SetEnvironment("COLORTERM", (data[2] & 0x40) != 0, "truecolor");

    std::vector<std::uint8_t> file(picture, picture + pictureSize);
    if ((data[3] & 0x20) != 0) MendPngChecksums(file);
    program_run::WriteFile("input.png", file.data(), file.size());
    std::string script;
    for (std::size_t i = 0; i < scriptBytes; ++i) script += Keys[data[HeaderBytes + i] % KeyCount];
    // A GIF's classic canvas may stand for far more pixels than the limit (an image past the
    // screen is read row by row from the file): its passes are counted as fuzz_quibra counts them.
    const bool gif = pictureSize >= 3 && std::memcmp(picture, "GIF", 3) == 0;
    const std::int64_t area = gif ? program_run::LargestPicture(picture, pictureSize) : std::int64_t{MostPictureBytes / 4};
    const std::int64_t cells = (options & 0x20) != 0 && (options & 0x40) == 0
                                   ? program_run::Cells(static_cast<std::int16_t>(std::max(1, data[1] & 127)),
                                                        static_cast<std::int16_t>(std::max(1, data[2] & 63)))
                                   : program_run::Cells(79, 24);
    program_run::CutScript(script, cells, area, (options & 0x01) != 0);
    program_run::Run(std::move(words), std::move(script), RunLimits{MostPictureBytes});
    std::remove("input.png");
    return 0;
}
