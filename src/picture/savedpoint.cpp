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
        state_ = other.state_;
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
    state_.kept = waiting.saved.pixels != nullptr;
    const std::uint64_t keptPixels = state_.kept ? waiting.saved.count : 0;
    const std::uint64_t flagWords = state_.kept ? (std::uint64_t{waiting.place.height} + 3) / 4 : 0;
    // The block as the worst case needs it; the pages past what the runs take go back at once.
    const std::uint64_t most = 4 * (TableWords + flagWords + MostWords(screenPixels) + (state_.kept ? MostWords(keptPixels) : 0));
    block_ = static_cast<std::uint32_t*>(memory.Allocate(most));
    if (block_ == nullptr) return false;
    memory_ = &memory;
    std::uint32_t* at = block_;
    std::memcpy(at, decoder.tables.Prefix, sizeof decoder.tables.Prefix);
    std::memcpy(at + PrefixWords, decoder.tables.Suffix, sizeof decoder.tables.Suffix);
    std::memcpy(at + PrefixWords + SuffixWords, decoder.LocalColourTable, sizeof decoder.LocalColourTable);
    at += TableWords;
    auto* flags = reinterpret_cast<std::uint8_t*>(at);
    for (std::uint32_t row = 0; state_.kept && row < waiting.place.height; ++row) {
        flags[row] = row < waiting.saved.rows.size() && waiting.saved.rows[row] ? 1 : 0;
    }
    at += flagWords;
    state_.top = composer.drawnTop_;
    state_.end = composer.drawnEnd_;
    state_.left = composer.drawnLeft_;
    state_.right = composer.drawnRight_;
    state_.screenWords = rows != 0 ? Encode(composer.screen_ + std::size_t{state_.top} * composer.width_, screenPixels, at) : 0;
    at += state_.screenWords;
    state_.keptWords = state_.kept ? Encode(waiting.saved.pixels, keptPixels, at) : 0;
    at += state_.keptWords;
    bytes_ = 4 * static_cast<std::uint64_t>(at - block_);
    memory.Shrink(block_, most, bytes_);
    state_.firstImage = composer.firstImage_;
    state_.disposal = waiting.disposal;
    state_.place = waiting.place;
    return true;
}

bool SavedPoint::Restore(Composer& composer, Decoder& decoder) const {
    if (block_ == nullptr) return false;
    // The rows the composer has drawn outside the point's go back to transparent; the point's
    // rows are written whole.
    const std::uint32_t width = composer.width_;
    for (std::uint32_t y = composer.drawnTop_; y < composer.drawnEnd_; ++y) {
        if (y < state_.top || y >= state_.end) std::memset(composer.ScreenRow(y), 0, std::size_t{width} * sizeof(ScreenPixel));
    }
    const std::uint32_t* at = block_ + TableWords;
    const std::uint64_t flagWords = state_.kept ? (std::uint64_t{state_.place.height} + 3) / 4 : 0;
    const auto* flags = reinterpret_cast<const std::uint8_t*>(at);
    at += flagWords;
    if (state_.end > state_.top) Decode(at, state_.screenWords, composer.ScreenRow(state_.top));
    at += state_.screenWords;
    composer.Restart();
    composer.drawnTop_ = state_.top;
    composer.drawnEnd_ = state_.end;
    composer.drawnLeft_ = state_.left;
    composer.drawnRight_ = state_.right;
    composer.waiting_.disposal = state_.disposal;
    composer.waiting_.place = state_.place;
    composer.firstImage_ = state_.firstImage;
    std::memcpy(decoder.tables.Prefix, block_, sizeof decoder.tables.Prefix);
    std::memcpy(decoder.tables.Suffix, block_ + PrefixWords, sizeof decoder.tables.Suffix);
    std::memcpy(decoder.LocalColourTable, block_ + PrefixWords + SuffixWords, sizeof decoder.LocalColourTable);
    if (!state_.kept) return true;
    Composer::Saved& saved = composer.waiting_.saved;
    saved.count = std::uint64_t{state_.place.width} * state_.place.height;
    saved.pixels = static_cast<ScreenPixel*>(composer.memory_.Allocate(saved.count * sizeof(ScreenPixel)));
    if (saved.pixels == nullptr) {
        saved = Composer::Saved{};
        return false;
    }
    Decode(at, state_.keptWords, saved.pixels);
    saved.rows.resize(state_.place.height);
    for (std::uint32_t row = 0; row < state_.place.height; ++row) saved.rows[row] = flags[row] != 0;
    return true;
}
