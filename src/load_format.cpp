// A picture file of another format than GIF read into the picture the viewer shows, within the
// picture memory budget.
#include "load_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "formats/webp_frames.h"
#include "input.h"
#include "picture/memory.h"
#include "picture/webp_frames.h"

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

namespace {

// A JPEG picture held reduced to its first view, read again finer from its file (its descriptor
// kept open, so that it is the same file whatever becomes of its name) or from standard input's
// bytes, which the run holds.
class FinerJpeg : public FinerSource {
public:
    FinerJpeg(FilePicture& picture, std::FILE* stream, const FileBytes* bytes, const FormatLimits& limits,
              const FormatResult& first)
        : picture_(picture),
          stream_(stream),
          bytes_(bytes),
          limits_(limits),
          width_(first.width),
          height_(first.height),
          floor_(first.budgetReduction),
          fullBytes_(first.fullBytes) {
        limits_.view = {};
    }
    FinerJpeg(const FinerJpeg&) = delete;
    FinerJpeg& operator=(const FinerJpeg&) = delete;
    ~FinerJpeg() override {
        if (stream_ != nullptr) std::fclose(stream_);
    }

    std::uint32_t Reduction() const override { return picture_.Reduction(); }
    bool Refine(std::uint32_t reduction, std::string& note) override;

private:
    // Says once why the picture stays as it is, and asks no more.
    bool Stays(std::string& note, std::string why) {
        if (!said_) note = std::move(why);
        said_ = true;
        floor_ = picture_.Reduction();
        return false;
    }

    FilePicture& picture_;
    std::FILE* stream_;
    const FileBytes* bytes_;
    FormatLimits limits_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t floor_;  // the budget's reduction: never finer than this
    std::uint64_t fullBytes_;
    bool said_ = false;
};

bool FinerJpeg::Refine(std::uint32_t reduction, std::string& note) {
    const std::uint32_t held = picture_.Reduction();
    const std::uint32_t asked = std::max(reduction, floor_);
    if (asked >= held) return Stays(note, ReducedNote(held, fullBytes_));
    FormatLimits limits = limits_;
    limits.leastReduction = asked;
    // the picture held counts against the budget while the finer one is decoded (picture read
    // again within the budget)
    const std::uint64_t heldBytes = std::uint64_t{picture_.Pixels().width()} * picture_.Pixels().height() * 4;
    limits.budget = limits.budget > heldBytes ? limits.budget - heldBytes : 1;
    FormatResult result = stream_ != nullptr ? DecodeJpegStream(stream_, limits)
                                             : DecodeJpeg(bytes_->data(), bytes_->size(), limits);
    if (!result.ok()) return Stays(note, "the picture cannot be read again: " + result.reason);
    // (file changed under the view)
    if (result.width != width_ || result.height != height_)
        return Stays(note, "the picture cannot be read again: its file has changed");
    if (result.reduction >= held) return Stays(note, ReducedNote(held, fullBytes_));
    if (result.reduction > asked) {  // finer, but not as fine as asked: the budget holds it there
        note = ReducedNote(result.reduction, fullBytes_);
        said_ = true;
        floor_ = result.reduction;
    }
    picture_.Replace(std::move(result.picture), result.reduction);
    return true;
}

// An animated WebP's frames, where they play, in place of its first frame: within the picture
// memory budget (the first frame's picture counted, until it goes), or, where they cannot be
// had, the first frame still with the status line saying why.
void PlayWebp(const FileBytes& bytes, std::uint64_t memory, LoadedPicture& loaded) {
    if (!WebpAnimated(bytes.data(), bytes.size())) return;
    std::string refusal;
    FormatLimits limits;
    limits.maxBytes = memory;
    std::unique_ptr<WebpFrames> frames = WebpFrames::Open(bytes.data(), bytes.size(), limits, refusal);
    if (frames == nullptr) {
        loaded.note = "the frames cannot be played: " + refusal;
        return;
    }
    if (!FramesPlay(loaded, frames->Durations().size())) return;
    const std::uint64_t first = std::uint64_t{loaded.file->Pixels().width()} * loaded.file->Pixels().height() * 4;
    loaded.webp = WebpAnimation::Of(std::move(frames), memory > first ? memory - first : 0, refusal);
    if (loaded.webp == nullptr) {
        loaded.note = "the frames cannot be played: " + refusal;
        return;
    }
    loaded.picture = loaded.webp.get();
    loaded.frames = loaded.webp.get();
    loaded.file.reset();
}

}  // namespace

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
    const FileBytes* webpBytes = nullptr;  // a WebP file's bytes where its frames may play
    std::uint64_t webpMemory = 0;
    // (a stream that cannot seek, such as a named pipe, is read whole as standard input is)
    const long after = source.whole == nullptr ? std::ftell(source.stream) : -1;
    // A JPEG that can be read again (a file, or standard input's bytes) is decoded for its first
    // view, where that is known (first view decoded as it is shown); one that cannot, whole.
    std::FILE* again = nullptr;
    if (format == FileFormat::Png && source.whole == nullptr) {
        result = DecodePngStream(source.stream, first, count, within);
    } else if (format == FileFormat::Jpeg && after >= 0 && std::fseek(source.stream, 0, SEEK_SET) == 0) {
        if (loaded.view.across != 0) {
            const int kept = fcntl(fileno(source.stream), F_DUPFD_CLOEXEC, 0);
            again = kept >= 0 ? fdopen(kept, "rb") : nullptr;
            if (again == nullptr && kept >= 0) close(kept);
        }
        FormatLimits shown = within;
        if (again != nullptr) shown.view = loaded.view;
        result = DecodeJpegStream(source.stream, shown);
    } else {
        // (an animated WebP's frames are read from its bytes while they play: they are kept)
        FileBytes local;
        FileBytes& read = format == FileFormat::Webp && loaded.plays ? loaded.read : local;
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
        FormatLimits shown = within;
        if (format == FileFormat::Jpeg && bytes == source.whole) shown.view = loaded.view;
        result = FindPictureFormat(format)->decode(bytes->data(), bytes->size(), shown);
        if (result.ok() && format == FileFormat::Webp && loaded.plays) {
            webpBytes = bytes;
            webpMemory = options.memory != 0 ? options.memory : DefaultPictureBudget();
        }
    }
    if (!result.ok()) {
        if (again != nullptr) std::fclose(again);
        // the library's reason in one line, naming the file (picture refused)
        std::fprintf(stderr, "quibra: %s: %s\n", source.shownName, result.reason.c_str());
        throw ProgramEnd{1, result.reason};
    }
    // (the formats that are not reduced give their picture's own size)
    const std::uint32_t width = result.reduction > 1 ? result.width : result.picture.width();
    const std::uint32_t height = result.reduction > 1 ? result.height : result.picture.height();
    std::printf("Signature = \"%s\", Width = %u, Height = %u\n", FindPictureFormat(format)->name, unsigned{width},
                unsigned{height});
    // (a picture reduced for its first view alone is no news; one the budget holds is)
    if (result.budgetReduction > 1 && result.budgetReduction == result.reduction)
        loaded.note = ReducedNote(result.reduction, result.fullBytes);
    if (result.reduction > 1) {
        const std::uint32_t reduction = result.reduction;
        loaded.file = std::make_unique<FilePicture>(std::move(result.picture), reduction, width, height);
    } else {
        loaded.file = std::make_unique<FilePicture>(std::move(result.picture));
    }
    loaded.picture = loaded.file.get();
    if (result.reduction > result.budgetReduction && (again != nullptr || source.whole != nullptr)) {
        loaded.finer = std::make_unique<FinerJpeg>(*loaded.file, again, source.whole, within, result);
        again = nullptr;
    }
    if (again != nullptr) std::fclose(again);
    if (webpBytes != nullptr) PlayWebp(*webpBytes, webpMemory, loaded);
}
