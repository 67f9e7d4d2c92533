// An animation's frames: the first pass over the stream, saved points, and frames composed on demand.
#include "animation.h"

#include <algorithm>
#include <cstring>
#include <utility>


std::unique_ptr<Animation> Animation::FromBytes(std::vector<std::uint8_t> bytes, PixelMemory& memory,
                                                std::string& refusal, const PointBudget& budget) {
    std::unique_ptr<Animation> animation(new Animation(bytes.data(), bytes.size(), memory, budget));
    animation->owned_ = std::move(bytes);  // (the block moves with the vector: the stream's span stays)
    refusal = animation->Open();
    if (!refusal.empty()) return nullptr;
    animation->FirstPass();
    return animation;
}

std::unique_ptr<Animation> Animation::Over(const std::uint8_t* data, std::size_t size, PixelMemory& memory,
                                           std::string& refusal, const PointBudget& budget) {
    std::unique_ptr<Animation> animation(new Animation(data, size, memory, budget));
    refusal = animation->Open();
    if (!refusal.empty()) return nullptr;
    return animation;
}

Animation::Animation(const std::uint8_t* data, std::size_t size, PixelMemory& memory, const PointBudget& budget)
    : bytes_(data, size), stream_(bytes_, EveryGifQuirks), memory_(memory), budget_(budget), composer_(memory) {
    composer_.oneTable = false;       // saved points keep the screen in colours
}

Animation::~Animation() {
    points_.clear();  // (their blocks go back to the memory before the screen does)
}

// The stream's head and the screen; answers why they cannot be had, or nothing.
std::string Animation::Open() {
    if (bytes_.SpanSize() == 0) return StatusWords(GifEnd::Empty, NoFrame);
    char sig[7];
    if (!ReadSignature(bytes_, sig) || (std::strcmp(sig, "GIF87a") != 0 && std::strcmp(sig, "GIF89a") != 0)) {
        return StatusWords(GifEnd::NotGif, NoFrame);
    }
    const GifEnd head = stream_.ReadHead();
    if (head != GifEnd::EndCode) return StatusWords(head, NoFrame);
    const GIFdescriptor& gdesc = stream_.gdesc;
    if (!composer_.Allocate(gdesc)) {
        return StatusWords(GifEnd::ScreenNoMemory, NoFrame) + " " + std::to_string(gdesc.gd_Width) + " x " +
               std::to_string(gdesc.gd_Height);
    }
    interval_ = budget_.every;
    points_.push_back(Point{0, SavedPoint{}});
    if (!points_.back().state.Save(composer_, stream_.decoder(), memory_)) return StatusWords(GifEnd::PointNoMemory, NoFrame);
    return "";
}

// The block loop, as --gif89a reads the stream, each image composed as it comes; it stops at
// the first frame that ends the animation, and after a frame's data that ends the stream.
void Animation::FirstPass() {
    Finish(stream_.Frames([&](const GifFrame& frame) { return !EndsTheStream(Take(frame, silent_)) && !ended_; }));
}

GifEnd Animation::Take(const GifFrame& frame, Report& report) {
    const GifEnd end = Compose(frame, report);
    if (ended_) return end;  // read for its report only
    const GifEnd judged = Judge(end);
    if (judged != GifEnd::EndCode) {
        why_ = StatusWords(judged, frames_.size());
        ended_ = true;
        pastBudget_ = judged == GifEnd::FramePastBudget;
        return end;
    }
    frames_.push_back(frame);
    inView_ = frames_.size() - 1;
    KeepPoint(frames_.size());
    return end;
}

void Animation::Finish(GifEnd end) {
    if (!ended_ && end != GifEnd::Trailer) {
        // (a frame whose data ended the stream ends it before its trailer)
        why_ = StatusWords(end == GifEnd::FrameStops ? GifEnd::EndOfFile : end,
                           frames_.empty() ? NoFrame : frames_.size() - 1);
    }
    // Points before frames that are not there serve nothing.
    std::erase_if(points_, [&](const Point& p) { return p.frame != 0 && p.frame >= frames_.size(); });
    if (ended_) {
        // The frame judged bad (and any read after it) drew on the screen: the last good one is
        // composed again.
        inView_ = NoFrame;
        if (!frames_.empty()) {
            Show(frames_.size() - 1);
        } else {
            points_.front().state.Restore(composer_, stream_.decoder());
        }
    }
}

// How frame's end ends the animation, or EndCode when it is good: every pixel of its rectangle
// decoded, however its data ended after that.
GifEnd Animation::Judge(GifEnd end) const {
    if (composer_.Refused()) return GifEnd::FrameNoMemory;
    if (composer_.Full()) return GifEnd::FramePastBudget;  // screen past the budget
    switch (end) {
        case GifEnd::DescriptorShort:
        case GifEnd::LocalColoursShort:
        case GifEnd::CodeSizeMissing:
        case GifEnd::CodeSizeTooLarge:
        case GifEnd::StringTooLong: return end;
        default: break;
    }
    if (stream_.decoder().raster.Complete()) return GifEnd::EndCode;
    if (end == GifEnd::ReadFailure || end == GifEnd::ReadFailureAfterClear) return GifEnd::ReadFailure;
    return GifEnd::FrameCutShort;
}

// After frame - 1: a point before frame when its number is a multiple of the interval, kept
// while a screen's worth of memory stays free beside the points (a kept rectangle may need it).
void Animation::KeepPoint(std::size_t frame) {
    if (interval_ == 0 || frame % interval_ != 0) return;
    Point point{frame, SavedPoint{}};
    const std::uint64_t screenBytes = std::uint64_t{stream_.gdesc.gd_Width} * stream_.gdesc.gd_Height * sizeof(ScreenPixel);
    if (!point.state.Save(composer_, stream_.decoder(), memory_) || !memory_.Fits(screenBytes)) return;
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
    const std::uint64_t screenBytes = std::uint64_t{stream_.gdesc.gd_Width} * stream_.gdesc.gd_Height * sizeof(ScreenPixel);
    while (points_.size() > 1 && PointBytes() > budget_.bytes + screenBytes) {
        interval_ *= 2;
        std::erase_if(points_, [&](const Point& p) { return p.frame % interval_ != 0; });
    }
}

// One frame onto the screen, as the block loop composes it.
GifEnd Animation::Compose(const Frame& frame, Report& report) {
    ++composed_;
    composer_.BeforeImage(frame.control);
    const GifEnd end = stream_.DecodeFrame(frame, composer_, report);
    composer_.AfterImage();
    return end;
}

bool Animation::Show(std::size_t k) {
    if (k >= frames_.size()) return false;
    std::size_t target = k;
    std::size_t refused = 0;
    while (!ComposeTo(target, refused)) {
        // frame refused the memory it needs: the animation ends before it
        Cut(refused, StatusWords(GifEnd::FrameNoMemory, refused));
        if (frames_.empty()) {
            ++composed_;
            points_.front().state.Restore(composer_, stream_.decoder());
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
        } else if (!point->state.Restore(composer_, stream_.decoder())) {
            // its kept rectangle cannot be had: an earlier point serves (the start's keeps none)
            inView_ = NoFrame;
            points_.erase(point);
            continue;
        }
        inView_ = NoFrame;
        for (std::size_t f = from; f <= k; ++f) {
            Compose(frames_[f], silent_);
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
    if (!stream_.loop.present) return 1;
    return stream_.loop.count == 0 ? 0 : std::uint32_t{stream_.loop.count} + 1;
}
