// The image block decoder: the decoder's state kept from image to image, and DoImage.
#pragma once

#include <cstdint>
#include <cstdio>

#include "codereader.h"
#include "gif.h"
#include "outcome.h"
#include "raster.h"
#include "sinks.h"
#include "table.h"

// One stream's image decoder. Its tables carry over from one image to the next (stale
// tables), as do idesc and LocalColourTable, which describe the image decoded last.
class Decoder {
public:
    ImageDesc idesc{};                     // the descriptor of the image decoded last
    RGB LocalColourTable[MaxColours]{};    // its colour table in force; entries past it keep earlier ones
    std::uint32_t ImageNumber = 1;         // the number the next image is reported with
    Tables tables;                         // Prefix and Suffix
    CodeReader reader;                     // the code reader, CodeSize and EOFCode
    Raster raster;                         // Xpos, Ypos and interleave
    // A string longer than this ends the image as "Corrupt GIF file (OutCount)" (1026 pixels in
    // the classic program); 0: any string the table can hold is placed.
    std::uint16_t longestString = ClassicLongestString;

    // Decodes one image block, from the byte after its separator to the byte after its data:
    // its report goes to report, its pixels to rows. gdesc and GlobalColourTable are the
    // stream's, for an image without a table of its own.
    ImageEnd DoImage(std::FILE* fh, const GIFdescriptor& gdesc, const RGB* GlobalColourTable, RowSink& rows,
                     Report& report);
};
