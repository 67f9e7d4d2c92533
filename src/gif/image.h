// The image block decoder: the decoder's state kept from image to image, and DoImage.
#pragma once

#include <cstdint>

#include "bytes.h"
#include "codereader.h"
#include "gif.h"
#include "outcome.h"
#include "raster.h"
#include "sinks.h"
#include "table.h"

// How a decoder reads what the format leaves open or what the program has always done, chosen
// once for a stream.
struct Quirks {
    // A string longer than this ends the image as a string too long (1026 pixels in the classic
    // program); 0: any string the table can hold is placed.
    std::uint16_t longestString;
    // An extension block ends the stream where it stands, unread (the classic program).
    bool extensionEndsStream;
    // Prefix and Suffix carry over from one image to the next (stale tables); false: every
    // image starts from empty tables.
    bool staleTables;
};
// The classic program: strings up to 1026 pixels, an extension ends the stream, stale tables.
inline constexpr Quirks ClassicQuirks{ClassicLongestString, true, true};
// Every GIF (--gif89a, the animation): any string the table holds, extensions read, stale tables.
inline constexpr Quirks EveryGifQuirks{0, false, true};

// One stream's image decoder. Its tables carry over from one image to the next (stale
// tables), as do idesc and LocalColourTable, which describe the image decoded last.
class Decoder {
public:
    explicit Decoder(const Quirks& q = ClassicQuirks) : quirks(q) {}
    ImageDesc idesc{};                     // the descriptor of the image decoded last
    RGB LocalColourTable[MaxColours]{};    // its colour table in force; entries past it keep earlier ones
    std::uint32_t ImageNumber = 1;         // the number the next image is reported with
    Tables tables;                         // Prefix and Suffix
    CodeReader reader;                     // the code reader, CodeSize and EOFCode
    Raster raster;                         // Xpos, Ypos and interleave
    Quirks quirks;                         // chosen with the stream

    // Decodes one image block, from the byte after its separator to the byte after its data:
    // its report goes to report, its pixels to rows. gdesc and GlobalColourTable are the
    // stream's, for an image without a table of its own.
    GifEnd DoImage(ByteStream& bytes, const GIFdescriptor& gdesc, const RGB* GlobalColourTable, RowSink& rows,
                     Report& report);
};
