// Character render pass: turns the cells of the view into ramp characters.
#include <cstdint>
#include <cstdio>

#include "../canvas.h"
#include "../driver.h"
#include "../wrap16.h"
#include "viewer.h"

namespace {

// Colour of the sample at view position (x, y); a position off the canvas counts as index 0.
const RGB& Sample(std::int16_t x, std::int16_t y) {
    const std::uint16_t row = add_unsigned16(as_unsigned16(y), idesc.id_Top);
    const std::uint16_t column = add_unsigned16(as_unsigned16(x), idesc.id_Left);
    const std::uint8_t index = (row < gdesc.gd_Height && column <= gdesc.gd_Width) ? BitPlane[row][column] : 0;
    return LocalColourTable[index];
}

std::uint16_t Grey(const RGB& c) {
    return static_cast<std::uint16_t>((c.rgb_Red + c.rgb_Green + c.rgb_Blue) / 3);
}

std::uint16_t Mixed(const RGB& c, std::int16_t cc) {
    switch (cc) {
        case 2: return static_cast<std::uint16_t>((c.rgb_Blue + c.rgb_Green) / 2);
        case 3: return static_cast<std::uint16_t>((c.rgb_Blue + c.rgb_Red) / 2);
        case 4: return static_cast<std::uint16_t>((c.rgb_Green + c.rgb_Red) / 2);
        default: return Grey(c);
    }
}

// Captures (in a capture pass) and prints the character of brightness 0 to 255.
void PutCell(const ViewState& vs, std::int32_t brightness) {
    const std::int32_t rampIndex = (brightness << 4) / 256;
    const char ch = (vs.inverse != 0 ? invcltab : clortab)[rampIndex][0];
    if (vs.flag == 'c') CaptureByte(static_cast<std::uint8_t>(ch));
    std::putchar(ch);
}

void FuzzyCell(const ViewState& vs, std::int16_t x, std::int16_t y) {
    PutCell(vs, Mixed(Sample(x, y), vs.cc));
}

void FocusCell(ViewState& vs, std::int16_t x, std::int16_t y) {
    std::int16_t dcnt = 0;
    std::int32_t best = 0;
    // The running mean is truncated at every sample, rows outer and columns inner.
    for (std::int16_t jj = y; wrap16(jj - y) < vs.dy; jj = wrap16(jj + 1)) {
        for (std::int16_t ii = x; wrap16(ii - x) < vs.dx; ii = wrap16(ii + 1)) {
            const std::int32_t z = Grey(Sample(ii, jj));
            ++dcnt;
            best = (best * (dcnt - 1) + z) / dcnt;
        }
    }
    if (best < vs.bot) vs.bot = wrap16(best);
    if (best > vs.top) vs.top = wrap16(best);
    if (vs.top != vs.bot) best = ((best - vs.bot) << 8) / std::int32_t{wrap16(vs.top - vs.bot)};
    if (best >= 256) best = 255;
    if (vs.adj == 0) PutCell(vs, best);
}

}  // namespace

void RenderPass(ViewState& vs) {
    std::int16_t y = vs.iy;
    for (std::int16_t j = 0; j < gy; ++j) {
        if (vs.flag == 'c') CaptureByte('\n');
        if (vs.adj == 0) std::putchar('\n');
        std::int16_t x = vs.ix;
        for (std::int16_t i = 0; i < gx; ++i) {
            if (vs.f == 0) {
                FuzzyCell(vs, x, y);
            } else {
                FocusCell(vs, x, y);
            }
            x = wrap16(x + vs.dx);
            if (as_unsigned16(x) > idesc.id_Width) break;
        }
        y = wrap16(y + vs.dy);
        if (as_unsigned16(y) > idesc.id_Height) break;
    }
}
