// The thumbnails of the run's files: each read quietly and made small, on a few threads the grid's screen steers.
#include "thumbnails.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include <pthread.h>
#include <sys/stat.h>

#include "formats/formats.h"
#include "input.h"
#include "picture/animation.h"
#include "picture/memory.h"
#include "shown_name.h"
#include "viewer/rawmode.h"

namespace {

// The largest file read for a thumbnail, whole in memory while it is decoded.
constexpr off_t ThumbnailFileBytes = off_t{256} << 20;
// The most a picture and its decoding take when it is decoded beside others (a photo of 800 x
// 600 at four bytes a pixel; a JPEG of 4000 x 3000 at 1/8).
constexpr std::uint64_t SmallDecode = std::uint64_t{2} << 20;

// Reads a pixel of a picture in any of the layouts an animation's screen or a file's picture
// takes: its colour, and whether it is opaque.
struct PixelAt {
    const PictureStore& s;
    ScreenPixel operator()(std::uint32_t x, std::uint32_t y) const {
        if (y < s.drawnTop || y >= s.drawnEnd || x < s.drawnLeft || x >= s.drawnRight) return ScreenPixel{0, 0, 0, 0};
        const std::size_t at = std::size_t{y} * s.width + x;
        if (s.layout == Layout::Colours) {
            const std::uint8_t* p = s.pixels + 4 * at;
            return ScreenPixel{p[0], p[1], p[2], p[3]};
        }
        if (s.layout == Layout::OneTable) {
            const DrawnRun& run = s.runs[y];
            if (x < run.begin || x >= run.end) return ScreenPixel{0, 0, 0, 0};
            const Colour& c = s.table[s.indices[at]];
            return ScreenPixel{c.red, c.green, c.blue, 1};
        }
        return ScreenPixel{0, 0, 0, 0};  // the classic canvas is never a thumbnail's source
    }
};

// The picture reduced to fit ThumbnailSide by ThumbnailSide (never enlarged), shape kept: each
// thumbnail pixel the mean of the pixels whose positions scale into it, transparent when more
// than half of them are, else the mean of the opaque ones (thumbnail means). Null when the
// memory cannot be had.
std::unique_ptr<FilePicture> Reduce(const PictureStore& store) {
    const std::uint64_t width = store.width, height = store.height;
    if (width == 0 || height == 0) return nullptr;
    const double fit = std::min({1.0, double{ThumbnailSide} / width, double{ThumbnailSide} / height});
    const auto across = static_cast<std::uint32_t>(std::clamp<double>(std::lround(width * fit), 1, ThumbnailSide));
    const auto down = static_cast<std::uint32_t>(std::clamp<double>(std::lround(height * fit), 1, ThumbnailSide));
    FormatPicture small = FormatPicture::Allocate(across, down);
    if (small.empty()) return nullptr;
    struct Sums {
        std::uint64_t red = 0, green = 0, blue = 0, opaque = 0, count = 0;
    };
    std::vector<Sums> row(across);
    std::vector<std::uint32_t> binOf(width);
    for (std::uint64_t x = 0; x < width; ++x) binOf[x] = static_cast<std::uint32_t>(x * across / width);
    const PixelAt at{store};
    auto flush = [&](std::uint32_t oy) {
        FormatPixel* out = small.row(oy);
        for (std::uint32_t ox = 0; ox < across; ++ox) {
            Sums& s = row[ox];
            if (s.count > 0 && 2 * s.opaque > s.count) {
                out[ox] = FormatPixel{static_cast<std::uint8_t>((s.red + s.opaque / 2) / s.opaque),
                                      static_cast<std::uint8_t>((s.green + s.opaque / 2) / s.opaque),
                                      static_cast<std::uint8_t>((s.blue + s.opaque / 2) / s.opaque), 1};
            }
            s = Sums{};
        }
    };
    std::uint32_t current = 0;
    for (std::uint64_t y = 0; y < height; ++y) {
        const auto oy = static_cast<std::uint32_t>(y * down / height);
        if (oy != current) flush(current);
        current = oy;
        for (std::uint64_t x = 0; x < width; ++x) {
            const ScreenPixel p = at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            Sums& s = row[binOf[x]];
            ++s.count;
            if (p.drawn == 0) continue;
            s.red += p.red;
            s.green += p.green;
            s.blue += p.blue;
            ++s.opaque;
        }
    }
    flush(current);
    return std::make_unique<FilePicture>(std::move(small));
}

// A decode that did not start, and why.
FormatResult Refused(const char* why) {
    FormatResult result;
    result.reason = why;
    return result;
}

// Whether a decoder refused a picture for the bytes it would take, past allowed.
bool PastTheBytes(const std::string& reason, std::uint64_t allowed) {
    const std::string past = "the " + std::to_string(allowed) + " bytes allowed";
    return reason.size() > past.size() && reason.compare(reason.size() - past.size(), past.size(), past) == 0;
}

// The picture made small, the whole picture gone as soon as it is (thumbnail means).
ThumbnailRead Made(const PictureStore& store) {
    std::unique_ptr<FilePicture> small = Reduce(store);
    if (small == nullptr) return ThumbnailRead{nullptr, "not enough memory for its thumbnail"};
    return ThumbnailRead{std::move(small), {}};
}

ThumbnailRead Made(FormatResult result) {
    if (!result.ok()) return ThumbnailRead{nullptr, result.reason};
    const FilePicture whole(std::move(result.picture));
    return Made(whole.Store());
}

// A GIF's first frame, composed as the viewer would show it first (thumbnail of a GIF), on a
// screen of at most SmallDecode bytes; a larger screen waits for the one large decode at a time.
ThumbnailRead GifThumbnail(const FileBytes& file, std::uint64_t runBytes, std::mutex& large) {
    auto compose = [&](std::uint64_t limit) {
        PixelMemory memory;
        memory.limit = limit;
        std::string refusal;
        // no saved point but the start's: the first frame is all a thumbnail shows
        std::unique_ptr<Animation> animation = Animation::FromBytes(
            std::vector<std::uint8_t>(file.data(), file.data() + file.size()), memory, refusal, PointBudget{0, 0});
        if (animation == nullptr) return ThumbnailRead{nullptr, refusal};
        if (animation->Frames() == 0 || !animation->Show(0)) {
            return ThumbnailRead{nullptr, animation->Why().empty() ? "no frame can be shown" : animation->Why()};
        }
        return Made(animation->Store());
    };
    ThumbnailRead read = compose(SmallDecode);
    if (read.picture != nullptr || read.why.rfind("not enough memory", 0) != 0) return read;
    const std::lock_guard<std::mutex> one(large);  // (large decodes one at a time)
    return compose(runBytes);
}

// A picture file of another format. A PNG or a JPEG is read from its stream within a budget of
// SmallDecode bytes, reduced as it is decoded to the least power of two that fits (a JPEG at a
// DCT scale of up to 1/8, a PNG summed as its rows stream), a JPEG further to the least
// reduction that still leaves ThumbnailSide pixels; one that needs more even so (a
// progressive JPEG's coefficients, a huge PNG) waits for the one large decode at a time and is
// decoded within the run's budget at a quarter of its sides at least. The other formats decode
// whole: one past SmallDecode bytes waits for the one large decode too (large decodes one at a
// time), so that the threads together hold one large picture at most.
ThumbnailRead FormatThumbnail(const PictureFormat& kind, std::FILE* stream, const std::uint8_t* first,
                              std::size_t count, std::uint64_t runBytes, const Options& options, std::mutex& large) {
    const std::uint64_t budget = options.memory != 0 ? options.memory : DefaultPictureBudget();
    auto decode = [&](const FormatLimits& within) -> FormatResult {
        if (kind.format == FileFormat::Png) {
            if (std::fseek(stream, static_cast<long>(count), SEEK_SET) != 0) return Refused(std::strerror(errno));
            return DecodePngStream(stream, first, count, within);
        }
        if (kind.format == FileFormat::Jpeg) {
            if (std::fseek(stream, 0, SEEK_SET) != 0) return Refused(std::strerror(errno));
            return DecodeJpegStream(stream, within);
        }
        FileBytes file;
        if (std::fseek(stream, static_cast<long>(count), SEEK_SET) != 0 || !file.ReadRest(stream, first, count)) {
            return Refused(std::strerror(errno));
        }
        return kind.decode(file.data(), file.size(), within);
    };
    const bool reduces = kind.format == FileFormat::Png || kind.format == FileFormat::Jpeg;
    FormatLimits within;
    within.maxBytes = runBytes;
    // a JPEG no finer than the thumbnail shows: the least reduction that leaves it its pixels
    within.view = FormatLimits::View{ThumbnailSide, ThumbnailSide, 1, 1};
    if (reduces) {
        within.budget = SmallDecode;
    } else {
        within.maxBytes = runBytes != 0 ? std::min(runBytes, SmallDecode) : SmallDecode;
    }
    FormatResult result = decode(within);
    const std::uint64_t small = runBytes != 0 ? std::min(runBytes, SmallDecode) : SmallDecode;
    const std::uint64_t allowed = reduces ? small : within.maxBytes;
    if (result.ok() || !PastTheBytes(result.reason, allowed)) return Made(std::move(result));
    const std::lock_guard<std::mutex> one(large);  // until its whole picture has gone
    within.maxBytes = runBytes;
    if (reduces) {
        within.budget = budget;
        within.leastReduction = 4;
    } else {
        within.maxBytes = runBytes != 0 && runBytes < budget ? runBytes : budget;
    }
    return Made(decode(within));
}

}  // namespace

ThumbnailRead ReadThumbnail(const char* name, const Options& options, std::uint64_t pictureBytes, std::mutex& large) {
    // (standard input in the grid)
    if (*name == '\0') return ThumbnailRead{nullptr, "standard input: open it to see it"};
    try {
        std::FILE* stream = std::fopen(name, "rb");
        if (stream == nullptr) return ThumbnailRead{nullptr, std::strerror(errno)};
        struct stat about {};
        if (fstat(fileno(stream), &about) == 0 && about.st_size > ThumbnailFileBytes) {
            std::fclose(stream);  // (thumbnail of a huge file)
            return ThumbnailRead{nullptr, "a file of more than 256 MiB: open it to see it"};
        }
        std::uint8_t first[SniffBytes] = {};
        const std::size_t count = std::fread(first, 1, sizeof first, stream);
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closed(stream, std::fclose);
        if (count == 0) {
            return ThumbnailRead{nullptr, std::ferror(stream) != 0 ? std::strerror(errno) : "an empty file"};
        }
        const FileFormat format = SniffFormat(first, count);
        if (format == FileFormat::Gif) {
            if (!options.gif89a && std::memcmp(first, "GIF89a", 6) == 0) {
                return ThumbnailRead{nullptr, "a GIF89a file: --gif89a reads it"};
            }
            FileBytes file;
            if (!file.ReadRest(stream, first, count)) return ThumbnailRead{nullptr, std::strerror(errno)};
            return GifThumbnail(file, pictureBytes, large);
        }
        const PictureFormat* kind = FindPictureFormat(format);
        if (kind == nullptr) return ThumbnailRead{nullptr, "not a picture quibra reads"};
        if (!kind->built) return ThumbnailRead{nullptr, std::string("this quibra was built without ") + kind->name};
        if (!options.formats) {
            return ThumbnailRead{nullptr, std::string("a ") + kind->name + " picture: --formats reads it"};
        }
        return FormatThumbnail(*kind, stream, first, count, pictureBytes, options, large);
    } catch (const std::bad_alloc&) {
        return ThumbnailRead{nullptr, "not enough memory to read it"};
    }
}

ThumbnailReader::ThumbnailReader(std::vector<std::string> names, std::vector<std::string> shown, const Options& options,
                                 std::uint64_t pictureBytes)
    : names_(std::move(names)), shown_(std::move(shown)), options_(options), pictureBytes_(pictureBytes),
      slots_(names_.size()) {}

ThumbnailReader::~ThumbnailReader() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

unsigned ThumbnailReader::Threads() { return std::clamp(std::thread::hardware_concurrency(), 1U, 4U); }

std::string ThumbnailReader::Label(int k) const {
    const std::string& name = names_[static_cast<std::size_t>(k)];
    const std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos || slash + 1 == name.size()) return shown_[static_cast<std::size_t>(k)];
    return ShownName(std::string_view(name).substr(slash + 1));  // as the status line shows a name
}

// The threads start with every signal blocked, so that the terminal's handlers only ever run
// on the viewer's thread (they give the terminal back, and stop or end the process from there:
// threads and signals).
void ThumbnailReader::Start() {
    started_ = true;
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    for (unsigned t = 0; t < Threads(); ++t) {
        try {
            threads_.emplace_back(&ThumbnailReader::Work, this);
        } catch (const std::system_error&) {
            break;  // no more threads to be had (no thread for the thumbnails)
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void ThumbnailReader::Want(int first, int count) {
    std::vector<int> now;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        first_ = std::clamp(first, 0, Count());
        count_ = std::clamp(count, 0, Count() - first_);
        ahead_ = first_ + count_;
        behind_ = 0;
        if (!started_) Start();
        if (threads_.empty()) {
            // without a thread, the screen's files are read here, before it is drawn
            for (int k = first_; k < first_ + count_; ++k) {
                Slot& slot = slots_[static_cast<std::size_t>(k)];
                if (slot.state != State::Unread) continue;
                slot.state = State::Reading;
                now.push_back(k);
            }
        }
    }
    for (const int k : now) ReadOne(k);
    work_.notify_all();
}

// The next file to read: the screen's, then those after it, then those before it; -1 for none
// (a folder of thousands).
int ThumbnailReader::NextLocked() {
    auto unread = [this](int k) { return slots_[static_cast<std::size_t>(k)].state == State::Unread; };
    for (int k = first_; k < first_ + count_; ++k) {
        if (unread(k)) return k;
    }
    for (; ahead_ < Count(); ++ahead_) {
        if (unread(ahead_)) return ahead_;
    }
    for (; behind_ < first_; ++behind_) {
        if (unread(behind_)) return behind_;
    }
    return -1;
}

// File k, marked as in reading already.
void ThumbnailReader::ReadOne(int k) {
    ThumbnailRead read = ReadThumbnail(names_[static_cast<std::size_t>(k)].c_str(), options_, pictureBytes_, large_);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        Slot& slot = slots_[static_cast<std::size_t>(k)];
        slot.read = std::move(read);
        slot.state = State::Read;
        finished_.push_back(k);
        ++read_;
    }
    WakeForWork();
}

void ThumbnailReader::Work() {
    for (;;) {
        int k = -1;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [&] { return stop_ || (k = NextLocked()) >= 0; });
            if (stop_) return;
            slots_[static_cast<std::size_t>(k)].state = State::Reading;
        }
        ReadOne(k);
    }
}

std::vector<int> ThumbnailReader::TakeFinished() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> taken;
    taken.swap(finished_);
    for (const int k : taken) slots_[static_cast<std::size_t>(k)].handed = true;
    return taken;
}

const Picture* ThumbnailReader::Thumbnail(int k) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const Slot& slot = slots_[static_cast<std::size_t>(k)];
    return slot.handed ? slot.read.picture.get() : nullptr;
}

std::string ThumbnailReader::Why(int k) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const Slot& slot = slots_[static_cast<std::size_t>(k)];
    return slot.handed ? slot.read.why : std::string();
}

int ThumbnailReader::Finished() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return read_;
}
