// What the image decoder hands to its caller as it reads: the report, and the decoded rows.
#pragma once

#include <cstdint>

#include "gif.h"

// The report of each image as it is read. The decoder prints nothing: its caller says each
// line in its own words (the classic program prints them on standard output).
class Report {
public:
    virtual ~Report() = default;
    virtual void ImageStarts(std::uint32_t number) = 0;  // before the image's descriptor is read
    virtual void ImagePlace(const ImageDesc& desc) = 0;  // the descriptor, once read
    virtual void LocalColours(int entries) = 0;          // a local colour table follows
    virtual void ReadFailed() = 0;                       // a data sub-block could not be read
};

// A canvas that an image's pixels are stored on directly: rows of width + 1 cells, the last
// one closing the row. A pixel lands only where the canvas has a cell (the guarded store).
struct CanvasRows {
    std::uint8_t* const* rows = nullptr;  // null: no canvas, and each row goes to RowSink::Row
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

// Where an image's decoded pixels go.
class RowSink {
public:
    virtual ~RowSink() = default;
    // The image whose rows come next, and its colour table in force (256 entries).
    virtual void Image(const ImageDesc& desc, const RGB* colours) = 0;
    // The canvas the rows are stored on, or none.
    virtual CanvasRows Target() { return {}; }
    // Without a canvas: each row of the image as it is complete, in the order the rows are
    // decoded, or, where the data stops inside a row, as far as it came; count pixels from
    // image column 0 of image row `row` (0 to id_Height - 1). The receiver clips to its own
    // screen.
    virtual void Row(std::uint16_t row, const std::uint8_t* pixels, std::uint32_t count) = 0;

    // Set by the receiver once it takes no more rows: the image's data then ends at the next
    // sub-block, as an early terminator there would end it, and no row more is handed over.
    bool full = false;
};
