// quibra: shows a picture as text. The program's run: the option words, then one file or several.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "driver.h"
#include "files.h"
#include "folder.h"
#include "input.h"
#include "load.h"
#include "options.h"
#include "shown_name.h"
#include "version.h"
#include "plan.h"
#include "terminal/abilities.h"
#include "viewer/commands.h"
#include "viewer/viewer.h"

std::int16_t SizeValue(const char* word) {
    // Only blanks and tabs may stand before the sign; atoi would skip line ends too.
    while (*word == ' ' || *word == '\t') ++word;
    bool negative = false;
    if (*word == '+' || *word == '-') negative = (*word++ == '-');
    std::int32_t value = 0;
    for (; *word >= '0' && *word <= '9'; ++word) {
        value = value * 10 + (*word - '0');
        if (value > 32768) value = 32768;  // saturate rather than wrap
    }
    if (negative) value = -value;
    if (value > INT16_MAX) value = INT16_MAX;
    return static_cast<std::int16_t>(value);
}

namespace {

// --help: the command line, the options and the viewer's commands, on standard output.
void PrintHelp() {
    std::printf("%s", UsageLine);
    PrintOptionHelp(stdout);
    std::printf("Commands in the viewer, one character each (n and p with several files):\n");
    PrintCommandHelp(false, true);
}

// The output size: the size words, else 79 by 24, or under --fit or --fill at a terminal the
// terminal's. Answers whether it came from the terminal.
bool OutputSize(int argc, char** argv, const Options& options, const TerminalAbilities& terminal, std::int16_t& gx,
                std::int16_t& gy) {
    if (argc > 2) {
        gx = SizeValue(argv[2]);
        if (gx == 0) ERROR("3rd parameter not numeric, (width)\n");
        gy = argc > 3 ? SizeValue(argv[3]) : std::int16_t{0};
        if (gy == 0) ERROR("4th parameter not numeric, (height)\n");
        return false;
    }
    gx = 79;
    gy = 24;
    // The whole picture in view: without size words, as large as the terminal allows.
    return TerminalOutput(options, terminal, gx, gy);
}

// The run on one file: word 1 is the file name, 2 and 3 the sizes. The file is opened before
// the sizes are read, and its head after, as the classic program does.
int Run(int argc, char** argv, const Options& options, const RunLimits& limits, TerminalAbilities& terminal) {
    if (argc < 2) ERROR(UsageLine);
    const char* name = argv[1];
    // The name - under options: standard input, read whole before any key is read.
    FileBytes input;
    const bool fromInput = NamesStandardInput(options, name);
    if (fromInput) {
        const std::string why = ReadStandardInput(input, terminal.inputTerminal, limits.inputClosed);
        if (!why.empty()) ErrorWithHint("Open error\n", why.c_str());
        terminal.inputTerminal = KeysFromTheTerminal();
    }
    AskTheTerminal(options, terminal);
    PictureSource source;
    OpenPicture(name, fromInput ? &input : nullptr, source);
    std::int16_t gx = 79, gy = 24;
    const bool sizeFromTerminal = OutputSize(argc, argv, options, terminal, gx, gy);
    ViewerSetup setup = PlanFor(options, terminal, sizeFromTerminal);
    PicturesAlone(setup);

    LoadedPicture loaded;
    loaded.plays = setup.plays;
    loaded.view = FirstViewFor(setup, gx, gy);
    LoadPicture(source, options, limits, loaded);
    if (loaded.picture != nullptr) {
        if (!loaded.note.empty()) setup.file.note = loaded.note.c_str();
        show(*loaded.picture, setup, gx, gy, name, loaded.frames, loaded.finer.get());
    }
    std::printf("End of GIF session\n");
    return 0;
}

// The words of QUIBRA_OPTIONS before those of the command line (word 0 stays the program's
// name); false, with the reason on standard error, when a word there is no option word (no
// option word): it would be taken for a file name.
bool WithEnvironment(int argc, char** argv, const TerminalEnvironment& variables, std::vector<std::string>& environment,
                     std::vector<char*>& words) {
    environment = EnvironmentOptions(variables.optionWords);
    static char program[] = "quibra";
    words.push_back(argc > 0 ? argv[0] : program);
    for (std::string& word : environment) {
        if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
            std::fprintf(stderr, "quibra: QUIBRA_OPTIONS holds %s, which is no option\n%s", ShownName(word).c_str(),
                         UsageLine);
            PrintOptionHelp(stderr);
            return false;
        }
        words.push_back(word.data());
    }
    for (int k = 1; k < argc; ++k) words.push_back(argv[k]);
    words.push_back(nullptr);
    return true;
}

}  // namespace

int QuibraMain(int argc, char** argv, const RunLimits& limits) {
    const TerminalEnvironment variables = ReadEnvironment();
    std::vector<std::string> environment;
    std::vector<char*> words;
    if (!WithEnvironment(argc, argv, variables, environment, words)) return 1;
    const int count = static_cast<int>(words.size()) - 1;
    Options options;
    const OptionWords read = ReadOptions(count, words.data(), options);
    switch (read.outcome) {
        case OptionOutcome::Help: PrintHelp(); return 0;
        case OptionOutcome::Version: std::printf("%s", VersionLine); return 0;
        case OptionOutcome::Unknown:
            std::fprintf(stderr, "quibra: unknown option %s%s\n%s", ShownName(read.word).c_str(),
                         // (unknown option there)
                         read.first <= static_cast<int>(environment.size()) ? " (in QUIBRA_OPTIONS)" : "", UsageLine);
            PrintOptionHelp(stderr);
            return 1;
        case OptionOutcome::Run: break;
    }
    char** rest = words.data() + (read.first - 1);  // word 0 of the rest stands for the program
    const int left = count - (read.first - 1);
    // what the terminal can do, as the system and the environment say it (asked later, where
    // the options want answers, once standard input is where keys come from)
    TerminalAbilities terminal = DescribeTerminal(variables);
    try {
        // Several file names after an option word, unless the word after the first is a size
        // (names or a size).
        const bool several = options.Any() && left > 2 && SizeValue(rest[2]) == 0;
        // Under --formats a directory stands for the pictures in it, with the size words after it
        // if it is named alone.
        const bool folder =
            options.formats && left > 1 && (several || (!NamesStandardInput(options, rest[1]) && IsDirectory(rest[1])));
        // The grid of one file named alone too.
        const bool grid = options.grid && left == 2;
        if (several || folder || grid) {
            std::int16_t gx = 79, gy = 24;
            const bool sizeFromTerminal = OutputSize(several ? 1 : left, rest, options, terminal, gx, gy);
            const int named = several ? left - 1 : 1;
            if (!folder) return RunFiles(named, rest + 1, options, limits, OutputPlace{gx, gy, sizeFromTerminal}, terminal);
            std::string note;
            std::vector<std::string> names = WithFolders(named, rest + 1, note);
            std::vector<char*> list;
            for (std::string& name : names) list.push_back(name.data());
            // Under --modern a folder named opens as its thumbnails, as --grid would show it.
            Options run = options;
            for (int i = 1; i <= named && options.folderGrid; ++i) {
                if (!NamesStandardInput(options, rest[i]) && IsDirectory(rest[i])) run.grid = true;
            }
            return RunFiles(static_cast<int>(list.size()), list.data(), run, limits,
                            OutputPlace{gx, gy, sizeFromTerminal}, terminal, note);
        }
        return Run(left, rest, options, limits, terminal);
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}
