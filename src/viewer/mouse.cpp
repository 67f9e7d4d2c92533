// The mouse's reports read from their parameters, and the wheel and drags they make.
#include "mouse.h"

namespace {

constexpr int Moving = 32;           // added to the button word while the pointer moves
constexpr int Modifiers = 4 | 8 | 16;  // Shift, Alt, Ctrl
constexpr int WheelUp = 64;
constexpr int WheelDown = 65;
constexpr int MostField = 9999;  // no terminal is wider or taller than this

}  // namespace

// (malformed mouse report) a report that breaks the form in any way is no report.
std::optional<MouseReport> ParseMouseReport(const char* parameters, std::size_t count, int final) {
    if ((final != 'M' && final != 'm') || count < 1 || parameters[0] != '<') return std::nullopt;
    int fields[3] = {0, 0, 0};
    int field = 0;
    bool digits = false;  // the field under way has a digit
    for (std::size_t k = 1; k < count; ++k) {
        const char c = parameters[k];
        if (c == ';') {
            if (!digits || field == 2) return std::nullopt;
            ++field;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            fields[field] = fields[field] * 10 + (c - '0');
            if (fields[field] > MostField) return std::nullopt;
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits || field != 2 || fields[1] < 1 || fields[2] < 1) return std::nullopt;
    return MouseReport{fields[0], fields[1], fields[2], final == 'm'};
}

Gesture MouseGestures::Take(const MouseReport& report, Pointer& pointer) {
    const int button = report.button & ~Modifiers;
    const int column = report.column - 1;
    const int line = report.line - 1;
    if (button == WheelUp || button == WheelDown) {
        if (report.release) return Gesture::None;
        pointer = Pointer{column, line, 0, 0};
        return button == WheelUp ? Gesture::WheelUp : Gesture::WheelDown;
    }
    if ((button & 3) != 0) return Gesture::None;  // the other buttons, and a move with none held
    if (report.release) {
        held_ = false;
        return Gesture::None;
    }
    if ((button & Moving) == 0) {  // a press: where a drag would start
        held_ = true;
        column_ = column;
        line_ = line;
        return Gesture::None;
    }
    if (!held_ || (column == column_ && line == line_)) return Gesture::None;
    pointer = Pointer{column, line, column - column_, line - line_};
    column_ = column;
    line_ = line;
    return Gesture::Drag;
}
