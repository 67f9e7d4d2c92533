// A picture file of another format than GIF read into the picture the viewer shows, within the
// picture memory budget.
#include "load_format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "input.h"
#include "picture/memory.h"

std::string ReducedNote(std::uint32_t reduction, std::uint64_t fullBytes) {
    char size[32];
    const double gib = static_cast<double>(fullBytes) / (1u << 30);
    if (gib >= 1) {
        std::snprintf(size, sizeof size, "%.1f GiB", gib);
    } else {
        std::snprintf(size, sizeof size, "%.1f MiB", static_cast<double>(fullBytes) / (1u << 20));
    }
    // "4.0 GiB" is said "4 GiB"
    std::string amount = size;
    const std::size_t point = amount.find(".0 ");
    if (point != std::string::npos) amount.erase(point, 2);
    return "shown at 1/" + std::to_string(reduction) + ": the full picture needs " + amount +
           ", --memory raises the limit";
}

// Sides past 65535, or a picture that needs more than the budget even reduced, are refused
// from the header (decompression bomb); a picture past the budget is decoded reduced (picture
// past the budget). The file's bytes are read whole only for standard input (held already)
// and for a JPEG from a stream that cannot seek; a PNG file is read as its rows need it, a
// JPEG file twice from its start, its markers and then its scans (file's bytes held).
void LoadPictureFile(PictureSource& source, FileFormat format, const std::uint8_t* first, std::size_t count,
                     const Options& options, const RunLimits& limits, LoadedPicture& loaded) {
    FormatLimits within;
    within.maxBytes = limits.pictureBytes;
    within.budget = options.memory != 0 ? options.memory : DefaultPictureBudget();
    FormatResult result;
    // (a stream that cannot seek, such as a named pipe, is read whole as standard input is)
    const long after = source.whole == nullptr ? std::ftell(source.stream) : -1;
    if (format == FileFormat::Png && source.whole == nullptr) {
        result = DecodePngStream(source.stream, first, count, within);
    } else if (format == FileFormat::Jpeg && after >= 0 && std::fseek(source.stream, 0, SEEK_SET) == 0) {
        result = DecodeJpegStream(source.stream, within);
    } else {
        FileBytes read;
        const FileBytes* bytes = source.whole;
        if (bytes == nullptr) {
            if (!read.ReadRest(source.stream, first, count)) {
                char line[1024];
                std::snprintf(line, sizeof line, "%s: %s", source.shownName, std::strerror(errno));
                std::fprintf(stderr, "quibra: %s\n", line);
                throw ProgramEnd{1, line};
            }
            bytes = &read;
        }
        if (format != FileFormat::Png && format != FileFormat::Jpeg) {
            // The other formats' decoders decode whole: the budget is the most their picture may
            // take, and a larger one is refused from its size (picture past the budget).
            within.maxBytes = within.maxBytes != 0 && within.maxBytes < within.budget ? within.maxBytes : within.budget;
            within.budget = 0;
        }
        result = FindPictureFormat(format)->decode(bytes->data(), bytes->size(), within);
    }
    if (!result.ok()) {
        // the library's reason in one line, naming the file (picture refused)
        std::fprintf(stderr, "quibra: %s: %s\n", source.shownName, result.reason.c_str());
        throw ProgramEnd{1, result.reason};
    }
    // (the formats that are not reduced give their picture's own size)
    const std::uint32_t width = result.reduction > 1 ? result.width : result.picture.width();
    const std::uint32_t height = result.reduction > 1 ? result.height : result.picture.height();
    std::printf("Signature = \"%s\", Width = %u, Height = %u\n", FindPictureFormat(format)->name, unsigned{width},
                unsigned{height});
    if (result.reduction > 1) loaded.note = ReducedNote(result.reduction, result.fullBytes);
    loaded.file = std::make_unique<FilePicture>(std::move(result.picture));
    loaded.picture = loaded.file.get();
}
