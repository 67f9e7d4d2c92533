// A cell's brightness as the ramp shows it: the colour mixes, the ramp character, and the focus
// stretch over the range met so far.
#pragma once

#include <cstdint>

#include "../base/wrap16.h"
#include "../picture/picture.h"
#include "viewer.h"

namespace render {

inline std::uint16_t Grey(const Colour& c) { return static_cast<std::uint16_t>((c.red + c.green + c.blue) / 3); }

inline std::uint16_t Mixed(const Colour& c, std::int16_t cc) {
    switch (cc) {
        case 2: return static_cast<std::uint16_t>((c.blue + c.green) / 2);
        case 3: return static_cast<std::uint16_t>((c.blue + c.red) / 2);
        case 4: return static_cast<std::uint16_t>((c.green + c.red) / 2);
        default: return Grey(c);
    }
}

// The ramp character of brightness 0 to 255.
inline char RampChar(const ViewState& vs, std::int32_t brightness) {
    const std::int32_t rampIndex = (brightness << 4) / 256;
    return (vs.inverse != 0 ? invcltab : clortab)[rampIndex][0];
}

// Widens the range [bot, top] to a focus cell's brightness and stretches the brightness over it.
inline std::int32_t Stretch(std::int16_t& bot, std::int16_t& top, std::int32_t best) {
    if (best < bot) bot = wrap16(best);
    if (best > top) top = wrap16(best);
    if (top != bot) best = ((best - bot) << 8) / std::int32_t{wrap16(top - bot)};
    if (best >= 256) best = 255;
    return best;
}

}  // namespace render
