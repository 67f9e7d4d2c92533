// An animation's frames, each composed when it is shown, from the stream's bytes held in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../gif/stream.h"
#include "composer.h"
#include "frames.h"
#include "memory.h"
#include "picture.h"
#include "savedpoint.h"

// How many saved points an animation keeps.
struct PointBudget {
    // Together the saved points take at most this and a screen's 4 bytes a pixel more.
    std::uint64_t bytes = std::uint64_t{40} << 20;
    // A point is taken before every frame whose number is a multiple of this, at first; 0: no
    // point but the start's.
    std::uint32_t every = 8;
};

// The frames of a GIF stream, one on the screen at a time: the composed screen of the frame in
// view, in the layout the composer gives it (in colours: saved points keep colours). Frame k
// is composed from the nearest saved point at or before it with the program's own decoder and
// composer, frame after frame, saying nothing, so that it is exactly the screen that reading
// the stream up to frame k composes.
//
// Saved points: the first pass over the stream takes one before the first frame and one before
// every 8th; whenever they take more than their budget (40 MiB and a screen's worth), every
// other one goes and the interval doubles. A point costs the decoder's tables (13 KiB), its
// screen's drawn rows as runs of pixels (a few KiB for a flat or transparent screen, 4 bytes a
// pixel where each pixel differs from the next) and the rectangle a disposal 3 keeps, likewise.
// So for screens of differing pixels, 1920 x 1080 keeps up to 6 points (for 1000 frames, one
// every 256 frames) and 640 x 480 up to 35 (for 500 frames, one every 16); a flat 1920 x 1080
// screen keeps one every 8 frames. Playing on composes the next frame from the one in view;
// stepping back composes at most a stretch between two points. The screen, a kept rectangle
// and the points stay under three screens and 40 MiB whatever the frame count; beyond that,
// memory grows by 16 bytes a frame (its place and graphic control).
//
// A frame whose data is malformed (cut short before its last pixel, the file ending inside it,
// a code size above 11, a loop in the string table), or whose kept rectangle cannot be had,
// ends the animation at the frame before it, and Why() says so; nothing here ends the program.
class Animation : public Picture, public FrameSource {
public:
    // Reads the stream's head and composes every frame once, taking the saved points and
    // finding where the animation ends; null, with the reason in refusal, when the bytes are no
    // GIF stream, its head is cut short, or its screen (or the first saved point) cannot be
    // had in memory. memory outlives the animation.
    static std::unique_ptr<Animation> FromBytes(std::vector<std::uint8_t> bytes, PixelMemory& memory,
                                                std::string& refusal, const PointBudget& budget = PointBudget{});
    // The same over size bytes at data, which outlive the animation (they are not copied), with
    // the stream's head read and no frame yet: the caller reads its frames, either all at once
    // (FirstPass) or with a block loop of its own that hands each frame to Take and the
    // stream's end to Finish.
    static std::unique_ptr<Animation> Over(const std::uint8_t* data, std::size_t size, PixelMemory& memory,
                                           std::string& refusal, const PointBudget& budget = PointBudget{});
    // Every frame composed once, in silence.
    void FirstPass();
    // The frame the block loop found: composed (its report to report), judged, kept with a
    // saved point where one is due. After a frame that ends the animation, a frame is still
    // decoded (so that its report is made) but no longer kept. Answers how its block ended.
    GifEnd Take(const GifFrame& frame, Report& report);
    // The stream's end, as the block loop answered it: why the animation ends where it does,
    // and the last good frame in view.
    void Finish(GifEnd end);
    // The most bytes the drawn rows of the screen may commit (0: no bound but the memory's).
    void ScreenBudget(std::uint64_t bytes) { composer_.budget = bytes; }
    // Whether the animation ends at a frame that would pass it.
    bool PastBudget() const { return pastBudget_; }
    // The image blocks the stream has shown so far (a frame that ends the animation counted).
    std::size_t FramesFound() const { return stream_.FramesFound(); }
    // The stream the frames are read from, for a block loop of the caller's own.
    GifStream& Stream() { return stream_; }
    ~Animation() override;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    std::size_t Frames() const override { return frames_.size(); }
    // Each frame's delay in hundredths of a second, from its graphic control (0 without one).
    std::vector<std::uint16_t> Delays() const override;
    // The stream's loop extension, and how many times the frames play: 0 for ever, once without
    // the extension, and otherwise once and then as many more times as its count says (as
    // browsers count it).
    LoopCount Loop() const { return stream_.loop; }
    std::uint32_t Plays() const override;
    // Why the animation ends where it does, for the status line; empty where the stream ends at
    // its trailer.
    const std::string& Why() const override { return why_; }

    // Composes frame k onto the screen (nothing when it is there already). False when the
    // memory it needs cannot be had: the animation then ends before the frame refused, Why()
    // says so, and the screen shows the last frame left (or nothing).
    bool Show(std::size_t k) override;
    // The frame on the screen, or NoFrame.
    static constexpr std::size_t NoFrame = SIZE_MAX;
    std::size_t InView() const { return inView_; }
    // The screen, its generation counting the frames composed onto it.
    PictureStore Store() const override {
        PictureStore s = composer_.Store();
        s.generation = composed_;
        return s;
    }

    // The saved points kept (the start's included), the picture memory they take, and the
    // frames between two.
    std::size_t Points() const { return points_.size(); }
    std::uint64_t PointBytes() const;
    std::uint64_t Interval() const { return interval_; }

private:
    // What recomposing a frame needs: where its image block starts (the byte after its
    // separator) and its graphic control.
    using Frame = GifFrame;
    // The state before frame `frame`.
    struct Point {
        std::size_t frame;
        SavedPoint state;
    };
    // Says nothing: frames are composed in silence.
    class Silent : public Report {
    public:
        void ImageStarts(std::uint32_t) override {}
        void ImagePlace(const ImageDesc&) override {}
        void LocalColours(int) override {}
        void ReadFailed() override {}
    };

    Animation(const std::uint8_t* data, std::size_t size, PixelMemory& memory, const PointBudget& budget);
    std::string Open();
    GifEnd Judge(GifEnd end) const;
    void KeepPoint(std::size_t frame);
    void Thin();
    GifEnd Compose(const Frame& frame, Report& report);
    bool ComposeTo(std::size_t k, std::size_t& refused);
    void Cut(std::size_t k, const std::string& why);

    std::vector<std::uint8_t> owned_;  // the bytes, where the animation was given them
    ByteStream bytes_;                 // over the bytes, held once
    GifStream stream_;                 // the head, the decoder (every string placed), the loop count
    PixelMemory& memory_;
    PointBudget budget_;
    Composer composer_;
    bool pastBudget_ = false;
    Silent silent_;
    std::vector<Frame> frames_;
    std::string why_;
    bool ended_ = false;  // a frame ended the animation
    std::vector<Point> points_;  // by frame, the start's first
    std::uint64_t interval_ = 1;
    std::size_t inView_ = NoFrame;
    std::uint64_t composed_ = 0;  // frames composed onto the screen so far
};
