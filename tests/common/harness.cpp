// The program's pieces for tests and benchmarks: a stream decoded in memory as the driver does.
#include "harness.h"

#include <cstring>

#include "gif/header.h"

// Decodes a GIF stream held in memory: ReadScreen fills the head, NewCanvas sizes the canvas from
// it, and DecodeGifBytes passes one ByteStream to the decoder for image after image, so each block
// starts where the last one stopped. The Harness holds the state between these steps, and
// DecodeGifBytes renews its head, decoder and canvas for each stream. LeftBy then copies out what
// a decoder holds.
void Harness::NewCanvas(std::uint16_t width, std::uint16_t height) {
    head.gdesc.gd_Width = width;
    head.gdesc.gd_Height = height;
    // The old canvas goes first: assignment alone would build the new one on the same memory while
    // the old one still existed.
    canvas.reset();
    canvas = std::make_unique<Canvas>(memory);
    canvas->Allocate(head.gdesc);
}

std::uint16_t Harness::DoImage(ByteStream* fh, RowSink* rows) {
    RowSink& sink = rows != nullptr ? *rows : *canvas;
    return Answer(decoder->DoImage(*fh, head.gdesc, head.GlobalColourTable, sink, report), report);
}

std::size_t ReadScreen(const std::uint8_t* data, std::size_t size, StreamHead& head) {
    // Six signature bytes, not checked here, and the seven of the screen descriptor.
    if (size < 13) return 0;
    GIFdescriptor& gdesc = head.gdesc;
    gdesc.gd_Width = static_cast<std::uint16_t>(data[6] | data[7] << 8);
    gdesc.gd_Height = static_cast<std::uint16_t>(data[8] | data[9] << 8);
    gdesc.gd_ColInfo = data[10];
    gdesc.gd_BackGround = data[11];
    gdesc.gd_PixelAspect = data[12];
    std::size_t at = 13;
    // The low three bits n mean 2 << n colours: 0 gives 2, and 7 gives 256, a table of 768 bytes.
    const std::size_t colours = std::size_t{2} << (gdesc.gd_ColInfo & 7);
    if (HasGlobalColours(gdesc)) {
        if (size < at + 3 * colours) return 0;
        std::memcpy(head.GlobalColourTable, data + at, 3 * colours);
        return at + 3 * colours;
    }
    ByteStream none(nullptr, 0);
    ReadGlobalColours(none, gdesc, head.GlobalColourTable);  // the internal greys: nothing is read
    return at;
}

namespace {
std::uint16_t FastDecoder(Harness& h, ByteStream* fh, RowSink* rows) { return h.DoImage(fh, rows); }
}  // namespace

int DecodeGifBytes(Harness& h, const std::uint8_t* data, std::size_t size, RowSink* rows, ImageDecoder decode) {
    const Quirks quirks = h.decoder->quirks;  // the caller's choice survives the fresh decoder
    h.decoder = std::make_unique<Decoder>(quirks);
    h.head = StreamHead{};
    const std::size_t at = ReadScreen(data, size, h.head);
    if (at == 0) return -1;
    h.NewCanvas(h.head.gdesc.gd_Width, h.head.gdesc.gd_Height);
    ByteStream bytes(data + at, size - at);
    int images = 0;
    for (int c = bytes.Byte(); c == ','; c = bytes.Byte()) {
        // Counted before decoding, so an image that stops the loop is still in the answer.
        ++images;
        if ((decode != nullptr ? decode : FastDecoder)(h, &bytes, rows) != 0) break;
    }
    return images;
}

DecoderLeft LeftBy(const Decoder& d) {
    DecoderLeft left;
    left.prefix.assign(d.tables.Prefix, d.tables.Prefix + TableSize);
    left.suffix.assign(d.tables.Suffix, d.tables.Suffix + TableSize);
    left.colours.assign(reinterpret_cast<const std::uint8_t*>(d.LocalColourTable),
                        reinterpret_cast<const std::uint8_t*>(d.LocalColourTable) + sizeof d.LocalColourTable);
    left.desc = d.idesc;
    return left;
}
