// Unit tests of what the terminal can do: the answers' matchers, the detection from the
// environment and the answers, and the plan made from them and the options.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "options.h"
#include "plan.h"
#include "terminal/abilities.h"
#include "terminal/answers.h"
#include "viewer/commands.h"
#include "viewer/keys.h"

namespace {

// Every kind of answer, as a terminal that gives them all would write them.
const std::string EveryAnswer = std::string("\x1bP>|XTerm(379)\x1b\\") +    // version
                                 "\x1b]11;rgb:ffff/ffff/dddd\x1b\\" +          // background
                                 "\x1b[6;17;9t" +                            // cell, 9 by 17
                                 "\x1b[4;408;720t" +                         // text area
                                 "\x1b[?1;0;1024S" +                         // colour registers
                                 "\x1b[?2;0;1000;1000S" +                    // largest sixel
                                 "\x1b[?63;1;2;3;4;6;9;15;16;22;28;29c";     // attributes, 4 among them

AnswerScanner Scanned(const std::string& bytes, std::size_t piece = 0) {
    AnswerScanner scanner;
    if (piece == 0) piece = bytes.size() == 0 ? 1 : bytes.size();
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        scanner.Feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    scanner.Finish();
    return scanner;
}

TEST(AnswerScanner, PicksOutEveryAnswerWholeOrSplit) {
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        const AnswerScanner s = Scanned(EveryAnswer, piece);
        const TerminalAnswers a = s.Answers();
        EXPECT_TRUE(s.Done()) << piece;
        EXPECT_TRUE(a.attributes && a.sixel && !a.kitty) << piece;
        EXPECT_EQ(a.version, "XTerm(379)") << piece;
        ASSERT_TRUE(a.background.has_value()) << piece;
        EXPECT_EQ(*a.background, (Rgb24{255, 255, 221})) << piece;  // dddd of ffff: 221 of 255
        EXPECT_EQ(a.cellWidth, 9);
        EXPECT_EQ(a.cellHeight, 17);
        EXPECT_EQ(a.areaWidth, 720);
        EXPECT_EQ(a.areaHeight, 408);
        EXPECT_EQ(a.registers, 1024);
        EXPECT_EQ(a.sixelWidth, 1000);
        EXPECT_EQ(a.sixelHeight, 1000);
        EXPECT_EQ(s.Typed(), "") << piece;
    }
}

TEST(AnswerScanner, KeysTypedAmongTheAnswersAreKeptInOrder) {
    // j, an arrow key, PageDown and q typed between the answers; Escape typed alone just before
    // an answer and again at the very end
    const std::string bytes = std::string("j") + "\x1bP>|kitty(0.26.5)\x1b\\" + "\x1b[A" + "\x1b_Gi=31;OK\x1b\\" +
                              "\x1b[6~" + "\x1b" + "\x1b]11;rgb:00/80/ff\x07" + "q" + "\x1b[?62;c" + "\x1b";
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        const AnswerScanner s = Scanned(bytes, piece);
        EXPECT_EQ(s.Typed(), "j\x1b[A\x1b[6~\x1bq\x1b") << piece;
        const TerminalAnswers a = s.Answers();
        EXPECT_TRUE(a.attributes && a.kitty && !a.sixel) << piece;
        EXPECT_EQ(a.version, "kitty(0.26.5)");
        ASSERT_TRUE(a.background.has_value());
        EXPECT_EQ(*a.background, (Rgb24{0, 128, 255}));  // two hex digits a channel, ended by BEL
    }
}

TEST(AnswerScanner, AnswersThatDoNotSayYes) {
    struct Case {
        const char* what;
        std::string bytes;
        bool kitty, sixel;
        std::uint16_t registers;
    };
    const Case cases[] = {
        {"graphics refused", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c", false, false, 0},
        {"another image's OK", "\x1b_Gi=7;OK\x1b\\\x1b[?62;c", false, false, 0},
        {"a VT100 with options", "\x1b[?1;2c", false, false, 0},
        {"a multiplexer listing sixel", "\x1b[?1;2;4c", false, true, 0},
        {"registers refused", "\x1b[?1;3;0S\x1b[?62;c", false, false, 0},
        {"4 as the class alone", "\x1b[?4;6c", false, false, 0},
    };
    for (const Case& c : cases) {
        const TerminalAnswers a = Scanned(c.bytes).Answers();
        EXPECT_TRUE(a.attributes) << c.what;
        EXPECT_EQ(a.kitty, c.kitty) << c.what;
        EXPECT_EQ(a.sixel, c.sixel) << c.what;
        EXPECT_EQ(a.registers, c.registers) << c.what;
    }
}

// garbage among the answers, answer too long, answer cut short
TEST(AnswerScanner, GarbageIsDroppedAndTheAnswersAfterItRead) {
    const std::string tooLong = "\x1b]11;rgb:" + std::string(300, 'f') + "\x1b\\";
    const std::string bytes = "\x1bPnonsense\x1b\\" + std::string("\x1b[?99;1x") + "\x1b]11;rgb:zz/00/00\x1b\\" +
                              "\x1b[12\x01" + tooLong + "\x1b_G" + "\x1b[?62;4c";
    const AnswerScanner s = Scanned(bytes);
    const TerminalAnswers a = s.Answers();
    EXPECT_TRUE(a.attributes && a.sixel);
    EXPECT_FALSE(a.background.has_value());
    EXPECT_EQ(a.version, "");
    // the control byte that broke a sequence is a key as typed; nothing else is
    EXPECT_EQ(s.Typed(), "\x01");
    // an answer begun and not ended when the wait is over is dropped
    const AnswerScanner cut = Scanned("\x1b[?62;4");
    EXPECT_FALSE(cut.Done());
    EXPECT_EQ(cut.Typed(), "");
}

// answers past the budget, too many keys
TEST(AnswerScanner, TooMuchIsIgnoredWhole) {
    const std::string flood = EveryAnswer + std::string(AnswerScanner::Budget, 'q') + "\x1b[?62;4c";
    const AnswerScanner s = Scanned(flood, 512);
    EXPECT_TRUE(s.Overflowed());
    EXPECT_FALSE(s.Done());
    EXPECT_FALSE(s.Answers().attributes);
    EXPECT_EQ(s.Answers().version, "");
    EXPECT_EQ(s.Typed(), "");
    // within the budget, but more than anyone types: the answers stand, no byte is a key
    const AnswerScanner keys = Scanned(std::string(100, 'q') + "\x1b[?62;4c");
    EXPECT_TRUE(keys.Done());
    EXPECT_TRUE(keys.Answers().sixel);
    EXPECT_EQ(keys.Typed(), "");
}

// Bytes as a terminal or a script gives them, one at a time, then the end.
class Bytes final : public KeyBytes {
public:
    explicit Bytes(std::string text) : text_(std::move(text)) {}
    int Next(int) override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : EOF; }

private:
    std::string text_;
    std::size_t at_ = 0;
};

std::vector<int> KeysOf(const std::string& text, bool terminal) {
    Bytes bytes(text);
    KeyReader reader;
    std::vector<int> keys;
    for (int key = reader.ReadKey(bytes.Next(-1), bytes, terminal); key != EOF;
         key = reader.ReadKey(bytes.Next(-1), bytes, terminal)) {
        keys.push_back(key);
    }
    return keys;
}

// late answer
TEST(KeyReader, AnAnswerAfterTheWaitIsNoKeyAtATerminal) {
    // the background (ended by ST, then by BEL), the version, a graphics answer, the device and
    // graphics attributes, among keys
    const std::string late = std::string("a\x1b]11;rgb:ffff/ffff/ffff\x1b\\b") + "\x1b]11;rgb:00/00/00\x07" +
                             "\x1bP>|XTerm(379)\x1b\\" + "\x1b_Gi=31;OK\x1b\\" + "\x1b[?62;4c" + "\x1b[?1;0;256S" +
                             "\x1b[A" + "q";
    EXPECT_EQ(KeysOf(late, true), (std::vector<int>{'a', KeyAnswer, 'b', KeyAnswer, KeyAnswer, KeyAnswer, KeyAnswer,
                                                     KeyAnswer, KeyUp, 'q'}));
    // in a script an escape that starts no key's sequence is a key of no command, as before (the
    // byte after it is held for the script's next key)
    EXPECT_EQ(KeysOf("\x1b]11;?\x07", false).front(), KeyOther);
}

TerminalEnvironment Env(std::initializer_list<std::pair<const char*, const char*>> values) {
    TerminalEnvironment e;
    for (const auto& [name, value] : values) {
        const std::string n = name;
        std::optional<std::string>* field = n == "TERM"              ? &e.term
                                            : n == "COLORTERM"       ? &e.colorterm
                                            : n == "TERM_PROGRAM"    ? &e.termProgram
                                            : n == "VTE_VERSION"     ? &e.vteVersion
                                            : n == "KONSOLE_VERSION" ? &e.konsoleVersion
                                            : n == "TMUX"            ? &e.tmux
                                            : n == "STY"             ? &e.sty
                                            : n == "LC_ALL"          ? &e.lcAll
                                            : n == "LC_CTYPE"        ? &e.lcCtype
                                            : n == "LANG"            ? &e.lang
                                                                     : nullptr;
        if (field == nullptr) ADD_FAILURE() << "no variable " << n;
        if (field != nullptr) *field = value;
    }
    return e;
}

// A terminal of 80 by 24 on both standard streams, whose system size gives no pixels.
constexpr StreamsSeen Terminal80x24{true, true, 80, 24, 0, 0};

// The terminal as the program knows it after these answers.
TerminalAbilities Detect(const TerminalEnvironment& e, const std::string& answers, StreamsSeen streams = Terminal80x24) {
    TerminalAbilities a = AbilitiesFrom(e, streams);
    TakeAnswers(a, Scanned(answers, 3).Answers());
    return a;
}

// The answers of real terminals to the questions, as they wrote them (xterm 379 started as a
// VT340 and as a VT100, kitty 0.26.5, mlterm 3.9.0, tmux 3.3a and screen 4.09 inside xterm).
const std::string Kitty = "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[6;17;8t"
                          "\x1b[4;408;640t\x1b[?62;c";
const std::string XtermVt340 = "\x1bP>|XTerm(379)\x1b\\\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?1;0;1024S\x1b[?2;0;640;408S"
                               "\x1b[?63;1;2;4;6;9;15;16;22;28c";
const std::string XtermVt100 = "\x1bP>|XTerm(379)\x1b\\\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?1;3S\x1b[?2;3S\x1b[?1;2c";
const std::string Mlterm = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[6;22;10t\x1b[4;528;800t\x1b[?1;0;1024S\x1b[?1;3;0S"
                           "\x1b[?63;1;2;3;4;6;7;15;18;22;29c";
const std::string Tmux = "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c";
const std::string Screen = "\x1b[?1;2c\x1b]11;rgb:ffff/ffff/ffff\x1b\\";

TEST(Terminal, DetectionTable) {
    const std::string da = "\x1b[?62;c";
    const TerminalEnvironment tmux = Env({{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-1000/default,77,0"}});
    struct Case {
        const char* what;
        TerminalEnvironment environment;
        std::string answers;
        Graphics graphics;
        bool trueColour;
        bool answered;
    };
    const Case cases[] = {
        {"kitty", Env({{"TERM", "xterm-kitty"}}), Kitty, Graphics::Kitty, true, true},
        {"xterm as a VT340", Env({{"TERM", "xterm-256color"}}), XtermVt340, Graphics::Sixel, true, true},
        {"xterm as a VT100", Env({{"TERM", "xterm-256color"}}), XtermVt100, Graphics::None, true, true},
        // mlterm names itself nowhere that the colour rule reads (TERM=mlterm, no version answer)
        {"mlterm", Env({{"TERM", "mlterm"}}), Mlterm, Graphics::Sixel, false, true},
        // Konsole as its version variable and a sixel-listing answer model it (not recorded)
        {"Konsole", Env({{"TERM", "xterm-256color"}, {"KONSOLE_VERSION", "221203"}}), "\x1b[?62;1;4c", Graphics::Sixel,
         true, true},
        {"iTerm2 by its name", Env({{"TERM_PROGRAM", "iTerm.app"}}), da, Graphics::Iterm, true, true},
        {"tmux", tmux, Tmux, Graphics::None, false, true},
        {"tmux with an OK from outside it", tmux, "\x1b_Gi=31;OK\x1b\\\x1b[?1;2c", Graphics::None, false, true},
        {"tmux drawing sixel itself", tmux, "\x1b[?1;2;4c", Graphics::Sixel, false, true},
        {"screen", Env({{"TERM", "screen.xterm-256color"}, {"STY", "1234.pts-0.host"}}), Screen, Graphics::None, false,
         true},
        {"a terminal that answers nothing", Env({{"TERM", "xterm-256color"}}), "", Graphics::None, false, false},
        {"garbage, then the attributes", Env({{"TERM", "xterm"}}), "\x1b]77;zz\x1b\\\x1bP$q\x1b\\\x1b[?62;c",
         Graphics::None, false, true},
        {"a flood", Env({{"TERM", "xterm"}}), XtermVt340 + std::string(5000, '\x1b'), Graphics::None, false, false},
    };
    for (const Case& c : cases) {
        const TerminalAbilities a = Detect(c.environment, c.answers);
        EXPECT_EQ(a.graphics, c.graphics) << c.what;
        EXPECT_EQ(a.trueColour, c.trueColour) << c.what;
        EXPECT_EQ(a.answered, c.answered) << c.what;
        EXPECT_EQ(a.multiplexer, c.environment.tmux.has_value() || c.environment.sty.has_value()) << c.what;
    }
    // what the answers say of the cell and the screen
    const TerminalAbilities kitty = Detect(cases[0].environment, Kitty);
    EXPECT_EQ(kitty.cellWidth, 8);
    EXPECT_EQ(kitty.cellHeight, 17);
    EXPECT_EQ(kitty.width, 640);  // the text area as it said
    EXPECT_EQ(kitty.height, 408);
    ASSERT_TRUE(kitty.background.has_value());
    EXPECT_EQ(*kitty.background, (Rgb24{0, 0, 0}));
    const TerminalAbilities xterm = Detect(cases[1].environment, XtermVt340);
    EXPECT_EQ(xterm.registers, 1024);
    EXPECT_EQ(xterm.sixelWidth, 640);
    EXPECT_EQ(xterm.sixelHeight, 408);
    ASSERT_TRUE(xterm.background.has_value());
    EXPECT_EQ(*xterm.background, (Rgb24{255, 255, 255}));
    EXPECT_EQ(Detect(cases[2].environment, XtermVt100).registers, 0);  // the question refused
    // a terminal that says only its cell: the text area is that many cells
    const TerminalAbilities cell = Detect(Env({}), "\x1b[6;20;10t\x1b[?62;c");
    EXPECT_EQ(cell.width, 800);
    EXPECT_EQ(cell.height, 480);
    EXPECT_FALSE(Detect(cases[10].environment, cases[10].answers).background.has_value());
}

TEST(Terminal, SizesInPixelsFromTheSystemFirst) {
    // the system says 800 by 480: the cell follows from it, and neither pixel question is asked
    const StreamsSeen withPixels{true, true, 80, 24, 800, 480};
    const TerminalAbilities a = Detect(Env({}), "\x1b[6;99;99t\x1b[4;1;1t\x1b[?62;c", withPixels);
    EXPECT_EQ(a.cellWidth, 10);
    EXPECT_EQ(a.cellHeight, 20);
    EXPECT_EQ(a.width, 800);
    const std::string asked = Questions(AbilitiesFrom(Env({}), withPixels));
    EXPECT_EQ(asked.find("\x1b[16t"), std::string::npos);
    EXPECT_EQ(asked.find("\x1b[14t"), std::string::npos);
    // where it does not, both are asked; every question in one write, the attributes last
    const std::string all = Questions(AbilitiesFrom(Env({}), Terminal80x24));
    EXPECT_EQ(all,
              "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[>q\x1b]11;?\x1b\\\x1b[16t\x1b[14t\x1b[?1;1;0S\x1b[?2;1;0S"
              "\x1b[c");
    // no terminal on standard output: no size at all
    const TerminalAbilities none = AbilitiesFrom(Env({}), StreamsSeen{false, false, 80, 24, 800, 480});
    EXPECT_EQ(none.columns, 0);
    EXPECT_EQ(none.width, 0);
}

TEST(Terminal, ColourDepthFromTheEnvironmentAndTheVersion) {
    struct Case {
        TerminalEnvironment environment;
        const char* version;
        bool trueColour;
    };
    const Case cases[] = {
        {Env({{"COLORTERM", "truecolor"}}), "", true},
        {Env({{"COLORTERM", "24bit"}}), "", true},
        {Env({{"COLORTERM", "TRUECOLOR"}}), "", false},
        {Env({{"COLORTERM", "yes"}}), "", false},
        {Env({{"TERM", "xterm-direct"}}), "", true},
        {Env({{"TERM", "xterm-direct2"}}), "", false},
        {Env({{"TERM", "xterm-kitty"}}), "", true},
        {Env({{"TERM", "xterm-256color"}}), "", false},
        {Env({{"TERM_PROGRAM", "iTerm.app"}}), "", true},
        {Env({{"TERM_PROGRAM", "WezTerm"}}), "", true},
        {Env({{"TERM_PROGRAM", "vscode"}}), "", true},
        {Env({{"TERM_PROGRAM", "Apple_Terminal"}}), "", false},
        {Env({{"VTE_VERSION", "3600"}}), "", true},
        {Env({{"VTE_VERSION", "3405"}}), "", false},
        {Env({{"VTE_VERSION", "36x"}}), "", false},
        {Env({{"KONSOLE_VERSION", "221203"}}), "", true},
        {Env({{"KONSOLE_VERSION", ""}}), "", false},
        {Env({}), "XTerm(379)", true},
        {Env({}), "foot(1.16.2)", true},
        {Env({}), "WezTerm 20240203-110809-5046fc22", true},
        {Env({}), "iTerm2 3.5.0", true},
        {Env({}), "ghostty 1.0.0", true},
        {Env({}), "Windows Terminal", true},
        {Env({}), "tmux 3.3a", false},
        {Env({}), "xtermish", false},
        {Env({}), "", false},
    };
    for (const Case& c : cases) {
        const std::string answers = std::string(*c.version != '\0' ? "\x1bP>|" : "") + c.version +
                                    (*c.version != '\0' ? "\x1b\\" : "") + "\x1b[?62;c";
        EXPECT_EQ(Detect(c.environment, answers).trueColour, c.trueColour)
            << (c.environment.term ? *c.environment.term : "") << " " << c.version;
    }
}

TEST(Terminal, LocaleNamesUtf8) {
    EXPECT_TRUE(LocaleIsUtf8(Env({{"LANG", "en_GB.UTF-8"}})));
    EXPECT_TRUE(LocaleIsUtf8(Env({{"LC_CTYPE", "C.utf8"}, {"LANG", "C"}})));
    EXPECT_TRUE(LocaleIsUtf8(Env({{"LC_ALL", ""}, {"LANG", "de_DE.Utf-8"}})));  // an empty one is passed over
    EXPECT_FALSE(LocaleIsUtf8(Env({{"LC_ALL", "C"}, {"LANG", "en_GB.UTF-8"}})));  // the first set decides
    EXPECT_FALSE(LocaleIsUtf8(Env({})));
}

// The plan for the option words in a terminal with this environment (none: standard output is no
// terminal).
ViewerSetup Plan(std::initializer_list<const char*> words, const TerminalEnvironment& e, bool terminal,
                 const std::string& answers = "") {
    std::vector<std::string> text{"quibra"};
    text.insert(text.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& word : text) argv.push_back(word.data());
    argv.push_back(nullptr);
    Options options;
    ReadOptions(static_cast<int>(text.size()), argv.data(), options);
    TerminalAbilities a = AbilitiesFrom(e, terminal ? Terminal80x24 : StreamsSeen{});
    if (!answers.empty()) TakeAnswers(a, Scanned(answers).Answers());
    return PlanFor(options, a, false);
}

TEST(Plan, ColourAloneFollowsTheTerminal) {
    const struct {
        const char* colourterm;
        ColourMode mode;
    } cases[] = {{"truecolor", ColourMode::TrueColour}, {"24bit", ColourMode::TrueColour},
                 {"yes", ColourMode::Palette256},       {"", ColourMode::Palette256},
                 {"TRUECOLOR", ColourMode::Palette256}, {nullptr, ColourMode::Palette256}};
    for (const auto& c : cases) {
        const TerminalEnvironment e = c.colourterm != nullptr ? Env({{"COLORTERM", c.colourterm}}) : Env({});
        EXPECT_EQ(Plan({"--colour", "f.gif"}, e, false).colour, c.mode) << (c.colourterm ? c.colourterm : "(unset)");
    }
    // xterm gives no COLORTERM, but names itself when asked
    const TerminalEnvironment xterm = Env({{"TERM", "xterm-256color"}});
    EXPECT_EQ(Plan({"--keys", "--colour", "f.gif"}, xterm, true, XtermVt100).colour, ColourMode::TrueColour);
    EXPECT_EQ(Plan({"--keys", "--colour", "f.gif"}, xterm, true).colour, ColourMode::Palette256);
    // a depth named on the command line stands, and the last word decides
    EXPECT_EQ(Plan({"--colour=256", "f.gif"}, Env({{"COLORTERM", "truecolor"}}), true).colour, ColourMode::Palette256);
    EXPECT_EQ(Plan({"--colour=256", "--colour", "f.gif"}, Env({{"COLORTERM", "truecolor"}}), true).colour,
              ColourMode::TrueColour);
    EXPECT_EQ(Plan({"--colour", "--colour=24bit", "f.gif"}, Env({}), false).colour, ColourMode::TrueColour);
}

TEST(Plan, ModernColoursOnlyAColourTerminal) {
    const struct {
        const char* term;
        const char* lang;
        ColourMode colour;
        Symbols symbols;
    } cases[] = {
        {"xterm-256color", "en_GB.UTF-8", ColourMode::TrueColour, Symbols::Block},
        {"xterm", "C", ColourMode::TrueColour, Symbols::None},
        {"dumb", "en_GB.UTF-8", ColourMode::Off, Symbols::None},
        {"", "en_GB.UTF-8", ColourMode::Off, Symbols::None},
        {nullptr, "en_GB.UTF-8", ColourMode::Off, Symbols::None},
    };
    for (const auto& c : cases) {
        TerminalEnvironment e = Env({{"LANG", c.lang}, {"COLORTERM", "truecolor"}});
        if (c.term != nullptr) e.term = c.term;
        const ViewerSetup plan = Plan({"--modern", "f.gif"}, e, true);
        const std::string what = std::string("TERM=") + (c.term != nullptr ? c.term : "(unset)") + " LANG=" + c.lang;
        EXPECT_EQ(plan.view, ViewMode::Fill) << what;
        EXPECT_TRUE(plan.keys) << what;
        EXPECT_EQ(plan.colour, c.colour) << what;
        EXPECT_EQ(plan.symbols, c.symbols) << what;
        EXPECT_FALSE(plan.blocks) << what;
    }
    const TerminalEnvironment xterm = Env({{"TERM", "xterm"}, {"LANG", "en_GB.UTF-8"}, {"COLORTERM", "truecolor"}});
    // not a terminal: --modern leaves colour off
    EXPECT_EQ(Plan({"--modern", "f.gif"}, xterm, false).colour, ColourMode::Off);
    // a colour already chosen stays, and --modern then adds no shapes; shapes chosen stay too
    const ViewerSetup chosen = Plan({"--colour=256", "--modern", "f.gif"}, xterm, true);
    EXPECT_EQ(chosen.colour, ColourMode::Palette256);
    EXPECT_EQ(chosen.symbols, Symbols::None);
    EXPECT_EQ(Plan({"--symbols=sextant", "--modern", "f.gif"}, xterm, true).symbols, Symbols::Sextant);
    // a colour chosen after --modern is drawn in --modern's shapes
    const ViewerSetup after = Plan({"--modern", "--colour=256", "f.gif"}, xterm, true);
    EXPECT_EQ(after.colour, ColourMode::Palette256);
    EXPECT_EQ(after.symbols, Symbols::Block);
}

TEST(Plan, InPlaceAndPlayingOnlyWithKeysAtATerminal) {
    const TerminalEnvironment e = Env({{"TERM", "xterm"}});
    const ViewerSetup classic = Plan({"f.gif"}, e, true);
    EXPECT_EQ(classic.view, ViewMode::Classic);
    EXPECT_FALSE(classic.keys || classic.inPlace || classic.plays || classic.plainOnSignal);
    const ViewerSetup keys = Plan({"--keys", "--fit", "--colour=256", "f.gif"}, e, true);
    EXPECT_EQ(keys.view, ViewMode::Fit);
    EXPECT_TRUE(keys.keys && keys.inPlace && keys.plays && keys.plainOnSignal);
    const ViewerSetup piped = Plan({"--keys", "f.gif"}, e, false);
    EXPECT_TRUE(piped.keys);
    EXPECT_FALSE(piped.inPlace || piped.plays);
    // the background, where the terminal said it, and the keys typed while it answered
    const ViewerSetup answered = Plan({"--keys", "f.gif"}, e, true, "x\x1b]11;rgb:10/20/30\x1b\\\x1b[?62;c");
    ASSERT_TRUE(answered.background.has_value());
    EXPECT_EQ(*answered.background, (Colour{16, 32, 48}));
    EXPECT_FALSE(keys.background.has_value());
}

TEST(Plan, PixelsAsNamedOrAsTheTerminalAnswers) {
    const TerminalEnvironment xterm = Env({{"TERM", "xterm-256color"}});
    const TerminalEnvironment tmux = Env({{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-1000/default,77,0"}});
    const TerminalEnvironment screen = Env({{"TERM", "screen"}, {"STY", "77.pts-1.host"}});
    struct Case {
        const char* what;
        std::initializer_list<const char*> words;
        TerminalEnvironment environment;
        bool terminal;
        std::string answers;
        Graphics graphics;
        Passthrough through;
    };
    const Case cases[] = {
        {"auto in kitty", {"--modern", "f.gif"}, xterm, true, Kitty, Graphics::Kitty, Passthrough::None},
        {"auto in a VT340", {"--modern", "f.gif"}, xterm, true, XtermVt340, Graphics::Sixel, Passthrough::None},
        {"auto in a VT100", {"--modern", "f.gif"}, xterm, true, XtermVt100, Graphics::None, Passthrough::None},
        {"auto with no terminal", {"--modern", "f.gif"}, xterm, false, "", Graphics::None, Passthrough::None},
        {"named with no terminal", {"--pixels=sixel", "f.gif"}, xterm, false, "", Graphics::Sixel, Passthrough::None},
        {"none after --modern", {"--modern", "--pixels=none", "f.gif"}, xterm, true, Kitty, Graphics::None,
         Passthrough::None},
        {"named before --modern", {"--pixels=iterm", "--modern", "f.gif"}, xterm, true, Kitty, Graphics::Iterm,
         Passthrough::None},
        {"auto in tmux", {"--modern", "f.gif"}, tmux, true, Tmux, Graphics::None, Passthrough::None},
        {"named in tmux", {"--modern", "--pixels=kitty", "f.gif"}, tmux, true, Tmux, Graphics::Kitty, Passthrough::Tmux},
        {"named in screen", {"--pixels=sixel", "f.gif"}, screen, true, Screen, Graphics::Sixel, Passthrough::Screen},
    };
    for (const Case& c : cases) {
        const ViewerSetup setup = Plan(c.words, c.environment, c.terminal, c.answers);
        EXPECT_EQ(setup.graphics, c.graphics) << c.what;
        EXPECT_EQ(setup.through, c.through) << c.what;
        if (c.graphics != Graphics::None) {
            EXPECT_EQ(setup.view, ViewMode::Fill) << c.what;
        }
    }
    // the cell as the terminal said it (kitty: 8 by 17), else 10 by 20; sixel's registers and
    // largest picture as the VT340 said them, else 256 and 1000 by 1000
    const ViewerSetup kitty = Plan({"--modern", "f.gif"}, xterm, true, Kitty);
    EXPECT_EQ(kitty.cell.width, 8);
    EXPECT_EQ(kitty.cell.height, 17);
    const ViewerSetup vt340 = Plan({"--modern", "f.gif"}, xterm, true, XtermVt340);
    EXPECT_EQ(vt340.cell.width, 10);
    EXPECT_EQ(vt340.cell.height, 20);
    EXPECT_EQ(vt340.registers, 1024);
    EXPECT_EQ(vt340.largestSixel.width, 640);
    EXPECT_EQ(vt340.largestSixel.height, 408);
    const ViewerSetup unsaid = Plan({"--pixels=sixel", "f.gif"}, xterm, false);
    EXPECT_EQ(unsaid.registers, 256);
    EXPECT_EQ(unsaid.largestSixel.width, 1000);
    EXPECT_EQ(unsaid.largestSixel.height, 1000);
}

}  // namespace
