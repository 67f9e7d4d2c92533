// What the terminal can do, worked out from the environment, the system's sizes and the answers.
#include "abilities.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string_view>

#include "sequences.h"

namespace {

bool Is(const std::optional<std::string>& value, std::string_view text) { return value && *value == text; }

bool SetAndNotEmpty(const std::optional<std::string>& value) { return value && !value->empty(); }

// Whether the text begins with the name, in any case, followed by its end or by a byte that is
// no letter ("XTerm(379)", "iTerm.app", "WezTerm 20240203").
bool Names(std::string_view text, std::string_view name) {
    if (text.size() < name.size()) return false;
    for (std::size_t k = 0; k < name.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(text[k])) != std::tolower(static_cast<unsigned char>(name[k]))) {
            return false;
        }
    }
    return text.size() == name.size() || std::isalpha(static_cast<unsigned char>(text[name.size()])) == 0;
}

// The terminals that draw 24-bit colour, as they name themselves in their version's answer or
// in TERM_PROGRAM.
// ("iTerm" names iTerm2 and iTerm.app alike.)
constexpr std::string_view TrueColourTerminals[] = {"xterm",   "kitty",     "WezTerm", "foot",
                                                   "Konsole", "mlterm",    "iTerm",   "Alacritty",
                                                   "Ghostty", "Windows Terminal", "vscode"};

bool NamesTrueColourTerminal(std::string_view text) {
    return std::any_of(std::begin(TrueColourTerminals), std::end(TrueColourTerminals),
                       [&](std::string_view name) { return Names(text, name); });
}

// VTE's version as a number (0.36 is 3600); 0 where it is no number.
long VteVersion(const std::optional<std::string>& value) {
    if (!value || value->empty() || value->size() > 9) return 0;
    long number = 0;
    for (char c : *value) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

// 24-bit colour where the environment says so or names a terminal that draws it.
bool DrawsTrueColour(const TerminalEnvironment& e) {
    if (Is(e.colorterm, "truecolor") || Is(e.colorterm, "24bit")) return true;
    constexpr std::string_view Direct = "-direct";
    if (e.term && e.term->size() >= Direct.size() && e.term->compare(e.term->size() - Direct.size(), Direct.size(), Direct) == 0) {
        return true;
    }
    if (Is(e.term, "xterm-kitty")) return true;
    if (e.termProgram && NamesTrueColourTerminal(*e.termProgram)) return true;
    if (VteVersion(e.vteVersion) >= 3600) return true;
    return SetAndNotEmpty(e.konsoleVersion);
}

std::uint16_t Clamp16(std::uint32_t value) { return static_cast<std::uint16_t>(std::min<std::uint32_t>(value, 65535)); }

// The cell from the text area, or the text area from the cell, where only one is known.
void CompleteSizes(TerminalAbilities& a) {
    if (a.columns == 0 || a.lines == 0) return;
    if (a.cellWidth == 0 && a.width != 0 && a.height != 0) {
        a.cellWidth = static_cast<std::uint16_t>(a.width / a.columns);
        a.cellHeight = static_cast<std::uint16_t>(a.height / a.lines);
    }
    if (a.width == 0 && a.cellWidth != 0 && a.cellHeight != 0) {
        a.width = Clamp16(std::uint32_t{a.cellWidth} * a.columns);
        a.height = Clamp16(std::uint32_t{a.cellHeight} * a.lines);
    }
}

}  // namespace

bool LocaleIsUtf8(const TerminalEnvironment& environment) {
    const std::string* locale = nullptr;
    for (const std::optional<std::string>* value : {&environment.lcAll, &environment.lcCtype, &environment.lang}) {
        if (SetAndNotEmpty(*value)) {
            locale = &**value;
            break;
        }
    }
    if (locale == nullptr) return false;
    // Compare without case, and with or without the hyphen.
    std::string folded;
    for (char c : *locale) {
        if (c != '-') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded.find("utf8") != std::string::npos;
}

TerminalAbilities AbilitiesFrom(const TerminalEnvironment& environment, const StreamsSeen& streams) {
    TerminalAbilities a;
    a.inputTerminal = streams.input;
    a.outputTerminal = streams.output;
    if (streams.output && streams.columns != 0 && streams.lines != 0) {
        a.columns = streams.columns;
        a.lines = streams.lines;
        a.width = streams.width;
        a.height = streams.height;
        if (a.width == 0 || a.height == 0) a.width = a.height = 0;
        CompleteSizes(a);
    }
    a.colourTerminal = streams.output && SetAndNotEmpty(environment.term) && !Is(environment.term, "dumb");
    a.trueColour = DrawsTrueColour(environment);
    a.inlineImagesByName = Is(environment.termProgram, "iTerm.app") || Is(environment.termProgram, "WezTerm");
    a.utf8 = LocaleIsUtf8(environment);
    a.multiplexer = SetAndNotEmpty(environment.tmux) || SetAndNotEmpty(environment.sty);
    a.screen = !SetAndNotEmpty(environment.tmux) && SetAndNotEmpty(environment.sty);
    return a;
}

std::string Questions(const TerminalAbilities& abilities) {
    std::string q;
    q += sequence::KittyGraphicsQuery;
    q += sequence::TerminalVersion;
    q += sequence::BackgroundQuery;
    if (abilities.width == 0) {
        q += sequence::CellSizeQuery;
        q += sequence::TextAreaQuery;
    }
    q += sequence::ColourRegisters;
    q += sequence::LargestSixel;
    q += sequence::DeviceAttributes;
    return q;
}

void TakeAnswers(TerminalAbilities& a, const TerminalAnswers& answers) {
    a.answered = answers.attributes;
    if (a.width == 0 && answers.areaWidth != 0 && answers.areaHeight != 0) {
        a.width = answers.areaWidth;
        a.height = answers.areaHeight;
    }
    if (a.cellWidth == 0 && answers.cellWidth != 0 && answers.cellHeight != 0) {
        a.cellWidth = answers.cellWidth;
        a.cellHeight = answers.cellHeight;
    }
    CompleteSizes(a);
    // the terminal's version answer may name one that draws 24-bit colour (xterm gives its
    // programs no COLORTERM)
    a.trueColour = a.trueColour || (!answers.version.empty() && NamesTrueColourTerminal(answers.version));
    a.background = answers.background;
    a.registers = answers.registers;
    a.sixelWidth = answers.sixelWidth;
    a.sixelHeight = answers.sixelHeight;
    // Inside a multiplexer only what it draws itself counts: the terminal outside it may draw
    // more, but the multiplexer's own screen would not hold it.
    if (a.multiplexer) {
        a.graphics = answers.sixel ? Graphics::Sixel : Graphics::None;
    } else if (answers.kitty) {
        a.graphics = Graphics::Kitty;
    } else if (answers.sixel) {
        a.graphics = Graphics::Sixel;
    } else if (a.inlineImagesByName) {
        a.graphics = Graphics::Iterm;
    } else {
        a.graphics = Graphics::None;
    }
}
