// What the terminal can do: one value made once at start-up, from the environment, the terminal's
// size and, where asked, its answers. This is the one place that reads the environment, asks
// whether the standard streams are terminals and asks the terminal anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "answers.h"

// The environment variables the program reads, each as it stands (none where it is unset).
struct TerminalEnvironment {
    std::optional<std::string> term;            // TERM
    std::optional<std::string> colorterm;       // COLORTERM
    std::optional<std::string> termProgram;     // TERM_PROGRAM
    std::optional<std::string> vteVersion;      // VTE_VERSION
    std::optional<std::string> konsoleVersion;  // KONSOLE_VERSION
    std::optional<std::string> tmux;            // TMUX
    std::optional<std::string> sty;             // STY (screen)
    std::optional<std::string> lcAll;           // LC_ALL
    std::optional<std::string> lcCtype;         // LC_CTYPE
    std::optional<std::string> lang;            // LANG
    std::optional<std::string> optionWords;     // QUIBRA_OPTIONS
};

// Reads the variables above from the process's environment.
TerminalEnvironment ReadEnvironment();

// How the terminal draws pictures in its own pixels.
enum class Graphics : std::uint8_t {
    None,   // characters only
    Kitty,  // the kitty graphics protocol
    Sixel,
    Iterm,  // the iTerm2 inline image
};

// The terminal, as far as the program knows it.
struct TerminalAbilities {
    bool inputTerminal = false;   // standard input is a terminal
    bool outputTerminal = false;  // standard output is a terminal
    std::uint16_t columns = 0;    // the size in cells; 0 where the terminal does not say
    std::uint16_t lines = 0;
    std::uint16_t width = 0;      // the text area in pixels; 0 where the terminal does not say
    std::uint16_t height = 0;
    std::uint16_t cellWidth = 0;  // the cell in pixels; 0 where the terminal does not say
    std::uint16_t cellHeight = 0;
    bool colourTerminal = false;  // standard output is a terminal, and TERM names one that is not dumb
    bool trueColour = false;      // it draws 24-bit colour
    bool utf8 = false;            // the locale's characters are UTF-8
    bool multiplexer = false;     // inside tmux or screen
    bool screen = false;          // inside screen (STY), which passes sequences on otherwise than tmux
    std::optional<Rgb24> background;  // the terminal's background, where it said
    Graphics graphics = Graphics::None;
    std::uint16_t registers = 0;    // sixel colour registers; 0 where it did not say
    std::uint16_t sixelWidth = 0;   // the largest sixel; 0 where it did not say
    std::uint16_t sixelHeight = 0;
    bool inlineImagesByName = false;  // TERM_PROGRAM names a terminal that draws iTerm2's inline images
    bool asked = false;     // the questions were asked
    bool answered = false;  // and the device attributes' answer came in time
    std::string typed;      // keys typed while the answers were read, for the viewer
};

// True when the locale's character type, from the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty, names UTF-8 ("UTF-8" or "utf8" in any case).
bool LocaleIsUtf8(const TerminalEnvironment& environment);

// What the system says of the standard streams.
struct StreamsSeen {
    bool input = false;   // standard input is a terminal
    bool output = false;  // standard output is a terminal
    std::uint16_t columns = 0, lines = 0, width = 0, height = 0;  // TIOCGWINSZ on standard output
};

// The terminal from the environment and the standard streams, before any question: the size in
// cells and pixels (none where standard output is no terminal), and the choices that need no
// answer.
TerminalAbilities AbilitiesFrom(const TerminalEnvironment& environment, const StreamsSeen& streams);

// The questions to write, all at once; the sizes in pixels only where the system did not say them.
std::string Questions(const TerminalAbilities& abilities);

// What the answers add: the sizes in pixels where the system did not say them, the colour depth
// from the terminal's name, the background, and the graphics it draws (inside tmux or screen
// only sixel, and only where the multiplexer itself lists it).
void TakeAnswers(TerminalAbilities& abilities, const TerminalAnswers& answers);

// The terminal as the system and the environment say it, without a question.
TerminalAbilities DescribeTerminal(const TerminalEnvironment& environment);

// Asks the terminal: every question in one write, then its answers read until the device
// attributes' answer comes or AnswerWait passes; what it says goes into abilities. Only where
// standard input and output are a terminal, and with single keys in force (no echo, no line
// editing), so that neither the answers nor a key typed meanwhile is echoed or lost.
inline constexpr int AnswerWait = 300;  // milliseconds
void AskTerminal(TerminalAbilities& abilities);

// The cell's size in pixels as the controlling terminal (/dev/tty) says it, where standard
// output is no terminal (a preview for a file manager); nothing where there is none or it does
// not say.
void CellFromControllingTerminal(TerminalAbilities& abilities);

// The terminal's size now, in cells (it changes while the viewer runs); false when standard
// output is no terminal or the terminal does not say.
bool TerminalSizeNow(std::uint16_t& columns, std::uint16_t& lines);
