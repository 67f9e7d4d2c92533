// libFuzzer harness: whatever a terminal writes back after the start-up questions, in pieces of
// any size, read by the answers' matchers and taken into what the terminal can do.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "terminal/abilities.h"
#include "terminal/answers.h"

// The first byte of each piece says its length (1 to 8), then the piece follows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AnswerScanner scanner;
    for (std::size_t at = 0; at < size;) {
        const std::size_t piece = std::min<std::size_t>(1 + data[at] % 8, size - at - 1);
        ++at;
        scanner.Feed(reinterpret_cast<const char*>(data + at), piece);
        at += piece;
    }
    scanner.Finish();
    const TerminalAnswers answers = scanner.Answers();
    const std::string typed = scanner.Typed();
    // bounds the rest of the program relies on
    if (typed.size() > AnswerScanner::MostTyped || answers.version.size() > 64) __builtin_trap();
    TerminalAbilities terminal;
    terminal.columns = 80;
    terminal.lines = 24;
    TakeAnswers(terminal, answers);
    return 0;
}
