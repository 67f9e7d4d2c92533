// An animation's frames: the first pass over the stream, saved points, and frames composed on demand.
#include "animation.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "../gif/header.h"

namespace {

std::string FrameText(const char* before, std::size_t k, const char* after) {
    return before + std::to_string(k + 1) + after;
}

}  // namespace

std::unique_ptr<Animation> Animation::FromBytes(std::vector<std::uint8_t> bytes, PixelMemory& memory,
                                                std::string& refusal, const PointBudget& budget) {
    std::unique_ptr<Animation> animation(new Animation(std::move(bytes), memory, budget));
    refusal = animation->Open();
    if (!refusal.empty()) return nullptr;
    animation->FirstPass();
    return animation;
}

Animation::Animation(std::vector<std::uint8_t> bytes, PixelMemory& memory, const PointBudget& budget)
    : bytes_(std::move(bytes)), memory_(memory), budget_(budget), composer_(memory) {
    composer_.oneTable = false;       // saved points keep the screen in colours
    composer_.endsOnRefusal = false;  // a kept rectangle refused ends the animation, not the program
    decoder_->longestString = 0;      // every string the table holds is placed, as under --gif89a
}

Animation::~Animation() {
    points_.clear();  // (their blocks go back to the memory before the screen does)
    if (fh_ != nullptr) std::fclose(fh_);
}

// The stream's head and the screen; answers why they cannot be had, or nothing.
std::string Animation::Open() {
    if (bytes_.empty()) return "the file is empty";
    fh_ = fmemopen(bytes_.data(), bytes_.size(), "rb");
    if (fh_ == nullptr) return "the file cannot be read in memory";
    char sig[7];
    if (!ReadSignature(fh_, sig) || (std::strcmp(sig, "GIF87a") != 0 && std::strcmp(sig, "GIF89a") != 0)) {
        return "not a GIF file";
    }
    if (!ReadScreenDescriptor(fh_, gdesc_)) return "the screen descriptor is cut short";
    if (!ReadGlobalColours(fh_, gdesc_, GlobalColourTable)) return "the global colour table is cut short";
    if (!composer_.TryAllocate(gdesc_)) {
        return "not enough memory for a screen of " + std::to_string(gdesc_.gd_Width) + " x " +
               std::to_string(gdesc_.gd_Height);
    }
    interval_ = budget_.every;
    points_.push_back(Point{0, SavedPoint{}});
    if (!points_.back().state.Save(composer_, *decoder_, memory_)) return "not enough memory for the first saved point";
    return "";
}

// The block loop, as --gif89a reads the stream, each image composed as it comes.
void Animation::FirstPass() {
    GraphicControl next;  // the control for the next image
    bool lastIsGood = true;
    for (;;) {
        const int introducer = std::fgetc(fh_);
        if (introducer == EOF) {
            why_ = "the file ends before its trailer";
            break;
        }
        if (introducer == ';') break;  // nothing after the trailer is read
        if (introducer == '!') {
            if (SkipExtension(fh_, next, loop_)) continue;
            why_ = "the file ends inside an extension block";
            break;
        }
        if (introducer != ',') {
            why_ = frames_.empty() ? "an unknown block comes before the first frame"
                                   : FrameText("an unknown block follows frame ", frames_.size() - 1, "");
            break;
        }
        const Frame frame{std::ftell(fh_), next};
        next = GraphicControl{};
        const ImageEnd end = Compose(frame);
        why_ = Judge(end, frames_.size());
        if (!why_.empty()) {
            lastIsGood = false;
            break;
        }
        frames_.push_back(frame);
        inView_ = frames_.size() - 1;
        KeepPoint(frames_.size());
        if (end == ImageEnd::StreamEndsAfterData || end == ImageEnd::ReadFailure || end == ImageEnd::ReadFailureAfterClear) {
            why_ = "the file ends before its trailer";  // after the frame's last pixel
            break;
        }
    }
    // Points before frames that are not there serve nothing.
    std::erase_if(points_, [&](const Point& p) { return p.frame != 0 && p.frame >= frames_.size(); });
    if (!lastIsGood) {
        // The frame judged bad drew on the screen: the last good one is composed again.
        inView_ = NoFrame;
        if (!frames_.empty()) {
            Show(frames_.size() - 1);
        } else {
            points_.front().state.Restore(composer_, *decoder_);
        }
    }
}

// Why frame k (from 0) ends the animation, or nothing when it is good: every pixel of its
// rectangle decoded, however its data ended after that.
std::string Animation::Judge(ImageEnd end, std::size_t k) const {
    if (composer_.Refused()) return FrameText("not enough memory for frame ", k, "");
    switch (end) {
        case ImageEnd::DescriptorShort:
        case ImageEnd::LocalColoursShort:
        case ImageEnd::CodeSizeMissing: return FrameText("the file ends inside frame ", k, "");
        case ImageEnd::CodeSizeTooLarge: return FrameText("frame ", k, "'s data is corrupt (a code size above 11)");
        case ImageEnd::StringTooLong: return FrameText("frame ", k, "'s data is corrupt (a loop in its string table)");
        default: break;
    }
    if (decoder_->raster.Complete()) return "";
    if (end == ImageEnd::ReadFailure || end == ImageEnd::ReadFailureAfterClear) {
        return FrameText("the file ends inside frame ", k, "");
    }
    return FrameText("frame ", k, " is cut short: its data ends before its last pixel");
}

// After frame - 1: a point before frame when its number is a multiple of the interval, kept
// while a screen's worth of memory stays free beside the points (a kept rectangle may need it).
void Animation::KeepPoint(std::size_t frame) {
    if (interval_ == 0 || frame % interval_ != 0) return;
    Point point{frame, SavedPoint{}};
    const std::uint64_t screenBytes = std::uint64_t{gdesc_.gd_Width} * gdesc_.gd_Height * sizeof(ScreenPixel);
    if (!point.state.Save(composer_, *decoder_, memory_) || !memory_.Fits(screenBytes)) return;
    points_.push_back(std::move(point));
    Thin();
}

std::uint64_t Animation::PointBytes() const {
    std::uint64_t bytes = 0;
    for (const Point& p : points_) bytes += p.state.Bytes() + sizeof(Point);
    return bytes;
}

// While the points take more than their budget, every other one goes (never the start's).
void Animation::Thin() {
    const std::uint64_t screenBytes = std::uint64_t{gdesc_.gd_Width} * gdesc_.gd_Height * sizeof(ScreenPixel);
    while (points_.size() > 1 && PointBytes() > budget_.bytes + screenBytes) {
        interval_ *= 2;
        std::erase_if(points_, [&](const Point& p) { return p.frame % interval_ != 0; });
    }
}

// One frame onto the screen, as the block loop composes it.
ImageEnd Animation::Compose(const Frame& frame) {
    ++composed_;
    std::fseek(fh_, frame.offset, SEEK_SET);
    composer_.BeforeImage(frame.control);
    const ImageEnd end = decoder_->DoImage(fh_, gdesc_, GlobalColourTable, composer_, silent_);
    composer_.AfterImage();
    return end;
}

bool Animation::Show(std::size_t k) {
    if (k >= frames_.size()) return false;
    std::size_t target = k;
    std::size_t refused = 0;
    while (!ComposeTo(target, refused)) {
        // frame refused the memory it needs: the animation ends before it
        Cut(refused, FrameText("not enough memory for frame ", refused, ""));
        if (frames_.empty()) {
            ++composed_;
            points_.front().state.Restore(composer_, *decoder_);
            return false;
        }
        target = std::min(target, frames_.size() - 1);
    }
    return target == k;
}

// Composes frame k from the frame in view, or from the latest point at or before k where that
// is nearer (or k lies behind). False when frame `refused` could not be composed.
bool Animation::ComposeTo(std::size_t k, std::size_t& refused) {
    if (inView_ == k) return true;
    for (;;) {
        auto point = std::prev(std::upper_bound(points_.begin(), points_.end(), k,
                                                [](std::size_t frame, const Point& p) { return frame < p.frame; }));
        std::size_t from = point->frame;
        if (inView_ != NoFrame && inView_ < k && from <= inView_ + 1) {
            from = inView_ + 1;
        } else if (!point->state.Restore(composer_, *decoder_)) {
            // its kept rectangle cannot be had: an earlier point serves (the start's keeps none)
            inView_ = NoFrame;
            points_.erase(point);
            continue;
        }
        inView_ = NoFrame;
        for (std::size_t f = from; f <= k; ++f) {
            Compose(frames_[f]);
            if (composer_.Refused()) {
                refused = f;
                return false;
            }
            inView_ = f;
        }
        return true;
    }
}

void Animation::Cut(std::size_t k, const std::string& why) {
    frames_.resize(k);
    why_ = why;
    inView_ = NoFrame;
    std::erase_if(points_, [&](const Point& p) { return p.frame != 0 && p.frame >= k; });
}

std::vector<std::uint16_t> Animation::Delays() const {
    std::vector<std::uint16_t> delays;
    delays.reserve(frames_.size());
    for (const Frame& f : frames_) delays.push_back(f.control.delay);
    return delays;
}

std::uint32_t Animation::Plays() const {
    if (!loop_.present) return 1;
    return loop_.count == 0 ? 0 : std::uint32_t{loop_.count} + 1;
}
