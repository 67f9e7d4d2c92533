// quibra: shows a GIF picture as text. The program's run: command line, head, blocks, viewer.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/fatal.h"
#include "driver.h"
#include "gif/header.h"
#include "gif/image.h"
#include "options.h"
#include "picture/memory.h"
#include "reader.h"
#include "viewer/commands.h"
#include "viewer/terminal.h"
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

constexpr char VersionLine[] = "Quibra Ver 1.9\n";

// A fatal message on standard output, then on standard error a line that says what to do.
[[noreturn]] void ErrorWithHint(const char* str, const char* hint) {
    std::printf("%s", str);
    std::fflush(stdout);  // the hint follows the message on a terminal that shows both
    std::fprintf(stderr, "quibra: %s\n", hint);
    throw ProgramEnd{1};
}

// --help: the command line, the options and the viewer's commands, on standard output.
void PrintHelp() {
    std::printf("%s", UsageLine);
    PrintOptionHelp(stdout);
    std::printf("Commands in the viewer, one character each:\n");
    PrintCommandHelp(false);
}

// What a file that is not the GIF the program reads is, from its first bytes: a line that says
// what reads it, or null.
const char* WhatItIs(const char* name, const Options& options, const std::uint8_t* first, std::size_t count,
                     char* line, std::size_t room) {
    const bool gif89a = count >= 6 && std::memcmp(first, "GIF89a", 6) == 0;
    const bool png = count >= 8 && std::memcmp(first, "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool jpeg = count >= 3 && first[0] == 0xFF && first[1] == 0xD8 && first[2] == 0xFF;
    if (gif89a && !options.gif89a) {
        std::snprintf(line, room, "%s is a GIF89a file: quibra --gif89a %s reads it (--modern for the full viewer)",
                      name, name);
    } else if (png || jpeg) {
        std::snprintf(line, room, "%s is a %s picture, not a GIF", name, png ? "PNG" : "JPEG");
    } else {
        return nullptr;
    }
    return line;
}

// The signature, the screen descriptor and the global colour table, with their report.
void ReadHead(std::FILE* fh, const char* name, const Options& options, StreamHead& head) {
    char sig[7];
    const bool read = ReadSignature(fh, sig);
    const bool known = std::strcmp(sig, "GIF87a") == 0 || (options.gif89a && std::strcmp(sig, "GIF89a") == 0);
    if (!read || !known) {
        // (the file is left here: two more bytes tell a PNG picture)
        std::uint8_t first[8] = {};
        std::memcpy(first, sig, 6);
        const std::size_t count = read ? 6 + std::fread(first + 6, 1, 2, fh) : 0;
        char line[1024];
        const char* hint = WhatItIs(name, options, first, count, line, sizeof line);
        // Under --gif89a any GIF is read: a file that is none is no GIF at all.
        const char* message = options.gif89a ? "Not a GIF file...\n" : "Not an 87a GIF file...\n";
        if (hint != nullptr) ErrorWithHint(message, hint);
        ERROR(message);
    }
    if (!ReadScreenDescriptor(fh, head.gdesc)) ERROR("Error reading screen descriptor\n");
    std::printf("%s", VersionLine);
    std::printf("Signature = \"%s\", Width = %u, Height = %u\n", sig, unsigned{head.gdesc.gd_Width},
                unsigned{head.gdesc.gd_Height});
    if (HasGlobalColours(head.gdesc)) {
        std::printf("Global colour map contains %d entries.\n", int{ColourCount(head.gdesc.gd_ColInfo)});
    } else {
        std::printf("No global colour map supplied, using internal.\n");
    }
    if (!ReadGlobalColours(fh, head.gdesc, head.GlobalColourTable)) ERROR("Error reading global colour\n");
}

// The output size: the size words, else 79 by 24, or under --fit at a terminal the terminal's.
// Answers whether it came from the terminal.
bool OutputSize(int argc, char** argv, const Options& options, std::int16_t& gx, std::int16_t& gy) {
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
    return (options.fit || options.fill) && TerminalOutputSize(gx, gy);
}

// The input stream, closed however the run ends (a harness runs the program many times).
struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The run from the file name on: word 1 is the file name, 2 and 3 the sizes.
int Run(int argc, char** argv, const Options& options, const RunLimits& limits) {
    if (argc < 2) ERROR(UsageLine);
    const char* name = argv[1];
    const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(name, "rb"));
    std::FILE* const GIFfh = file.get();
    if (GIFfh == nullptr) {
        char line[1024];
        std::snprintf(line, sizeof line, "%s: %s", name, std::strerror(errno));
        ErrorWithHint("Open error\n", line);
    }
    std::int16_t gx = 79, gy = 24;
    const bool sizeFromTerminal = OutputSize(argc, argv, options, gx, gy);

    auto head = std::make_unique<StreamHead>();
    ReadHead(GIFfh, name, options, *head);
    PixelMemory memory;
    memory.limit = limits.pictureBytes;
    std::unique_ptr<Reader> reader;
    if (options.gif89a) {
        reader = std::make_unique<Gif89aReader>(memory);
    } else {
        reader = std::make_unique<ClassicReader>(memory);
    }
    reader->Allocate(head->gdesc);
    auto decoder = std::make_unique<Decoder>();
    // Under --gif89a every string the table holds is placed.
    if (options.gif89a) decoder->longestString = 0;
    ReportPrinter report;
    const BlocksEnd end = reader->ReadBlocks(GIFfh, *head, *decoder, report);
    const ViewerSetup setup = SetupFor(options, sizeFromTerminal);
    if (end == BlocksEnd::Trailer) {
        show(reader->Shown(*decoder), setup, gx, gy, name);
    } else if (options.gif89a) {
        // A stream that stops short still shows what it holds, and says where the file ended
        // when it ended before its trailer.
        if (end == BlocksEnd::CutExtension) {
            std::fprintf(stderr, "quibra: %s ends inside an extension block, before its trailer\n", name);
        } else if (end == BlocksEnd::EndOfFile) {
            std::fprintf(stderr, "quibra: %s ends before its trailer\n", name);
        }
        show(reader->Shown(*decoder), setup, gx, gy, name);
    }
    std::printf("End of GIF session\n");
    return 0;
}

}  // namespace

int QuibraMain(int argc, char** argv, const RunLimits& limits) {
    Options options;
    const OptionWords words = ReadOptions(argc, argv, options);
    switch (words.outcome) {
        case OptionOutcome::Help: PrintHelp(); return 0;
        case OptionOutcome::Version: std::printf("%s", VersionLine); return 0;
        case OptionOutcome::Unknown:
            std::fprintf(stderr, "quibra: unknown option %s\n%s", words.word, UsageLine);
            PrintOptionHelp(stderr);
            return 1;
        case OptionOutcome::Run: break;
    }
    try {
        return Run(argc - (words.first - 1), argv + (words.first - 1), options, limits);
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}
