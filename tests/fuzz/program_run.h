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

}  // namespace program_run
