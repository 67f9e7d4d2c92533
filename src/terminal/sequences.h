// Every escape sequence the program writes to the terminal, by name: one table.
#pragma once

#include <cstddef>
#include <string_view>

namespace sequence {

// The screen drawn in place.
inline constexpr std::string_view Home = "\x1b[H";           // cursor to the top-left corner
inline constexpr std::string_view ClearToEnd = "\x1b[J";     // clear from the cursor to the screen's end
inline constexpr std::string_view EraseLine = "\r\x1b[K";    // back to the line's start, the line cleared
// The cursor to the start of a row (from 1): RowStart, the row's number, then RowEnd.
inline constexpr std::string_view RowStart = "\x1b[";
inline constexpr std::string_view RowEnd = ";1H";
// The cursor to a row and column (both from 1): CellStart, the row, CellNext, the column, CellEnd.
inline constexpr std::string_view CellStart = "\x1b[";
inline constexpr std::string_view CellNext = ";";
inline constexpr std::string_view CellEnd = "H";
inline constexpr std::string_view ClearToLineEnd = "\x1b[K";  // clear from the cursor to the line's end
// The grid's selection: its name drawn in inverse video, and back.
inline constexpr std::string_view InverseOn = "\x1b[7m";
inline constexpr std::string_view InverseOff = "\x1b[27m";

// Colours (select graphic rendition). A colour is SgrStart, its layer (38 the foreground, 48 the
// background), then Rgb and the three levels separated by SgrNext, or Palette and the entry, then
// SgrEnd.
inline constexpr std::string_view SgrStart = "\x1b[";
inline constexpr std::string_view Rgb = ";2";
inline constexpr std::string_view Palette = ";5";
inline constexpr std::string_view SgrNext = ";";
inline constexpr std::string_view SgrEnd = "m";
inline constexpr int Foreground = 38;
inline constexpr int Background = 48;
inline constexpr std::string_view ColourReset = "\x1b[0m";        // every colour back to plain
inline constexpr std::string_view DefaultBackground = "\x1b[49m";  // the terminal's own background

// The mouse's reports: presses and releases (1000), moves while a button is held (1002), in the
// SGR form (1006: CSI < b ; x ; y M, and m for a release). The terminal's own selection with the
// mouse is gone while they are on. They end again the last asked first.
inline constexpr std::string_view MouseReportsOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
inline constexpr std::string_view MouseReportsOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// The questions asked at start-up, in the order they are written, the device attributes last:
// every terminal answers that one, so its answer ends the wait.
inline constexpr std::string_view KittyGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
inline constexpr std::string_view TerminalVersion = "\x1b[>q";      // XTVERSION
inline constexpr std::string_view BackgroundQuery = "\x1b]11;?\x1b\\";
inline constexpr std::string_view CellSizeQuery = "\x1b[16t";       // the cell in pixels
inline constexpr std::string_view TextAreaQuery = "\x1b[14t";       // the text area in pixels
inline constexpr std::string_view ColourRegisters = "\x1b[?1;1;0S";  // how many sixel colours
inline constexpr std::string_view LargestSixel = "\x1b[?2;1;0S";     // the largest sixel
inline constexpr std::string_view DeviceAttributes = "\x1b[c";

// The graphics query's image number, which its answer repeats.
inline constexpr std::string_view KittyQueryId = "i=31";

}  // namespace sequence
