// The stream's frames read once, chosen once: the classic program's canvas, every GIF's composed
// screen (--gif89a), or an animation's first pass.
#pragma once

#include <cstdint>
#include <memory>

#include "gif/stream.h"
#include "picture/animation.h"
#include "picture/canvas.h"
#include "picture/composer.h"
#include "picture/memory.h"
#include "picture/picture.h"
#include "report.h"

// Reads the frames of a stream, each as it is found, and holds the picture they make.
class Reader {
public:
    virtual ~Reader() = default;
    // Where the picture goes; false when it cannot be had (no memory).
    virtual bool Allocate(const GIFdescriptor& gdesc) = 0;
    // The block loop: each frame to the reader, each end it meets printed and answered (Answer),
    // a byte that introduces no block "Unknown directive encountered.". Answers how the stream
    // ended (FrameNoMemory where a frame was refused the memory it needs).
    GifEnd ReadBlocks(GifStream& stream, ReportPrinter& report);
    // The picture the viewer shows.
    virtual const Picture& Shown(const GifStream& stream) = 0;
    // Frames met.
    std::size_t Images() const { return images_; }
    // Whether the screen was shown only as far as the memory allowed fits.
    virtual bool PastBudget() const { return false; }

protected:
    // One frame; answers the loop's stop flag.
    virtual std::uint16_t Image(GifStream& stream, const GifFrame& frame, ReportPrinter& report) = 0;
    // Whether the frame read last was refused the memory it needs.
    virtual bool Refused() const { return false; }

private:
    std::size_t images_ = 0;
};

// The classic program: each image on the canvas, an extension ends the stream, and the
// picture is the last image's rectangle.
class ClassicReader : public Reader {
public:
    explicit ClassicReader(PixelMemory& memory) : canvas_(memory) {}
    bool Allocate(const GIFdescriptor& gdesc) override { return canvas_.Allocate(gdesc); }
    const Picture& Shown(const GifStream& stream) override;

protected:
    std::uint16_t Image(GifStream& stream, const GifFrame& frame, ReportPrinter& report) override;

private:
    Canvas canvas_;
    std::unique_ptr<ClassicPicture> picture_;
};

// Every GIF: extensions read through (a graphic control kept for the next image), each image
// composed onto the screen, and the picture is the whole screen.
class Gif89aReader : public Reader {
public:
    explicit Gif89aReader(PixelMemory& memory) : composer_(memory) {}
    bool Allocate(const GIFdescriptor& gdesc) override { return composer_.Allocate(gdesc); }
    const Picture& Shown(const GifStream&) override { return composer_; }
    Composer& Screen() { return composer_; }
    bool PastBudget() const override { return pastBudget_; }

protected:
    std::uint16_t Image(GifStream& stream, const GifFrame& frame, ReportPrinter& report) override;
    bool Refused() const override { return composer_.Refused(); }

private:
    Composer composer_;
    bool pastBudget_ = false;
};

// Every GIF whose frames play: each frame composed once into the animation as the stream is
// read, its report printed as --gif89a prints it.
class AnimationReader : public Reader {
public:
    explicit AnimationReader(Animation& animation) : animation_(animation) {}
    bool Allocate(const GIFdescriptor&) override { return true; }  // (the animation has its screen)
    const Picture& Shown(const GifStream&) override { return animation_; }
    bool PastBudget() const override { return animation_.PastBudget(); }

protected:
    std::uint16_t Image(GifStream& stream, const GifFrame& frame, ReportPrinter& report) override;

private:
    Animation& animation_;
};
