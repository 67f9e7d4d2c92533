// The stream's block loop, chosen once: the classic program's, or every GIF's (--gif89a).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "gif/extension.h"
#include "gif/image.h"
#include "picture/canvas.h"
#include "picture/composer.h"
#include "picture/memory.h"
#include "picture/picture.h"
#include "report.h"

// The start of the file, as the driver has read it.
struct StreamHead {
    GIFdescriptor gdesc{};
    RGB GlobalColourTable[MaxColours]{};
};

// Where the block loop stopped.
enum class BlocksEnd : std::uint8_t {
    Trailer,       // the trailer: the viewer runs
    EndOfFile,     // the file ended where a block was due, or inside an image's data
    CutExtension,  // the file ended inside an extension block (only when extensions are read)
    Stopped,       // an extension without --gif89a, an unknown block, or an image that stops the loop
};

// Reads the blocks after the file's head, one introducer at a time, and holds the picture
// they make.
class Reader {
public:
    virtual ~Reader() = default;
    // Where the picture goes; "Not enough memory" (ERROR) when it cannot be had.
    virtual void Allocate(const GIFdescriptor& gdesc) = 0;
    // The block loop: an image goes to the decoder, an extension and the trailer as the reader
    // takes them, any other byte is "Unknown directive encountered.".
    BlocksEnd ReadBlocks(std::FILE* fh, const StreamHead& head, Decoder& decoder, ReportPrinter& report);
    // The picture the viewer shows.
    virtual const Picture& Shown(const Decoder& decoder) = 0;

protected:
    // One image block; answers the loop's stop flag.
    virtual std::uint16_t Image(std::FILE* fh, const StreamHead& head, Decoder& decoder, ReportPrinter& report) = 0;
    // One extension block after its introducer; false stops the loop (cut says whether the
    // file ended inside it).
    virtual bool Extension(std::FILE* fh, bool& cut) = 0;
};

// The classic program: each image on the canvas, an extension ends the stream, and the
// picture is the last image's rectangle.
class ClassicReader : public Reader {
public:
    explicit ClassicReader(PixelMemory& memory) : canvas_(memory) {}
    void Allocate(const GIFdescriptor& gdesc) override { canvas_.Allocate(gdesc); }
    const Picture& Shown(const Decoder& decoder) override;

protected:
    std::uint16_t Image(std::FILE* fh, const StreamHead& head, Decoder& decoder, ReportPrinter& report) override;
    bool Extension(std::FILE*, bool& cut) override {
        cut = false;
        return false;
    }

private:
    Canvas canvas_;
    std::unique_ptr<ClassicPicture> picture_;
};

// Every GIF: extensions read through (a graphic control kept for the next image), each image
// composed onto the screen, and the picture is the whole screen.
class Gif89aReader : public Reader {
public:
    explicit Gif89aReader(PixelMemory& memory) : composer_(memory) {}
    void Allocate(const GIFdescriptor& gdesc) override { composer_.Allocate(gdesc); }
    const Picture& Shown(const Decoder&) override { return composer_; }
    Composer& Screen() { return composer_; }
    std::size_t Images() const { return images_; }  // image blocks met

protected:
    std::uint16_t Image(std::FILE* fh, const StreamHead& head, Decoder& decoder, ReportPrinter& report) override;
    bool Extension(std::FILE* fh, bool& cut) override;

private:
    Composer composer_;
    GraphicControl next_;  // the control for the next image; the image takes it, the one after starts without
    std::size_t images_ = 0;
};
