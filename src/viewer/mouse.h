// The mouse at a terminal: its reports (SGR, mode 1006) read from their parameters, and what they ask of the view.
#pragma once

#include <cstddef>
#include <optional>

// One report, as the terminal numbers it: the button word (0 to 2 the buttons, 64 and 65 the
// wheel, 32 added while moving, 4, 8 and 16 for Shift, Alt and Ctrl), and the cell from 1 at the
// screen's top-left.
struct MouseReport {
    int button = 0;
    int column = 1;
    int line = 1;
    bool release = false;  // the final byte m: a button let go
};

// The parameters of a report after CSI, the first of them "<", and its final byte (M or m):
// "<0;12;5" and 'M' is a press at column 12, line 5. Nothing for anything else: another final
// byte, a field missing, empty or not a number, more than three fields, a number past 9999, a
// cell at 0 (malformed mouse report).
std::optional<MouseReport> ParseMouseReport(const char* parameters, std::size_t count, int final);

// Where the pointer asks the view to change: the character under it (from 0 at the view's
// top-left), and for a drag how far it moved since the report before.
struct Pointer {
    int column = 0;
    int line = 0;
    int across = 0;  // columns moved right (negative: left)
    int down = 0;    // lines moved down (negative: up)
};

// What a report asks.
enum class Gesture { None, WheelUp, WheelDown, Drag };

// Follows the reports: the wheel over a point, a press of the first button and the moves that
// follow it while it is held (a drag), the release that ends them. Other buttons, moves without
// a press before them, and reports that repeat the last place ask nothing.
class MouseGestures {
public:
    Gesture Take(const MouseReport& report, Pointer& pointer);

private:
    bool held_ = false;  // the first button is down
    int column_ = 0;     // where the pointer was at the last report while it was
    int line_ = 0;
};
