// The sequences every canvas writes: through tmux and screen, the cursor's moves, blank cells.
#include "pixels.h"

#include <cstdio>

namespace {

constexpr char kEsc = '\x1b';
// screen keeps a string only up to a fixed length (768 bytes in its releases): each chunk stays
// well inside it.
constexpr std::size_t kScreenChunk = 512;

}  // namespace

void AppendThrough(Passthrough through, std::string_view sequence, std::string& out) {
    switch (through) {
        case Passthrough::None:
            out.append(sequence);
            return;
        case Passthrough::Tmux:
            out.append("\x1bPtmux;");
            for (char c : sequence) {
                if (c == kEsc) out.push_back(kEsc);
                out.push_back(c);
            }
            out.append("\x1b\\");
            return;
        case Passthrough::Screen: {
            std::size_t at = 0;
            while (at < sequence.size()) {
                std::size_t end = at;
                while (end < sequence.size() && end - at < kScreenChunk) {
                    const bool ends_string = sequence[end] == kEsc && end + 1 < sequence.size() &&
                                             sequence[end + 1] == '\\';
                    ++end;
                    // screen's string end: an ESC before a backslash ends its chunk, so that the pair is split by the
                    // chunk's own end and screen passes both bytes on
                    if (ends_string) break;
                }
                out.append("\x1bP");
                out.append(sequence.substr(at, end - at));
                out.append("\x1b\\");
                at = end;
            }
            return;
        }
    }
}

void AppendCursorTo(CellPlace at, std::string& out) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "\x1b[%d;%dH", at.row + 1, at.column + 1);
    out.append(text, static_cast<std::size_t>(n));
}

void AppendBlank(CellPlace at, CellSpan cells, std::string& out) {
    for (std::int32_t r = 0; r < cells.rows; ++r) {
        AppendCursorTo(CellPlace{at.column, at.row + r}, out);
        char text[24];
        const int n = std::snprintf(text, sizeof text, "\x1b[%dX", cells.columns);
        out.append(text, static_cast<std::size_t>(n));
    }
}
