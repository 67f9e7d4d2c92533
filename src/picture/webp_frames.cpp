// An animated WebP's frames as the viewer steps through them, a bounded number kept composed.
#include "webp_frames.h"

#include <algorithm>
#include <utility>

std::unique_ptr<WebpAnimation> WebpAnimation::Over(const std::uint8_t* data, std::size_t size, std::uint64_t memory,
                                                   std::string& refusal) {
    FormatLimits limits;
    limits.maxBytes = memory != 0 ? memory : 1;
    std::unique_ptr<WebpFrames> frames = WebpFrames::Open(data, size, limits, refusal);
    if (frames == nullptr) return nullptr;
    return Of(std::move(frames), memory, refusal);
}

std::unique_ptr<WebpAnimation> WebpAnimation::Of(std::unique_ptr<WebpFrames> frames, std::uint64_t memory,
                                                 std::string& refusal) {
    const std::uint64_t screen = std::uint64_t{frames->Width()} * frames->Height() * 4;
    // the decoder keeps the canvas and the canvas before the frame's disposal
    const std::uint64_t decoder = 2 * screen;
    if (screen == 0 || frames->Durations().empty()) {
        refusal = "the animation has no frame";
        return nullptr;
    }
    // (WebP frames within the budget)
    if (memory < decoder + screen) {
        refusal = "a frame needs more memory than the picture memory budget, --memory raises it";
        return nullptr;
    }
    const std::uint64_t fit = (memory - decoder) / screen;
    const std::size_t most = static_cast<std::size_t>(std::min<std::uint64_t>(fit, frames->Durations().size()));
    std::unique_ptr<WebpAnimation> animation(new WebpAnimation(std::move(frames), most));
    if (!animation->Show(0)) {
        refusal = animation->why_;
        return nullptr;
    }
    return animation;
}

WebpAnimation::WebpAnimation(std::unique_ptr<WebpFrames> frames, std::size_t most)
    : frames_(std::move(frames)), count_(frames_->Durations().size()), most_(most) {}

std::vector<std::uint16_t> WebpAnimation::Delays() const {
    std::vector<std::uint16_t> delays;
    for (std::size_t n = 0; n < count_; ++n) {
        const std::uint32_t hundredths = (frames_->Durations()[n] + 5) / 10;
        delays.push_back(static_cast<std::uint16_t>(std::min<std::uint32_t>(hundredths, UINT16_MAX)));
    }
    return delays;
}

// The decoder's next frame onto the back of the kept frames, the oldest giving its memory where
// as many are kept as may be.
bool WebpAnimation::ComposeNext() {
    const std::size_t frame = frames_->Position();
    FormatPicture pixels;
    if (kept_.size() >= most_) {
        pixels = std::move(kept_.front().pixels);
        kept_.pop_front();
    } else {
        pixels = FormatPicture::Allocate(frames_->Width(), frames_->Height());
        if (pixels.empty()) {
            why_ = "frame " + std::to_string(frame + 1) + " cannot be had in memory";
            return false;
        }
    }
    if (!frames_->Next(pixels.pixels())) {
        // (the frame's own data damaged: damaged WebP frame)
        why_ = "frame " + std::to_string(frame + 1) + "'s data is damaged";
        return false;
    }
    ++composed_;
    kept_.push_back(Kept{frame, std::move(pixels)});
    return true;
}

bool WebpAnimation::Show(std::size_t k) {
    if (k >= count_) k = count_ - 1;
    const std::size_t was = kept_.empty() ? SIZE_MAX : kept_[inView_].frame;
    // before the frames kept: from the first again
    if (kept_.empty() || k < kept_.front().frame) {
        if (!kept_.empty() || frames_->Position() != 0) frames_->Rewind();
        kept_.clear();
    }
    while (kept_.empty() || kept_.back().frame < k) {
        if (ComposeNext()) continue;
        // the frames end before the one that cannot be had (damaged WebP frame)
        const std::size_t refused = frames_->Position();
        count_ = refused;
        if (count_ == 0) return false;
        kept_.clear();
        frames_->Rewind();
        if (!Show(count_ - 1)) return false;
        return false;
    }
    inView_ = k - kept_.front().frame;
    if (kept_[inView_].frame != was) ++generation_;
    return true;
}

PictureStore WebpAnimation::Store() const {
    PictureStore s;
    s.layout = Layout::Colours;
    s.width = frames_->Width();
    s.height = frames_->Height();
    s.pixels = kept_.empty() ? nullptr : reinterpret_cast<const std::uint8_t*>(kept_[inView_].pixels.pixels());
    s.generation = generation_;
    s.ownWidth = s.width;
    s.ownHeight = s.height;
    return s;
}
