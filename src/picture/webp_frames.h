// An animated WebP's frames as the viewer steps through them, a bounded number kept composed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "../formats/formats.h"
#include "../formats/webp_frames.h"
#include "frames.h"
#include "picture.h"

// The frames of an animated WebP, one on the screen at a time, each as libwebp's demuxer
// composes it on the canvas. The demuxer goes only forward, so the latest frames composed are
// kept, as many as fit in the memory given (the decoder's two canvases counted): a step back
// within them is a look, and a step back past them composes again from the first frame. Where
// every frame fits, the frames are composed once and play from memory after that; where one
// screen does not fit beside the decoder's, the frames are refused and the first is shown still.
//
// A frame whose data is damaged ends the animation at the frame before it, and Why() says so.
class WebpAnimation : public Picture, public FrameSource {
public:
    // Over size bytes at data, which outlive the animation, with the first frame composed; null,
    // with the reason, when the frames cannot be read or the first frame cannot be had within
    // the memory (bytes).
    static std::unique_ptr<WebpAnimation> Over(const std::uint8_t* data, std::size_t size, std::uint64_t memory,
                                               std::string& refusal);
    // The same over frames the caller opened.
    static std::unique_ptr<WebpAnimation> Of(std::unique_ptr<WebpFrames> frames, std::uint64_t memory,
                                             std::string& refusal);

    std::size_t Frames() const override { return count_; }
    // Each frame's duration in hundredths of a second, rounded to the nearest.
    std::vector<std::uint16_t> Delays() const override;
    // The loop count as the file says it: 0 for ever, else how many times the frames play.
    std::uint32_t Plays() const override { return frames_->LoopCount(); }
    bool Show(std::size_t k) override;
    const std::string& Why() const override { return why_; }
    PictureStore Store() const override;

    // How many composed frames are kept at most, and the frames composed so far (counting each
    // time a frame is composed again).
    std::size_t KeptAtMost() const { return most_; }
    std::uint64_t Composed() const { return composed_; }

private:
    struct Kept {
        std::size_t frame;
        FormatPicture pixels;
    };
    WebpAnimation(std::unique_ptr<WebpFrames> frames, std::size_t most);
    bool ComposeNext();

    std::unique_ptr<WebpFrames> frames_;
    std::size_t count_;
    std::size_t most_;
    std::deque<Kept> kept_;  // the latest frames composed, consecutive, the decoder's last at the back
    std::size_t inView_ = 0;  // an index into kept_
    std::uint64_t composed_ = 0;
    std::uint64_t generation_ = 0;
    std::string why_;
};
