// One file read into the picture the viewer shows: a GIF's blocks, or a PNG or JPEG picture.
#include "load.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/fatal.h"
#include "formats/formats.h"
#include "gif/header.h"
#include "load_format.h"
#include "shown_name.h"
#include "version.h"

PictureSource::~PictureSource() {
    if (stream != nullptr) std::fclose(stream);
}

namespace {


// What a file that is not the GIF the program reads is, from its first bytes: a line that says
// what reads it (or which format this build left out: format left out), or null.
const char* WhatItIs(const char* name, const Options& options, FileFormat format, const std::uint8_t* first,
                     std::size_t count, char* line, std::size_t room) {
    const bool gif89a = count >= 6 && std::memcmp(first, "GIF89a", 6) == 0;
    const PictureFormat* picture = FindPictureFormat(format);
    if (gif89a && !options.gif89a) {
        std::snprintf(line, room, "%s is a GIF89a file: quibra --gif89a %s reads it (--modern for the full viewer)",
                      name, name);
    } else if (picture != nullptr) {
        if (picture->built) {
            std::snprintf(line, room,
                          "%s is a %s picture, not a GIF: quibra --formats %s reads it (--modern for the full viewer)",
                          name, picture->name, name);
        } else {
            std::snprintf(line, room, "%s is a %s picture, not a GIF: this quibra was built without %s support", name,
                          picture->name, picture->name);
        }
    } else {
        return nullptr;
    }
    return line;
}

// The signature: a GIF the options read goes on (sig holds it), a PNG or JPEG picture under
// --formats is answered with its first bytes (known by its first bytes), and anything else is
// the classic message (an empty standard input's with its own hint: empty standard input).
FileFormat ReadKind(PictureSource& source, const Options& options, char sig[7], std::uint8_t first[SniffBytes],
                    std::size_t& count) {
    const bool read = ReadSignature(source.stream, sig);
    if (read && (std::strcmp(sig, "GIF87a") == 0 || (options.gif89a && std::strcmp(sig, "GIF89a") == 0))) {
        return FileFormat::Gif;
    }
    // (the file is left here: a few more bytes tell the other formats apart)
    std::memcpy(first, sig, 6);
    count = read ? 6 + std::fread(first + 6, 1, SniffBytes - 6, source.stream) : 0;
    const FileFormat format = SniffFormat(first, count);
    if (options.formats && FindPictureFormat(format) != nullptr) return format;
    // Under --gif89a any GIF is read: a file that is none is no GIF at all.
    const char* message = options.gif89a ? "Not a GIF file...\n" : "Not an 87a GIF file...\n";
    if (source.whole != nullptr && source.whole->size() == 0) ErrorWithHint(message, "standard input is empty");
    char line[1024];
    const char* hint = WhatItIs(source.shownName, options, format, first, count, line, sizeof line);
    if (hint != nullptr) ErrorWithHint(message, hint);
    ERROR(message);
}

// The screen descriptor and the global colour table after the signature, with their report.
void ReadHead(std::FILE* fh, const char* sig, StreamHead& head) {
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

// The whole file of a stream, from its start; false, with errno set, when it cannot be read.
bool ReadWhole(std::FILE* stream, std::vector<std::uint8_t>& bytes) {
    if (std::fseek(stream, 0, SEEK_SET) != 0) return false;
    std::uint8_t block[65536];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, stream);
        bytes.insert(bytes.end(), block, block + got);
        if (got == sizeof block) continue;
        if (std::ferror(stream) == 0) return true;
        if (errno == 0) errno = EIO;
        return false;
    }
}

// Where the frames of a stream of several images can play (at a terminal, with single keys),
// they are held from the file's bytes and shown in place of its last frame, whose screen goes;
// frames that cannot be had leave the last frame, and the status line says why.
void HoldFrames(PictureSource& source, LoadedPicture& loaded) {
    auto* reader = static_cast<Gif89aReader*>(loaded.reader.get());
    if (!loaded.plays || reader->Images() < 2) return;
    std::vector<std::uint8_t> bytes;
    try {
        if (source.whole != nullptr) {
            bytes.assign(source.whole->data(), source.whole->data() + source.whole->size());
        } else if (!ReadWhole(source.stream, bytes)) {
            loaded.note = std::string("the frames cannot be played: ") + std::strerror(errno);
            return;
        }
    } catch (const std::bad_alloc&) {
        loaded.note = "the frames cannot be played: not enough memory for the file";
        return;
    }
    std::string refusal;
    std::unique_ptr<Animation> animation = Animation::FromBytes(std::move(bytes), loaded.memory, refusal);
    if (animation == nullptr) {
        loaded.note = "the frames cannot be played: " + refusal;
        return;
    }
    loaded.animation = std::move(animation);
    loaded.picture = loaded.animation.get();
    loaded.frames = loaded.animation.get();
    loaded.reader.reset();
}

// The GIF's blocks after its head, onto the canvas or the composed screen.
void LoadGif(PictureSource& source, const Options& options, const RunLimits& limits, LoadedPicture& loaded) {
    std::FILE* const GIFfh = source.stream;
    loaded.memory.limit = limits.pictureBytes;
    if (options.gif89a) {
        loaded.reader = std::make_unique<Gif89aReader>(loaded.memory);
    } else {
        loaded.reader = std::make_unique<ClassicReader>(loaded.memory);
    }
    loaded.reader->Allocate(loaded.head->gdesc);
    loaded.decoder = std::make_unique<Decoder>();
    // Under --gif89a every string the table holds is placed.
    if (options.gif89a) loaded.decoder->longestString = 0;
    ReportPrinter report;
    const BlocksEnd end = loaded.reader->ReadBlocks(GIFfh, *loaded.head, *loaded.decoder, report);
    if (end == BlocksEnd::Trailer) {
        loaded.picture = &loaded.reader->Shown(*loaded.decoder);
    } else if (options.gif89a) {
        // A stream that stops short still shows what it holds, and says where the file ended
        // when it ended before its trailer.
        if (end == BlocksEnd::CutExtension) {
            std::fprintf(stderr, "quibra: %s ends inside an extension block, before its trailer\n", source.shownName);
        } else if (end == BlocksEnd::EndOfFile) {
            std::fprintf(stderr, "quibra: %s ends before its trailer\n", source.shownName);
        }
        loaded.picture = &loaded.reader->Shown(*loaded.decoder);
    }
    if (options.gif89a) HoldFrames(source, loaded);
}

}  // namespace

bool NamesStandardInput(const Options& options, const char* name) {
    return options.Any() && std::strcmp(name, "-") == 0;
}

void ErrorWithHint(const char* str, const char* hint) {
    std::printf("%s", str);
    std::fflush(stdout);  // the hint follows the message on a terminal that shows both
    std::fprintf(stderr, "quibra: %s\n", hint);
    throw ProgramEnd{1, hint};
}

void OpenPicture(const char* name, const FileBytes* input, PictureSource& source) {
    source.name = name;
    source.quoted = ShownName(name);
    source.shownName = source.quoted.c_str();
    if (input != nullptr) {
        source.shownName = "standard input";
        source.whole = input;
        // (an empty input has no bytes to open a stream on: every read of it fails at once)
        source.stream = input->size() > 0 ? fmemopen(const_cast<std::uint8_t*>(input->data()), input->size(), "rb")
                                          : std::fopen("/dev/null", "rb");
    } else {
        source.stream = std::fopen(name, "rb");
    }
    if (source.stream == nullptr) {
        char line[1024];
        std::snprintf(line, sizeof line, "%s: %s", source.shownName, std::strerror(errno));
        ErrorWithHint("Open error\n", line);
    }
}

void LoadPicture(PictureSource& source, const Options& options, const RunLimits& limits, LoadedPicture& loaded) {
    char sig[7];
    std::uint8_t first[SniffBytes] = {};
    std::size_t count = 0;
    const FileFormat format = ReadKind(source, options, sig, first, count);
    if (format != FileFormat::Gif) {
        LoadPictureFile(source, format, first, count, options, limits, loaded);
        return;
    }
    loaded.head = std::make_unique<StreamHead>();
    ReadHead(source.stream, sig, *loaded.head);
    LoadGif(source, options, limits, loaded);
}
