// The GIF decoder's one public header: a stream read once, frame after frame, each decoded into a row sink.
#pragma once

// The calls, in their order:
//   ByteStream bytes(span, size);          or ByteStream bytes(file): the stream's bytes
//   ReadSignature(bytes, sig);             the six signature bytes, which the caller judges
//   GifStream stream(bytes, quirks);       the decoder's quirks, chosen once
//   stream.ReadHead();                     the screen descriptor and the global colour table
//   while (stream.NextFrame(frame))        each image block's place and graphic control
//       stream.DecodeFrame(frame, rows, report);   its pixels to the row sink, its end
//   stream.End();                          why the stream ended
// Frames() is that loop, with the decision to go on after each frame left to the caller.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "bytes.h"
#include "extension.h"
#include "gif.h"
#include "header.h"
#include "image.h"
#include "outcome.h"
#include "sinks.h"

// One image block of the stream: where it starts and the graphic control read for it.
struct GifFrame {
    std::uint64_t offset = 0;  // the byte after its image separator
    GraphicControl control;    // the defaults where no graphic control came before it
};

// The blocks of one GIF stream after its signature, read in one pass.
class GifStream {
public:
    GifStream(ByteStream& bytes, const Quirks& quirks) : bytes_(bytes), decoder_(std::make_unique<Decoder>(quirks)) {}

    GIFdescriptor gdesc{};
    RGB GlobalColourTable[MaxColours]{};
    LoopCount loop;  // the stream's first loop extension, as far as it has been read

    // The logical screen descriptor and the global colour table after the signature: EndCode,
    // or ScreenShort or GlobalColoursShort where the stream is cut short.
    GifEnd ReadHead();

    // Reads the blocks up to the next image separator, the extensions on the way taken (a
    // graphic control kept for the frame, a loop count for the stream). True with the frame
    // found; false at the end of the stream, which End() says.
    bool NextFrame(GifFrame& frame);
    // Why the stream ended: Trailer, EndOfFile, CutExtension, ExtensionStops or UnknownBlock.
    GifEnd End() const { return end_; }

    // Decodes a frame's image block into rows, its report to report: from where the stream
    // stands after NextFrame found it, or, over a span, from its place. Answers how it ended.
    GifEnd DecodeFrame(const GifFrame& frame, RowSink& rows, Report& report);
    // Passes over the image block the stream stands at without decoding it; false when the
    // stream ends inside it.
    bool SkipFrame();

    // The block loop: each frame found goes to each (which decodes it), which answers whether
    // the stream goes on. Answers how the stream ended: as End() says, or FrameStops (or
    // EndOfFile, when the stream ended with that image's data) where each stopped it.
    GifEnd Frames(const std::function<bool(const GifFrame&)>& each);

    // The image blocks found so far.
    std::size_t FramesFound() const { return found_; }
    Decoder& decoder() { return *decoder_; }
    const Decoder& decoder() const { return *decoder_; }
    ByteStream& Bytes() { return bytes_; }

private:
    ByteStream& bytes_;
    std::unique_ptr<Decoder> decoder_;  // (large: its tables)
    GraphicControl next_;               // the control for the next frame
    GifEnd end_ = GifEnd::EndOfFile;
    std::size_t found_ = 0;
};

// How many image blocks a stream held in memory has, from its signature on, counting up to
// most (a stream that is no GIF, or is cut short in its head, has none).
std::size_t CountFrames(const std::uint8_t* data, std::size_t size, std::size_t most);
