// The text viewer: view state, render pass, capture file and command loop.
#pragma once

#include <cstdint>

// The viewer's state across commands: 16-bit signed values, and the turn's command as an int.
struct ViewState {
    std::int16_t inverse = 0;  // not 0: characters from the inverse ramp
    std::int16_t f = 0;        // 0 fuzzy mode, else focus mode
    std::int16_t adj = 0;      // not 0: a silent measuring pass
    std::int16_t top = 0;      // brightest focus cell met since the last reset
    std::int16_t bot = 256;    // darkest focus cell met since the last reset
    std::int16_t cc = 1;       // fuzzy mix: 1 default, 2 red, 3 green, 4 blue blocked
    std::int16_t ix = 0;       // view origin column, relative to the last image
    std::int16_t iy = 0;       // view origin row, relative to the last image
    std::int16_t dx = 8;       // cell width in pixels
    std::int16_t dy = 16;      // cell height in pixels
    int flag = 0;              // the turn's command byte, EOF, or 'v' for a redraw
};

// Dark-to-bright ramp and its reverse.
inline constexpr const char* clortab[16] = {".", ",", ":", ";", "=", "+", "i", "t",
                                            "I", "Y", "V", "X", "R", "B", "M", "W"};
inline constexpr const char* invcltab[16] = {"W", "M", "B", "R", "X", "V", "Y", "I",
                                             "t", "i", "+", "=", ";", ":", ",", "."};

// One pass over the view: prints (and captures) the picture, or measures it silently.
void RenderPass(ViewState& vs);

// The capture file "quibras".
void CaptureOpen(const char* name);
void CaptureByte(std::uint8_t byte);
void CaptureClose();

// The interactive viewer; returns when the user leaves it.
void show(const char* name);
