// libFuzzer harness: one input is a GIF file run through the whole program with a fixed
// command script that uses every viewer command, a capture included.
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver.h"
#include "program_state.h"

namespace {
std::jmp_buf back;

constexpr char Script[] = "v\ni\n1\n2\n3\n4\nc\nzzzzzzzz\nZ\nl\nr\nu\nd\nh\nF\nf\nl\nr\nu\nd\nz\nZ\ni\nc\n1\nF\nq\n";
}  // namespace

// Takes the place of the process exit after an ERROR message, so the next input can run.
[[noreturn]] void FuzzExit(int /*status*/) { std::longjmp(back, 1); }

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    ExitHook = FuzzExit;
    // Every run works in a folder of its own, with the script as standard input.
    char dir[] = "/tmp/quibra-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
    std::FILE* script = std::fopen("script", "w");
    if (script == nullptr) std::abort();
    std::fputs(Script, script);
    std::fclose(script);
    if (std::freopen("script", "r", stdin) == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* gif = std::fopen("input.gif", "wb");
    if (gif == nullptr) std::abort();
    std::fwrite(data, 1, size, gif);
    std::fclose(gif);
    std::remove("quibras");
    std::rewind(stdin);
    ResetState();

    static char name[] = "input.gif";
    static char program[] = "quibra";
    char* argv[] = {program, name, nullptr};
    if (setjmp(back) == 0) QuibraMain(2, argv);

    if (GIFfh != nullptr) std::fclose(GIFfh);
    GIFfh = nullptr;
    return 0;
}
