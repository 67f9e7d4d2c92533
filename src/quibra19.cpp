// quibra: shows a GIF picture as text. The program's run, the stream driver, ERROR and FlipWord.
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "canvas.h"
#include "compose.h"
#include "driver.h"
#include "extension.h"
#include "gif/image.h"
#include "options.h"
#include "viewer/commands.h"
#include "viewer/terminal.h"
#include "viewer/viewer.h"

std::FILE* GIFfh;
std::int16_t gx = 79;
std::int16_t gy = 24;
std::uint32_t ImageNumber;
void (*ExitHook)(int status);

void EndProgram(int status) {
    if (ExitHook != nullptr) ExitHook(status);
    std::exit(status);  // writes out buffered output and closes open streams
}

void ERROR(const char* str) {
    std::printf("%s", str);
    EndProgram(1);
}

namespace {

// A fatal message on standard output, then on standard error a line that says what to do.
[[noreturn]] void ErrorWithHint(const char* str, const char* hint) {
    std::printf("%s", str);
    std::fflush(stdout);  // the hint follows the message on a terminal that shows both
    std::fprintf(stderr, "quibra: %s\n", hint);
    EndProgram(1);
}

}  // namespace

void FlipWord(std::uint16_t* word) {
    if constexpr (std::endian::native == std::endian::big) {
        *word = static_cast<std::uint16_t>((*word >> 8) | (*word << 8));
    }
}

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

// --help: the command line, the options and the viewer's commands, on standard output.
void PrintHelp() {
    std::printf("%s", UsageLine);
    PrintOptionHelp(stdout);
    std::printf("Commands in the viewer, one character each:\n");
    PrintCommandHelp(false);
}

// What a file that is not the GIF the program reads is, from its first bytes: a line that says
// what reads it, or null.
const char* WhatItIs(const char* name, const std::uint8_t* first, std::size_t count, char* line, std::size_t room) {
    const bool gif89a = count >= 6 && std::memcmp(first, "GIF89a", 6) == 0;
    const bool png = count >= 8 && std::memcmp(first, "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool jpeg = count >= 3 && first[0] == 0xFF && first[1] == 0xD8 && first[2] == 0xFF;
    if (gif89a && !Opt.gif89a) {
        std::snprintf(line, room, "%s is a GIF89a file: quibra --gif89a %s reads it (--modern for the full viewer)",
                      name, name);
    } else if (png || jpeg) {
        std::snprintf(line, room, "%s is a %s picture, not a GIF", name, png ? "PNG" : "JPEG");
    } else {
        return nullptr;
    }
    return line;
}

void ReadHeader(const char* name) {
    char sig[7];
    sig[6] = '\0';
    const bool read = std::fread(sig, 1, 6, GIFfh) == 6;
    const bool known = std::strcmp(sig, "GIF87a") == 0 || (Opt.gif89a && std::strcmp(sig, "GIF89a") == 0);
    if (!read || !known) {
        // (the file is left here: two more bytes tell a PNG picture)
        std::uint8_t first[8] = {};
        std::memcpy(first, sig, 6);
        const std::size_t count = read ? 6 + std::fread(first + 6, 1, 2, GIFfh) : 0;
        char line[1024];
        const char* hint = WhatItIs(name, first, count, line, sizeof line);
        // Under --gif89a any GIF is read: a file that is none is no GIF at all.
        const char* message = Opt.gif89a ? "Not a GIF file...\n" : "Not an 87a GIF file...\n";
        if (hint != nullptr) ErrorWithHint(message, hint);
        ERROR(message);
    }

    std::uint8_t raw[ScreenDescriptorBytes];
    if (std::fread(raw, 1, ScreenDescriptorBytes, GIFfh) < ScreenDescriptorBytes) {
        ERROR("Error reading screen descriptor\n");
    }
    std::memcpy(&gdesc.gd_Width, raw + 0, 2);
    std::memcpy(&gdesc.gd_Height, raw + 2, 2);
    gdesc.gd_ColInfo = raw[4];
    gdesc.gd_BackGround = raw[5];
    gdesc.gd_PixelAspect = raw[6];
    FlipWord(&gdesc.gd_Width);
    FlipWord(&gdesc.gd_Height);

    std::printf("%s", VersionLine);
    std::printf("Signature = \"%s\", Width = %u, Height = %u\n", sig, unsigned{gdesc.gd_Width},
                unsigned{gdesc.gd_Height});
}

void ReadGlobalColours() {
    const std::int16_t colours = ColourCount(gdesc.gd_ColInfo);
    if ((gdesc.gd_ColInfo & ColourTableFlag) == 0) {
        std::printf("No global colour map supplied, using internal.\n");
        for (std::int16_t i = 0; i < colours; ++i) {
            const auto grey = static_cast<std::uint8_t>(i);
            GlobalColourTable[i] = RGB{grey, grey, grey};
        }
        return;
    }
    std::printf("Global colour map contains %d entries.\n", int{colours});
    for (std::int16_t i = 0; i < colours; ++i) {
        if (std::fread(&GlobalColourTable[i], 1, 3, GIFfh) < 3) ERROR("Error reading global colour\n");
    }
}

}  // namespace

int QuibraMain(int argc, char** argv) {
    Opt = Options{};
    const OptionWords options = ReadOptions(argc, argv);
    switch (options.outcome) {
        case OptionOutcome::Help: PrintHelp(); return 0;
        case OptionOutcome::Version: std::printf("%s", VersionLine); return 0;
        case OptionOutcome::Unknown:
            std::fprintf(stderr, "quibra: unknown option %s\n%s", options.word, UsageLine);
            PrintOptionHelp(stderr);
            return 1;
        case OptionOutcome::Run: break;
    }
    // From the file name on, the words are read as the command line without options:
    // word 1 is the file name, 2 and 3 the sizes.
    argc -= options.first - 1;
    argv += options.first - 1;

    if (argc < 2) ERROR(UsageLine);

    GIFfh = std::fopen(argv[1], "rb");
    if (GIFfh == nullptr) {
        char line[1024];
        std::snprintf(line, sizeof line, "%s: %s", argv[1], std::strerror(errno));
        ErrorWithHint("Open error\n", line);
    }

    if (argc > 2) {
        gx = SizeValue(argv[2]);
        if (gx == 0) ERROR("3rd parameter not numeric, (width)\n");
        gy = argc > 3 ? SizeValue(argv[3]) : std::int16_t{0};
        if (gy == 0) ERROR("4th parameter not numeric, (height)\n");
    } else {
        gx = 79;
        gy = 24;
        // The whole picture in view: without size words, as large as the terminal allows.
        if (Opt.fit && TerminalOutputSize(gx, gy)) Opt.sizeFromTerminal = true;
    }

    ReadHeader(argv[1]);
    ReadGlobalColours();
    Setup = DecoderSetup{};
    if (Opt.gif89a) {
        // Every string the table holds, and each image composed onto the screen of colours.
        Setup.longestString = 0;
        Setup.rowDone = ComposeRow;
        ResetComposing();
        AllocateScreen();
    } else {
        AllocateCanvas();
    }
    ImageNumber = 1;

    std::uint16_t error = 0;
    bool trailer = false;
    bool cutExtension = false;
    while (error == 0) {
        const int introducer = std::fgetc(GIFfh);
        if (introducer == EOF) break;  // a read error counts as the end of the file
        if (introducer == ',') {
            if (Opt.gif89a) BeforeImage();
            error = DoImage(GIFfh);
            if (Opt.gif89a) AfterImage();
        } else if (introducer == '!') {
            // extensions are skipped with --gif89a, and end the stream without it; a cut
            // extension ends the stream as the end of the file does
            cutExtension = Opt.gif89a && !SkipExtension(GIFfh);
            error = Opt.gif89a && !cutExtension ? 0 : 1;
        } else if (introducer == ';') {
            trailer = true;
            show(argv[1]);
            break;  // nothing after the trailer is read
        } else {
            std::printf("Unknown directive encountered.\n");
            error = 1;
        }
    }
    // With --gif89a a stream that stops short still shows what it holds, and says where the
    // file ended when it ended before its trailer.
    if (Opt.gif89a && !trailer) {
        if (cutExtension) {
            std::fprintf(stderr, "quibra: %s ends inside an extension block, before its trailer\n", argv[1]);
        } else if (std::feof(GIFfh) != 0) {
            std::fprintf(stderr, "quibra: %s ends before its trailer\n", argv[1]);
        }
        show(argv[1]);
    }

    std::printf("End of GIF session\n");
    return 0;
}
