// A row sink for the tests: the decoded rows of each image onto a screen of colours, three bytes
// a pixel, as an independent decoder's dump lays them out. Needs nothing but the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gif/stream.h"

class RgbRows : public RowSink {
public:
    explicit RgbRows(const GIFdescriptor& gdesc)
        : width_(gdesc.gd_Width), rgb_(3 * std::size_t{gdesc.gd_Width} * gdesc.gd_Height) {}
    void Image(const ImageDesc& desc, const RGB* colours) override {
        desc_ = desc;
        colours_ = colours;
    }
    void Row(std::uint16_t row, const std::uint8_t* pixels, std::uint32_t count) override {
        for (std::uint32_t x = 0; x < count; ++x) {
            const RGB& c = colours_[pixels[x]];
            const std::size_t at = 3 * ((std::size_t{desc_.id_Top} + row) * width_ + desc_.id_Left + x);
            rgb_[at] = c.rgb_Red;
            rgb_[at + 1] = c.rgb_Green;
            rgb_[at + 2] = c.rgb_Blue;
        }
    }
    const std::vector<std::uint8_t>& Rgb() const { return rgb_; }

private:
    std::size_t width_;
    std::vector<std::uint8_t> rgb_;
    ImageDesc desc_{};
    const RGB* colours_ = nullptr;
};
