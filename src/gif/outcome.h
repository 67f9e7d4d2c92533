// Every way a GIF stream or one of its images ends, and the one table of what each says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class GifEnd : std::uint8_t {
    // How an image's block ends (the image decoder's answers).
    EndCode,                // the end code, then a block terminator (bytes after the end code): 0
    StreamEndsAfterData,    // stream ends after the data: the end code, then the end of the stream: 1
    UnalignedPacket,        // unaligned packet: the end code, then a byte that is no terminator: warning, 0
    EarlyTerminator,        // early terminator: a zero-length sub-block where a code needed bits: 0
    ReadFailure,            // read failure: a sub-block could not be read (reported as it happened): 1
    ReadFailureAfterClear,  // read failure after a clear: the read after a clear code failed, the next did not: 1
    StringTooLong,          // string too long: "Corrupt GIF file (OutCount)", 1
    CodeSizeTooLarge,       // code size too large: a minimum code size above 11, "Corrupt GIF file (code size)", 1
    // The classic program ends at these, with its message and status 1.
    DescriptorShort,        // fewer than 9 bytes of image descriptor
    LocalColoursShort,      // a local colour table entry short of its 3 bytes
    CodeSizeMissing,        // the end of the stream at the minimum code size byte
    // What an animation makes of a frame beyond how its block ended.
    FrameCutShort,          // its data ends before its last pixel
    FrameNoMemory,          // the rectangle it keeps cannot be had
    FramePastBudget,        // its rows would commit more of the screen than the memory allowed
    // How the stream ends between images (the frame scanner's answers).
    Trailer,                // the trailer: nothing after it is read
    EndOfFile,              // the stream ends where a block is due, or with an image's data
    CutExtension,           // the stream ends inside an extension block
    ExtensionStops,         // an extension block, where extensions end the stream (the classic program)
    UnknownBlock,           // a byte that introduces no block: "Unknown directive encountered."
    FrameStops,             // an image whose end stops the stream before the stream's own end
    // How the stream's head ends it.
    Empty,                  // no byte at all
    NotGif,                 // no GIF signature
    ScreenShort,            // the logical screen descriptor is cut short
    GlobalColoursShort,     // the global colour table is cut short
    ScreenNoMemory,         // the screen cannot be had
    PointNoMemory,          // an animation's first saved point cannot be had
};

// What an end says. report: the line the classic report prints for it (null: none), fatal:
// whether the program ends there, answer: the block loop's stop flag (0 reads on, 1 stops);
// status: its words on a status line, where a frame's number (from 1) takes the place of '#'.
struct EndWords {
    const char* report;
    bool fatal;
    std::uint16_t answer;
    const char* status;
};
const EndWords& WordsOf(GifEnd end);

// The status words of an end met at frame k (from 0; NoFrame: before the first frame).
inline constexpr std::size_t NoFrame = SIZE_MAX;
std::string StatusWords(GifEnd end, std::size_t k);

// Whether the stream ended with the image's data (the image was still whole to its end code, or
// a sub-block read failed there).
constexpr bool EndsTheStream(GifEnd end) {
    return end == GifEnd::StreamEndsAfterData || end == GifEnd::ReadFailure || end == GifEnd::ReadFailureAfterClear;
}
