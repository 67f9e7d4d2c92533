// A saved point of an animation: taking the state between two frames, and putting it back.
#include "savedpoint.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// A count word: the pixels it covers, and whether they are one pixel repeated (a run: one word
// of pixel follows) or a stretch of pixels that follow word by word.
constexpr std::uint32_t RunFlag = 0x80000000U;
constexpr std::uint64_t MostInAWord = RunFlag - 1;
// Four equal pixels and more are a run: two words where they would take four or more, and the
// stretch before them ends for it at no cost.
constexpr std::uint64_t ShortestRun = 4;

constexpr std::uint64_t PrefixWords = sizeof(Tables::Prefix) / 4;
constexpr std::uint64_t SuffixWords = sizeof(Tables::Suffix) / 4;
constexpr std::uint64_t ColourWords = sizeof(Decoder::LocalColourTable) / 4;
constexpr std::uint64_t TableWords = PrefixWords + SuffixWords + ColourWords;
static_assert(TableWords * 4 == sizeof(Tables::Prefix) + sizeof(Tables::Suffix) + sizeof(Decoder::LocalColourTable));

inline std::uint32_t Word(const ScreenPixel& p) {
    std::uint32_t w;
    std::memcpy(&w, &p, 4);
    return w;
}

// The most words that the runs of n pixels take: a count word for each stretch and each run
// covers at least the words a run saves, so the pixels' own words, and a few more where a
// count cannot hold them all.
constexpr std::uint64_t MostWords(std::uint64_t n) { return n + 4 + 2 * (n / MostInAWord); }

std::uint64_t Stretch(const ScreenPixel* pixels, std::uint64_t from, std::uint64_t to, std::uint32_t* out, std::uint64_t at) {
    while (from < to) {
        const std::uint64_t count = std::min(to - from, MostInAWord);
        out[at++] = static_cast<std::uint32_t>(count);
        std::memcpy(out + at, pixels + from, count * 4);
        at += count;
        from += count;
    }
    return at;
}

// Writes the runs of n pixels at out; answers the words written.
std::uint64_t Encode(const ScreenPixel* pixels, std::uint64_t n, std::uint32_t* out) {
    std::uint64_t at = 0, stretch = 0, i = 0;
    while (i < n) {
        const std::uint32_t value = Word(pixels[i]);
        std::uint64_t j = i + 1;
        while (j < n && Word(pixels[j]) == value) ++j;
        if (j - i >= ShortestRun) {
            at = Stretch(pixels, stretch, i, out, at);
            for (std::uint64_t left = j - i; left > 0;) {
                const std::uint64_t count = std::min(left, MostInAWord);
                out[at++] = RunFlag | static_cast<std::uint32_t>(count);
                out[at++] = value;
                left -= count;
            }
            stretch = j;
        }
        i = j;
    }
    return Stretch(pixels, stretch, n, out, at);
}

// Writes the pixels that words of runs hold at to.
void Decode(const std::uint32_t* in, std::uint64_t words, ScreenPixel* to) {
    for (std::uint64_t at = 0; at < words;) {
        const std::uint32_t head = in[at++];
        const std::uint32_t count = head & ~RunFlag;
        if ((head & RunFlag) == 0) {
            std::memcpy(to, in + at, std::size_t{count} * 4);
            at += count;
        } else if (in[at] == 0) {
            std::memset(to, 0, std::size_t{count} * 4);
            ++at;
        } else {
            const std::uint32_t value = in[at++];
            for (std::uint32_t k = 0; k < count; ++k) std::memcpy(to + k, &value, 4);
        }
        to += count;
    }
}

}  // namespace

SavedPoint::~SavedPoint() { Release(); }

SavedPoint::SavedPoint(SavedPoint&& other) noexcept { *this = std::move(other); }

SavedPoint& SavedPoint::operator=(SavedPoint&& other) noexcept {
    if (this != &other) {
        Release();
        memory_ = other.memory_;
        block_ = std::exchange(other.block_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
        screenWords_ = other.screenWords_;
        keptWords_ = other.keptWords_;
        top_ = other.top_;
        end_ = other.end_;
        firstImage_ = other.firstImage_;
        disposal_ = other.disposal_;
        kept_ = other.kept_;
        place_ = other.place_;
    }
    return *this;
}

void SavedPoint::Release() {
    if (memory_ != nullptr) memory_->Release(block_, bytes_);
    block_ = nullptr;
    bytes_ = 0;
}

bool SavedPoint::Save(const Composer& composer, const Decoder& decoder, PixelMemory& memory) {
    Release();
    if (composer.one_.on) return false;
    const Composer::Pending& waiting = composer.waiting_;
    const std::uint64_t rows = composer.drawnEnd_ > composer.drawnTop_ ? composer.drawnEnd_ - composer.drawnTop_ : 0;
    const std::uint64_t screenPixels = rows * composer.width_;
    kept_ = waiting.saved.pixels != nullptr;
    const std::uint64_t keptPixels = kept_ ? waiting.saved.count : 0;
    const std::uint64_t flagWords = kept_ ? (std::uint64_t{waiting.place.height} + 3) / 4 : 0;
    // The block as the worst case needs it; the pages past what the runs take go back at once.
    const std::uint64_t most = 4 * (TableWords + flagWords + MostWords(screenPixels) + (kept_ ? MostWords(keptPixels) : 0));
    block_ = static_cast<std::uint32_t*>(memory.Allocate(most));
    if (block_ == nullptr) return false;
    memory_ = &memory;
    std::uint32_t* at = block_;
    std::memcpy(at, decoder.tables.Prefix, sizeof decoder.tables.Prefix);
    std::memcpy(at + PrefixWords, decoder.tables.Suffix, sizeof decoder.tables.Suffix);
    std::memcpy(at + PrefixWords + SuffixWords, decoder.LocalColourTable, sizeof decoder.LocalColourTable);
    at += TableWords;
    auto* flags = reinterpret_cast<std::uint8_t*>(at);
    for (std::uint32_t row = 0; kept_ && row < waiting.place.height; ++row) {
        flags[row] = row < waiting.saved.rows.size() && waiting.saved.rows[row] ? 1 : 0;
    }
    at += flagWords;
    top_ = composer.drawnTop_;
    end_ = composer.drawnEnd_;
    left_ = composer.drawnLeft_;
    right_ = composer.drawnRight_;
    screenWords_ = rows != 0 ? Encode(composer.screen_ + std::size_t{top_} * composer.width_, screenPixels, at) : 0;
    at += screenWords_;
    keptWords_ = kept_ ? Encode(waiting.saved.pixels, keptPixels, at) : 0;
    at += keptWords_;
    bytes_ = 4 * static_cast<std::uint64_t>(at - block_);
    memory.Shrink(block_, most, bytes_);
    firstImage_ = composer.firstImage_;
    disposal_ = waiting.disposal;
    place_ = waiting.place;
    return true;
}

bool SavedPoint::Restore(Composer& composer, Decoder& decoder) const {
    if (block_ == nullptr) return false;
    // The rows the composer has drawn outside the point's go back to transparent; the point's
    // rows are written whole.
    const std::uint32_t width = composer.width_;
    for (std::uint32_t y = composer.drawnTop_; y < composer.drawnEnd_; ++y) {
        if (y < top_ || y >= end_) std::memset(composer.ScreenRow(y), 0, std::size_t{width} * sizeof(ScreenPixel));
    }
    const std::uint32_t* at = block_ + TableWords;
    const std::uint64_t flagWords = kept_ ? (std::uint64_t{place_.height} + 3) / 4 : 0;
    const auto* flags = reinterpret_cast<const std::uint8_t*>(at);
    at += flagWords;
    if (end_ > top_) Decode(at, screenWords_, composer.ScreenRow(top_));
    at += screenWords_;
    composer.drawnTop_ = top_;
    composer.drawnEnd_ = end_;
    composer.drawnLeft_ = left_;
    composer.drawnRight_ = right_;
    composer.ReleaseOneTable();
    composer.Release(composer.current_);
    composer.Release(composer.waiting_.saved);
    composer.waiting_ = Composer::Pending{};
    composer.waiting_.disposal = disposal_;
    composer.waiting_.place = place_;
    composer.control_ = GraphicControl{};
    composer.started_ = false;
    composer.refused_ = false;
    composer.firstImage_ = firstImage_;
    std::memcpy(decoder.tables.Prefix, block_, sizeof decoder.tables.Prefix);
    std::memcpy(decoder.tables.Suffix, block_ + PrefixWords, sizeof decoder.tables.Suffix);
    std::memcpy(decoder.LocalColourTable, block_ + PrefixWords + SuffixWords, sizeof decoder.LocalColourTable);
    if (!kept_) return true;
    Composer::Saved& saved = composer.waiting_.saved;
    saved.count = std::uint64_t{place_.width} * place_.height;
    saved.pixels = static_cast<ScreenPixel*>(composer.memory_.Allocate(saved.count * sizeof(ScreenPixel)));
    if (saved.pixels == nullptr) {
        saved = Composer::Saved{};
        return false;
    }
    Decode(at, keptWords_, saved.pixels);
    saved.rows.resize(place_.height);
    for (std::uint32_t row = 0; row < place_.height; ++row) saved.rows[row] = flags[row] != 0;
    return true;
}
