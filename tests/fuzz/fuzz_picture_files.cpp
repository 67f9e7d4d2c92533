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
#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver.h"

namespace {

std::string workDir;

constexpr std::size_t HeaderBytes = 4;

// Every viewer command, the keys of the terminal viewer and of several files, and a few bytes
// that are none.
constexpr const char* Keys[] = {
    "v", "i", "f", "F", "z", "Z", "l", "r", "u", "d", "1", "2", "3", "4", "c", "h", "q", "+", "-", "\n",
    "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "n", "p", "\x1b[5~", "\x1b[6~", "\x1b[5;2~", "\x1b", "x",
};
constexpr std::size_t KeyCount = sizeof Keys / sizeof Keys[0];

// The script the viewer reads, through a stream of the harness.
std::string script;
std::size_t served;

ssize_t ReadScript(void* /*cookie*/, char* to, std::size_t size) {
    const std::size_t count = std::min(size, script.size() - served);
    std::memcpy(to, script.data() + served, count);
    served += count;
    return static_cast<ssize_t>(count);
}

void RemoveWorkDir() {
    if (workDir.empty()) return;
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(workDir, ignored);
}

void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    static std::uint32_t table[256];
    if (table[1] == 0) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xedb88320 & (0 - (c & 1)));
            table[i] = c;
        }
    }
    std::uint32_t crc = 0xffffffff;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// Each whole chunk's checksum made right, after the eight bytes of a PNG's signature.
void MendChecksums(std::vector<std::uint8_t>& png) {
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint64_t length = std::uint64_t{png[at]} << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (length > png.size() - at - 12) break;
        const std::uint32_t crc = Crc32(&png[at + 4], static_cast<std::size_t>(length) + 4);
        std::uint8_t* out = &png[at + 8 + static_cast<std::size_t>(length)];
        for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
        at += 12 + static_cast<std::size_t>(length);
    }
}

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
    // Every fuzzing process works in a folder of its own, removed when the process ends.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quibra-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) std::abort();
    workDir = pattern;
    std::atexit(RemoveWorkDir);
    unsetenv("QUIBRA_OPTIONS");
    unsetenv("LC_CTYPE");
    unsetenv("LANG");

    // Standard input is no terminal, so that --keys reads the script as the classic loop does.
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0) std::abort();
    close(null);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    std::FILE* in = fopencookie(nullptr, "r", cookie_io_functions_t{ReadScript, nullptr, nullptr, nullptr});
    if (in == nullptr) std::abort();
    stdin = in;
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
    if ((data[3] & 0x20) != 0) MendChecksums(file);
    WriteFile("input.png", file.data(), file.size());
    std::remove("quibras");
    script.clear();
    for (std::size_t i = 0; i < scriptBytes; ++i) script += Keys[data[HeaderBytes + i] % KeyCount];
    served = 0;
    __fpurge(stdin);  // what the last run's viewer left unread
    std::clearerr(stdin);
    std::clearerr(stdout);

    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int status = QuibraMain(static_cast<int>(words.size()), argv.data(), RunLimits{MostPictureBytes});
    if (status != 0 && status != 1) std::abort();
    std::fflush(stdout);
    std::remove("input.png");
    return 0;
}
