// One file read into the picture the viewer shows: a GIF's blocks, or a PNG or JPEG picture.
#include "load.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "base/fatal.h"
#include "formats/formats.h"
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

// The first count bytes of the source (fewer at its end), from its start: from standard input's
// bytes, or read from the file.
std::size_t FirstBytes(PictureSource& source, std::uint8_t* to, std::size_t count) {
    if (source.whole == nullptr) return std::fread(to, 1, count, source.stream);
    const std::size_t n = std::min(count, source.whole->size());
    std::memcpy(to, source.whole->data(), n);
    return n;
}

// Whether the file is a directory (a directory's reason).
bool IsDirectory(const PictureSource& source) {
    struct stat status {};
    return source.stream != nullptr && fstat(fileno(source.stream), &status) == 0 && S_ISDIR(status.st_mode);
}

// The signature: a GIF the options read goes on (sig holds it), a PNG or JPEG picture under
// --formats is answered with its first bytes (known by its first bytes), and anything else is
// the classic message (an empty standard input's with its own hint: empty standard input; a
// directory under an option word with its own: a directory's reason).
FileFormat ReadKind(PictureSource& source, const Options& options, char sig[7], std::uint8_t first[SniffBytes],
                    std::size_t& count) {
    count = FirstBytes(source, first, 6);
    const bool read = count == 6;
    std::memcpy(sig, first, 6);
    sig[6] = '\0';
    if (read && (std::strcmp(sig, "GIF87a") == 0 || (options.gif89a && std::strcmp(sig, "GIF89a") == 0))) {
        return FileFormat::Gif;
    }
    // (the file is left here: a few more bytes tell the other formats apart)
    if (!read) {
        count = 0;
    } else if (source.whole == nullptr) {
        count += std::fread(first + 6, 1, SniffBytes - 6, source.stream);
    } else {
        count = FirstBytes(source, first, SniffBytes);
    }
    const FileFormat format = SniffFormat(first, count);
    if (options.formats && FindPictureFormat(format) != nullptr) return format;
    // Under --gif89a any GIF is read: a file that is none is no GIF at all.
    const char* message = options.gif89a ? "Not a GIF file...\n" : "Not an 87a GIF file...\n";
    if (source.whole != nullptr && source.whole->size() == 0) ErrorWithHint(message, "standard input is empty");
    char line[1024];
    if (options.Any() && IsDirectory(source)) {
        std::snprintf(line, sizeof line, "%s is a directory", source.shownName);
        ErrorWithHint(message, line);
    }
    const char* hint = WhatItIs(source.shownName, options, format, first, count, line, sizeof line);
    if (hint != nullptr) ErrorWithHint(message, hint);
    ERROR(message);
}

// The screen descriptor and the global colour table after the signature, with their report.
void ReadHead(GifStream& stream, const char* sig) {
    const GifEnd head = stream.ReadHead();
    if (head == GifEnd::ScreenShort) ERROR("Error reading screen descriptor\n");
    const GIFdescriptor& gdesc = stream.gdesc;
    std::printf("%s", VersionLine);
    std::printf("Signature = \"%s\", Width = %u, Height = %u\n", sig, unsigned{gdesc.gd_Width},
                unsigned{gdesc.gd_Height});
    if (HasGlobalColours(gdesc)) {
        std::printf("Global colour map contains %d entries.\n", int{ColourCount(gdesc.gd_ColInfo)});
    } else {
        std::printf("No global colour map supplied, using internal.\n");
    }
    if (head == GifEnd::GlobalColoursShort) ERROR("Error reading global colour\n");
}

// A count of image blocks that stands for "more than one" where the frames' count is not known
// yet: whether frames would play at all.
constexpr std::size_t SeveralImages = 2;

// Where the frames of a stream may play, its bytes in memory: the file mapped (a plain file),
// or read whole (a pipe given by name, read once as standard input is). Null, with the reason
// in the note, when they cannot be had; the file stays where it was. The signature, sig, has
// been read from the file already.
bool BytesInMemory(PictureSource& source, const char* sig, LoadedPicture& loaded, const std::uint8_t*& data,
                   std::size_t& size) {
    const int fd = fileno(source.stream);
    struct stat status {};
    const bool plain = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (plain ? loaded.mapped.Map(fd) : loaded.read.ReadRest(source.stream, reinterpret_cast<const std::uint8_t*>(sig), 6)) {
        data = plain ? loaded.mapped.data() : loaded.read.data();
        size = plain ? loaded.mapped.size() : loaded.read.size();
        return true;
    }
    loaded.note = std::string("the frames cannot be played: ") + std::strerror(errno);
    return false;
}

// The GIF's blocks after its head, onto the canvas, the composed screen, or the animation.
void LoadGif(PictureSource& source, const Options& options, const RunLimits& limits, const char* sig,
             LoadedPicture& loaded) {
    loaded.memory.limit = limits.pictureBytes;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    bool inMemory = source.whole != nullptr;
    if (source.whole != nullptr) {
        data = source.whole->data();
        size = source.whole->size();
    } else if (options.gif89a && FramesPlay(loaded, SeveralImages)) {
        inMemory = BytesInMemory(source, sig, loaded, data, size);
    }
    // (over bytes in memory the stream starts after the signature, as the file's does)
    if (inMemory) {
        loaded.bytes = std::make_unique<ByteStream>(data, size);
        loaded.bytes->Skip(6);
    } else {
        loaded.bytes = std::make_unique<ByteStream>(source.stream);
    }
    loaded.stream = std::make_unique<GifStream>(*loaded.bytes, options.gif89a ? EveryGifQuirks : ClassicQuirks);
    ReadHead(*loaded.stream, sig);

    GifStream* stream = loaded.stream.get();
    // What the composed screen's drawn rows may commit (the classic canvas is the classic one's,
    // and the classic program asks nothing of the system for it).
    const std::uint64_t budget = !options.gif89a ? 0 : options.memory != 0 ? options.memory : DefaultPictureBudget();
    if (inMemory && options.gif89a && FramesPlay(loaded, CountFrames(data, size, SeveralImages))) {
        std::string refusal;
        loaded.animation = Animation::Over(data, size, loaded.memory, refusal);
        if (loaded.animation != nullptr) {
            loaded.animation->ScreenBudget(budget);
            loaded.reader = std::make_unique<AnimationReader>(*loaded.animation);
            stream = &loaded.animation->Stream();
        } else {
            loaded.note = "the frames cannot be played: " + refusal;
        }
    }
    if (loaded.reader == nullptr) {
        if (options.gif89a) {
            auto reader = std::make_unique<Gif89aReader>(loaded.memory);
            reader->Screen().budget = budget;
            loaded.reader = std::move(reader);
        } else {
            loaded.reader = std::make_unique<ClassicReader>(loaded.memory);
        }
    }
    if (!loaded.reader->Allocate(stream->gdesc)) ERROR("Not enough memory\n");  // (canvas refused)
    ReportPrinter report;
    // (at a terminal where frames play, each line would be a write of its own)
    report.holdLines = loaded.animation != nullptr;
    const GifEnd end = loaded.reader->ReadBlocks(*stream, report);
    if (end == GifEnd::FrameNoMemory) ERROR("Not enough memory\n");  // (a kept rectangle refused)
    if (end == GifEnd::Trailer) {
        loaded.picture = &loaded.reader->Shown(*stream);
    } else if (options.gif89a) {
        // A stream that stops short still shows what it holds, and says where the file ended
        // when it ended before its trailer.
        if (end == GifEnd::CutExtension) {
            std::fprintf(stderr, "quibra: %s ends inside an extension block, before its trailer\n", source.shownName);
        } else if (end == GifEnd::EndOfFile) {
            std::fprintf(stderr, "quibra: %s ends before its trailer\n", source.shownName);
        }
        loaded.picture = &loaded.reader->Shown(*stream);
    }
    if (loaded.reader->PastBudget()) {
        // screen past the budget: the rows that fit are shown, as of a stream cut short
        const std::uint64_t MiB = std::uint64_t{1} << 20;
        char allowed[64];
        if (budget % MiB == 0) {
            std::snprintf(allowed, sizeof allowed, "%llu MiB", static_cast<unsigned long long>(budget / MiB));
        } else {
            std::snprintf(allowed, sizeof allowed, "%llu bytes", static_cast<unsigned long long>(budget));
        }
        std::fprintf(stderr, "quibra: %s: the screen needs more than the %s allowed: shown as far as it fits; "
                     "--memory raises the limit\n", source.shownName, allowed);
        if (loaded.animation == nullptr) {
            loaded.note = std::string("shown as far as it fits in ") + allowed + ", --memory raises the limit";
        }
    }
    if (loaded.animation != nullptr) {
        loaded.animation->Finish(end);
        if (FramesPlay(loaded, loaded.reader->Images())) loaded.frames = loaded.animation.get();
    }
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
        return;
    }
    source.stream = std::fopen(name, "rb");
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
    LoadGif(source, options, limits, sig, loaded);
}
