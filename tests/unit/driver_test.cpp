// Unit tests of the driver: size words, option words, and the program's end in-process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "driver.h"
#include "gif/gif.h"
#include "options.h"
#include "report.h"
#include "support.h"

namespace {

// The report's lines held (where frames play at a terminal) are the same bytes in the same
// order as printed one by one, the ends' messages in their place among them, and a fatal end
// writes the lines before its own message.
TEST(ReportPrinter, HeldLinesAreTheBytesPrintedOneByOne) {
    // With left 3, top 4, width 10 and height 2, the last column is 3 + 10 - 1 = 12 and the last
    // row 4 + 2 - 1 = 5, as the expected text has it.
    const ImageDesc place{3, 4, 10, 2, InterlaceFlag};
    const std::string lines =
        "Image #1 encountered.\nXpos from 3 to 12, Ypos from 4 to 5, interlaced.\n"
        "Local colour map contains 4 entries.\n\nI/O Error during decompression.\nWarning:  Unaligned packet.\n";
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold);
        // Starts at a value the test does not expect, so an answer that was never assigned fails
        // the check for 0 below.
        std::uint16_t answer = 9;
        const std::string out = Printed([&] {
            ReportPrinter report;
            report.holdLines = hold;
            report.ImageStarts(1);
            report.ImagePlace(place);
            report.LocalColours(4);
            report.ReadFailed();
            answer = Answer(GifEnd::UnalignedPacket, report);
        });
        EXPECT_EQ(out, lines);
        EXPECT_EQ(answer, 0);
        int status = 0;
        const std::string fatal = Printed([&] {
            ReportPrinter report;
            report.holdLines = hold;
            report.ImageStarts(2);
            // Answer throws for this end instead of returning. The exception is caught inside the
            // lambda, so Printed still returns the text written up to then, and a status left at 0
            // shows that nothing was thrown.
            try {
                Answer(GifEnd::DescriptorShort, report);
            } catch (const ProgramEnd& end) {
                status = end.status;
            }
        });
        EXPECT_EQ(fatal, "Image #2 encountered.\nError reading image descriptor.\n");
        EXPECT_EQ(status, 1);
    }
}

// The rule the cases pin down: leading spaces and tabs are skipped but not line ends, then one
// optional sign, then digits up to the first other character. No digits give 0. Values outside
// -32768 to 32767 stop at the nearer limit instead of wrapping, so "65536" gives 32767 and not 0.
TEST(SizeValue, ParsesLikeTheCommandLineRule) {
    struct Case {
        const char* word;
        int value;
    };
    const Case cases[] = {
        {"79", 79},       {" 12x", 12},        {"-5", -5},         {"+7", 7},        {"\t 3", 3},
        {"x12", 0},       {"", 0},             {"-", 0},           {"0", 0},         {"\n12", 0},
        {"\r12", 0},      {"32767", 32767},    {"32768", 32767},   {"99999999999", 32767},
        {"-32768", -32768}, {"-40000", -32768}, {"65536", 32767},  {"1 2", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(SizeValue(c.word), c.value) << '"' << c.word << '"';
}

// A byte swap would turn 0x1234 into 0x3412; the word is passed by address, so the check reads the
// same variable back.
TEST(FlipWord, LeavesALittleEndianFieldAsItIs) {
    std::uint16_t word = 0x1234;
    FlipWord(&word);
    EXPECT_EQ(word, 0x1234);
}

// The words as a command line (word 0 the program's name), kept alive for ReadOptions.
struct Words {
    std::vector<std::string> text;
    // Points into the strings of text, so text must not change once this is filled. A copy of the
    // object would still point at the strings of the one it was copied from.
    std::vector<char*> argv;
    explicit Words(std::initializer_list<const char*> words) : text(words.begin(), words.end()) {
        // The program's name goes in before any pointer is taken, because inserting at the front
        // moves the strings.
        text.insert(text.begin(), "quibra");
        for (std::string& word : text) argv.push_back(word.data());
        // The closing null pointer matches what main receives; argc() counts text and so leaves it
        // out.
        argv.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(text.size()); }
};

// The environment variable set (or, for nullptr, unset) while the object lives.
class Environment {
public:
    Environment(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        // The old value is copied because the pointer from getenv may not survive the setenv or
        // unsetenv that follows. had_ keeps a variable that was unset apart from one that was set
        // but empty.
        if (had_) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Two objects holding the same saved value would each restore it, the later one possibly over
    // a newer setting, so copying is ruled out.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the test passes string
    // literals.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The rows of the case table fill this by position, so the order of the fields matters. The last
// two have defaults, which lets rows without fill or symbols leave them out.
struct Expected {
    bool gif89a, fit, keys;
    ColourMode colour;
    bool blocks;
    bool fill = false;
    Symbols symbols = Symbols::None;
};

void ExpectOptions(const Options& read, const Expected& e, const char* what) {
    EXPECT_EQ(read.gif89a, e.gif89a) << what;
    EXPECT_EQ(read.fit, e.fit) << what;
    EXPECT_EQ(read.keys, e.keys) << what;
    EXPECT_EQ(read.colour, e.colour) << what;
    EXPECT_EQ(read.blocks, e.blocks) << what;
    EXPECT_EQ(read.fill, e.fill) << what;
    EXPECT_EQ(read.symbols, e.symbols) << what;
}

TEST(ReadOptions, OptionWordsBeforeTheFileName) {
    // Fixed values keep the results independent of the shell that runs the tests; both variables
    // get their old state back when the test ends.
    const Environment colourterm("COLORTERM", nullptr), term("TERM", "xterm");
    // standard output is no terminal here, whatever runs the tests
    std::fflush(stdout);
    // Keeps the real standard output open under a second descriptor while descriptor 1 points to
    // /dev/null, so that it can be put back after the reading loop.
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    constexpr ColourMode Off = ColourMode::Off, P256 = ColourMode::Palette256, True = ColourMode::TrueColour;
    struct Case {
        std::initializer_list<const char*> words;
        OptionOutcome outcome;
        // An index into argv, where 0 is the program's name. For Run it is the first word not
        // taken as an option: "--fit --keys f.gif" gives 3, and "--keys --" also gives 3, which
        // equals argc and means no file name follows. For the other outcomes it is the word that
        // stopped the reading.
        int first;
        Expected options;
    };
    // Options read before the stopping word keep their effect, so "--fit --bogus" still has fit
    // set, while words after the file name are not read as options. Of two --symbols words the
    // later one wins.
    const Case cases[] = {
        {{"f.gif"}, OptionOutcome::Run, 1, {false, false, false, Off, false}},
        {{}, OptionOutcome::Run, 1, {false, false, false, Off, false}},
        {{"--gif89a", "f.gif", "--fit"}, OptionOutcome::Run, 2, {true, false, false, Off, false}},
        {{"--fit", "--keys", "f.gif", "10", "5"}, OptionOutcome::Run, 3, {false, true, true, Off, false}},
        {{"--colour=256", "f.gif"}, OptionOutcome::Run, 2, {false, false, false, P256, false}},
        {{"--colour=24bit", "--blocks", "f.gif"}, OptionOutcome::Run, 3, {false, false, false, True, true}},
        {{"--colour", "f.gif"}, OptionOutcome::Run, 2, {false, false, false, P256, false}},
        // not a terminal: --modern leaves colour off
        {{"--modern", "f.gif"}, OptionOutcome::Run, 2, {true, false, true, Off, false, true}},
        {{"--fill", "f.gif"}, OptionOutcome::Run, 2, {false, false, false, Off, false, true}},
        // a set of shapes is drawn on the area means, so it brings --fill with it
        {{"--symbols=quadrant", "f.gif"}, OptionOutcome::Run, 2, {false, false, false, Off, false, true, Symbols::Quadrant}},
        {{"--symbols=sextant", "--symbols=half", "f.gif"}, OptionOutcome::Run, 3,
         {false, false, false, Off, false, true, Symbols::Half}},
        {{"--symbols=", "f.gif"}, OptionOutcome::Unknown, 1, {false, false, false, Off, false}},
        {{"--symbols=blocks", "f.gif"}, OptionOutcome::Unknown, 1, {false, false, false, Off, false}},
        {{"--", "--gif89a"}, OptionOutcome::Run, 2, {false, false, false, Off, false}},
        {{"--keys", "--"}, OptionOutcome::Run, 3, {false, false, true, Off, false}},
        {{"-x", "--fit"}, OptionOutcome::Run, 1, {false, false, false, Off, false}},
        {{"--gif89a"}, OptionOutcome::Run, 2, {true, false, false, Off, false}},
        {{"--help", "--bogus"}, OptionOutcome::Help, 1, {false, false, false, Off, false}},
        {{"--fit", "--version", "f.gif"}, OptionOutcome::Version, 2, {false, true, false, Off, false}},
        {{"--fit", "--bogus", "--help"}, OptionOutcome::Unknown, 2, {false, true, false, Off, false}},
        {{"--colour=16", "f.gif"}, OptionOutcome::Unknown, 1, {false, false, false, Off, false}},
        {{"--GIF89A", "f.gif"}, OptionOutcome::Unknown, 1, {false, false, false, Off, false}},
    };
    // read every case first, with output away, and judge them once it is back
    std::vector<std::pair<OptionWords, Options>> read;
    std::vector<Words> words;
    words.reserve(std::size(cases));  // the words' texts must stay where they are
    for (const Case& c : cases) {
        words.emplace_back(c.words);
        // A fresh object for each case, so the false fields of a row check the defaults and
        // nothing carries over from the case before.
        Options options;
        const OptionWords outcome = ReadOptions(words.back().argc(), words.back().argv.data(), options);
        read.emplace_back(outcome, options);
    }
    // Descriptor 1 must be back before the checks start, or their failure messages would go to
    // /dev/null.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    // read, words and cases were filled in the same order, so one index serves all three.
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const std::string what = testing::PrintToString(words[k].text);
        EXPECT_EQ(read[k].first.outcome, c.outcome) << what;
        EXPECT_EQ(read[k].first.first, c.first) << what;
        if (c.outcome == OptionOutcome::Unknown) {
            EXPECT_STREQ(read[k].first.word, words[k].argv[c.first]) << what;
        }
        ExpectOptions(read[k].second, c.options, what.c_str());
    }
}

TEST(QuibraMain, AFatalMessageEndsTheRunWithStatusOne) {
    // The only word is taken as an option, which leaves no file name, and the run ends with the
    // usage line. The status comes back as a return value, so the test process goes on.
    Words words({"--gif89a"});
    int status = -1;
    const std::string out = Printed([&] { status = QuibraMain(words.argc(), words.argv.data()); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "quibra(1.9) use: quibra name.gif <output width> <output height>\n");
}

TEST(QuibraMain, VersionAnswersZero) {
    // Reading stops at --version, so the unknown word after it is not reported and the status
    // stays 0.
    Words words({"--version", "--bogus"});
    int status = -1;
    const std::string out = Printed([&] { status = QuibraMain(words.argc(), words.argv.data()); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "Quibra Ver 1.9\n");
}

}  // namespace
