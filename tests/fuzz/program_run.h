// What the whole-program fuzzers share: a folder of the process's own, the picture written into
// it, the command script served as standard input, and one run of the program.
#pragma once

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

namespace program_run {

inline std::string workDir;
inline std::string script;  // what the viewer reads next run
inline std::size_t served;

inline ssize_t ReadScript(void* /*cookie*/, char* to, std::size_t size) {
    const std::size_t count = std::min(size, script.size() - served);
    std::memcpy(to, script.data() + served, count);
    served += count;
    return static_cast<ssize_t>(count);
}

inline void RemoveWorkDir() {
    if (workDir.empty()) return;
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(workDir, ignored);
}

// Every fuzzing process works in a folder of its own, removed when the process ends. Standard
// input is no terminal, so that --keys reads the script as the classic loop does; standard
// output goes nowhere.
inline void Prepare() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quibra-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) std::abort();
    workDir = pattern;
    std::atexit(RemoveWorkDir);
    unsetenv("QUIBRA_OPTIONS");  // the option words are the input's alone
    unsetenv("LC_CTYPE");
    unsetenv("LANG");

    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0) std::abort();
    close(null);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    std::FILE* in = fopencookie(nullptr, "r", cookie_io_functions_t{ReadScript, nullptr, nullptr, nullptr});
    if (in == nullptr) std::abort();
    stdin = in;
}

inline void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// The program run on these words with this script, from a folder without a capture file; a
// status other than 0 or 1 is a fault.
inline void Run(std::vector<std::string> words, std::string commands, const RunLimits& limits) {
    std::remove("quibras");
    script = std::move(commands);
    served = 0;
    __fpurge(stdin);  // what the last run's viewer left unread
    std::clearerr(stdin);
    std::clearerr(stdout);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int status = QuibraMain(static_cast<int>(words.size()), argv.data(), limits);
    if (status != 0 && status != 1) std::abort();
    std::fflush(stdout);
}

// The cells a pass may draw with this output size, and the largest cost of a run's passes (a
// run stays well inside the fuzzer's time limit, instrumented as it is).
inline std::int64_t Cells(std::int16_t width, std::int16_t height) {
    return std::int64_t{width > 0 ? width : 0} * (height > 0 ? height : 0);
}
inline constexpr std::int64_t Budget = std::int64_t{1} << 23;

// The largest picture the stream can show: its logical screen, or the largest image of the
// blocks the program can come to (walked as the block loop walks them, stopping where it must).
inline std::int64_t LargestPicture(const std::uint8_t* gif, std::size_t size) {
    if (size < 13) return 0;
    const auto word = [&](std::size_t at) { return at + 1 < size ? std::int64_t{gif[at] | gif[at + 1] << 8} : 0; };
    std::int64_t largest = word(6) * word(8);
    std::size_t at = 13 + ((gif[10] & 0x80) != 0 ? 3 * (std::size_t{2} << (gif[10] & 7)) : 0);
    const auto skipBlocks = [&] {
        while (at < size && gif[at] != 0) at += gif[at] + 1U;
        ++at;
    };
    while (at < size) {
        if (gif[at] == ',') {
            largest = std::max(largest, word(at + 5) * word(at + 7));
            const std::uint8_t info = at + 9 < size ? gif[at + 9] : 0;
            at += 10 + ((info & 0x80) != 0 ? 3 * (std::size_t{2} << (info & 7)) : 0) + 1;  // and the code size
            skipBlocks();
        } else if (gif[at] == '!') {
            at += 2;
            skipBlocks();
        } else {
            break;  // the trailer, or a byte the block loop stops at
        }
    }
    return largest;
}

// An upper bound of what the pass after each key costs, in samples: a fuzzy pass takes a
// sample a cell (two in half blocks); a classic focus pass averages up to 8 by 16 pixels a
// cell, twice (a measuring pass first); a whole-picture focus pass sums every pixel of the
// picture in view at most, twice.
inline void CutScript(std::string& script, std::int64_t cellCount, std::int64_t area, bool fit) {
    const std::int64_t cells = 2 * cellCount;
    const std::int64_t focus = fit ? 2 * (area + cells) : 2 * 128 * cells;
    std::int64_t cost = 0;
    bool inFocus = false;
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] == 'f') inFocus = true;
        cost += inFocus ? focus : cells;
        if (cost > Budget) {
            script.resize(i);
            return;
        }
    }
}

}  // namespace program_run
