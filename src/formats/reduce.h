// A picture's rows summed into a copy reduced by a power of two, each pixel of the copy the
// exact area mean of the pixels it stands for.
#pragma once

#include <cstdint>
#include <vector>

#include "formats.h"

// The sums of the reduced copy's pixels as rows of the picture come in: for each pixel of the
// copy its opaque pixels' red, green and blue summed, and their count. Rows come in order
// (a band of the copy's rows is summed at a time, and written as it is done), or, for an
// interlaced file whose passes each visit every part of the picture, in any order (every row
// of the copy is summed at once, and all are written at the end).
class ReducedSums {
public:
    // out is the copy, already allocated at the reduced size of width x height. Empty (Ready()
    // false) when the sums' memory cannot be had.
    ReducedSums(FormatPicture& out, std::uint32_t width, std::uint32_t height, std::uint32_t factor, bool anyOrder);

    bool Ready() const { return !sums_.empty(); }
    std::uint32_t Factor() const { return factor_; }
    // The bytes the sums take for a picture of width x height reduced by factor.
    static std::uint64_t Bytes(std::uint32_t width, std::uint32_t height, std::uint32_t factor, bool anyOrder);

    // The four sums of each pixel of the copy's row that picture row y falls in: red, green,
    // blue and the opaque count, one group of four a pixel of the copy.
    std::uint32_t* SumsFor(std::uint32_t y) { return sums_.data() + std::size_t{anyOrder_ ? y >> shift_ : 0} * rowSums_; }
    // A whole row y of the picture, four-byte pixels with opaque 0 or 1 (transparent pixels
    // without colour).
    void AddRow(std::uint32_t y, const FormatPixel* row);
    // Whether picture row y is the last of its band (of the copy's row).
    bool BandEnds(std::uint32_t y) const { return (y + 1) % factor_ == 0 || y + 1 == height_; }
    // Picture row y is summed: in order, the band's copy row is written once its last row is.
    void RowDone(std::uint32_t y);
    // Writes every row of the copy (after rows in any order).
    void Finish();

private:
    void Write(std::uint32_t copyRow, const std::uint32_t* sums);

    FormatPicture& out_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t factor_;
    int shift_;
    bool anyOrder_;
    std::size_t rowSums_;  // four a pixel of the copy's row
    std::vector<std::uint32_t> sums_;
};
