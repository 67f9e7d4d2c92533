// The one place that reads the environment, asks the system about the standard streams and asks
// the terminal its questions.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "abilities.h"

namespace {

// An unset variable gives nullopt while one set to nothing gives an empty string, so callers can
// tell the two apart.
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// Writes every byte, through interruptions; false when the terminal takes no more.
bool WriteAll(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so each round starts at the first byte not yet
        // written.
        const ssize_t written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

long long Milliseconds() {
    // The steady clock never jumps when the system time is set; its value means something only as
    // a difference between two calls.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TerminalEnvironment ReadEnvironment() {
    TerminalEnvironment e;
    e.term = Variable("TERM");
    e.colorterm = Variable("COLORTERM");
    e.termProgram = Variable("TERM_PROGRAM");
    e.vteVersion = Variable("VTE_VERSION");
    e.konsoleVersion = Variable("KONSOLE_VERSION");
    e.tmux = Variable("TMUX");
    e.sty = Variable("STY");
    e.lcAll = Variable("LC_ALL");
    e.lcCtype = Variable("LC_CTYPE");
    e.lang = Variable("LANG");
    e.optionWords = Variable("QUIBRA_OPTIONS");
    return e;
}

bool TerminalSizeNow(std::uint16_t& columns, std::uint16_t& lines) {
    winsize size{};
    // A size of zero counts as unknown, and on false both references keep what the caller had in
    // them.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    lines = size.ws_row;
    return true;
}

void CellFromControllingTerminal(TerminalAbilities& abilities) {
    // Opening the terminal by name reaches it even with the standard streams redirected, and
    // O_NOCTTY keeps the open from changing which terminal controls the process.
    const int tty = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (tty < 0) return;
    winsize size{};
    // At least one pixel a column and a row keeps both quotients below from being 0; a terminal
    // that reports no pixel size leaves the abilities untouched.
    if (ioctl(tty, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 && size.ws_row != 0 && size.ws_xpixel >= size.ws_col &&
        size.ws_ypixel >= size.ws_row) {
        // The division rounds down: 1000 pixels over 132 columns give 7.
        abilities.cellWidth = static_cast<std::uint16_t>(size.ws_xpixel / size.ws_col);
        abilities.cellHeight = static_cast<std::uint16_t>(size.ws_ypixel / size.ws_row);
    }
    close(tty);
}

TerminalAbilities DescribeTerminal(const TerminalEnvironment& environment) {
    StreamsSeen streams;
    streams.input = isatty(STDIN_FILENO) != 0;
    streams.output = isatty(STDOUT_FILENO) != 0;
    winsize size{};
    if (streams.output && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
        streams.columns = size.ws_col;
        streams.lines = size.ws_row;
        streams.width = size.ws_xpixel;
        streams.height = size.ws_ypixel;
    }
    return AbilitiesFrom(environment, streams);
}

// The terminal must already be out of line mode, since the answers end in no newline and poll
// would not report them.
void AskTerminal(TerminalAbilities& abilities) {
    if (!abilities.inputTerminal || !abilities.outputTerminal) return;
    std::fflush(stdout);  // whatever was printed stands before the questions
    if (!WriteAll(Questions(abilities))) return;
    abilities.asked = true;
    AnswerScanner scanner;
    // One deadline covers the whole exchange, so answers trickling in pieces cannot extend the
    // wait.
    const long long deadline = Milliseconds() + AnswerWait;
    char block[512];
    while (!scanner.Done()) {
        const long long left = deadline - Milliseconds();
        if (left <= 0) break;  // no answer in time: the safe choices
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        const int got = poll(&ready, 1, static_cast<int>(left));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const ssize_t count = read(STDIN_FILENO, block, sizeof block);
        // Back to poll with the time that is left, since neither error means the input has ended.
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break;  // the terminal hung up
        scanner.Feed(block, static_cast<std::size_t>(count));
    }
    // This comes before Answers and Typed are read, as it settles a sequence still open.
    scanner.Finish();
    // answers past the budget: garbage, and whatever of it is still unread is dropped too
    if (scanner.Overflowed()) tcflush(STDIN_FILENO, TCIFLUSH);
    TakeAnswers(abilities, scanner.Answers());
    abilities.typed = scanner.Typed();
}
