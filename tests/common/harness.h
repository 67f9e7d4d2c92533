// The program's pieces for tests and benchmarks that drive them directly: a stream's head, its
// picture memory and classic canvas, its decoder and report, fresh for each stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "gif/stream.h"
#include "picture/canvas.h"
#include "picture/memory.h"
#include "reader.h"
#include "report.h"

// The start of a stream: its screen and global colour table.
struct StreamHead {
    GIFdescriptor gdesc{};
    RGB GlobalColourTable[MaxColours]{};
};

struct Harness {
    StreamHead head;  // gdesc and GlobalColourTable
    PixelMemory memory;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Decoder> decoder = std::make_unique<Decoder>();
    ReportPrinter report;

    // A fresh zero-filled canvas of the given logical screen size.
    void NewCanvas(std::uint16_t width, std::uint16_t height);

    // Decodes one image block after its separator onto the canvas, or to rows when given,
    // printing what the program prints; answers the block loop's stop flag (a fatal end throws
    // ProgramEnd after its message, as ERROR does).
    std::uint16_t DoImage(ByteStream* fh, RowSink* rows = nullptr);
};

// What a decoder leaves after a stream, for comparing two decoders: its Prefix and Suffix
// tables, its colour table and the last image's descriptor.
struct DecoderLeft {
    std::vector<std::uint16_t> prefix;
    std::vector<std::uint8_t> suffix;
    std::vector<std::uint8_t> colours;
    ImageDesc desc{};
};
DecoderLeft LeftBy(const Decoder& d);

// Reads the screen descriptor and the global colour table (or the internal greys) from a
// stream in memory into head, as the driver does; answers where the blocks after them start,
// or 0 when the stream is too short for them.
std::size_t ReadScreen(const std::uint8_t* data, std::size_t size, StreamHead& head);

// Decodes a whole GIF87a stream held in memory the way the driver does: the head, a fresh
// decoder and canvas, then every image block up to the trailer or the first other block,
// with decode (the fast decoder when null). The decoder's longest string is kept as the caller
// set it, and rows, when given, receives the rows in place of the canvas. Answers the number
// of images decoded, or -1 when the head is short. The report goes to standard output.
using ImageDecoder = std::uint16_t (*)(Harness& h, ByteStream* fh, RowSink* rows);
int DecodeGifBytes(Harness& h, const std::uint8_t* data, std::size_t size, RowSink* rows = nullptr,
                   ImageDecoder decode = nullptr);
