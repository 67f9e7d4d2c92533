// The grid of thumbnails: its screen drawn cell by cell, its keys, and the selection's moves.
#include "grid_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../terminal/abilities.h"
#include "commands.h"
#include "output.h"
#include "rawmode.h"
#include "render.h"

std::string CutToColumns(const std::string& text, int columns) {
    int count = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: part of the character before
        if (count == columns) return text.substr(0, at);
        ++count;
    }
    return text;
}

namespace {

// The offer of the grid's own commands.
Offer GridOffer(bool mouse) {
    Offer offer;
    offer.keys = true;
    offer.mouse = mouse;
    offer.gridView = true;
    return offer;
}

// The words of a reason laid into lines of at most width characters, at most count of them.
std::vector<std::string> Wrapped(const std::string& text, int width, int count) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size() && static_cast<int>(lines.size()) < count) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (static_cast<int>(CutToColumns(joined, width).size()) == static_cast<int>(joined.size())) {
            line = joined;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line = CutToColumns(word, width);  // a word longer than the line is cut
    }
    if (!line.empty() && static_cast<int>(lines.size()) < count) lines.push_back(line);
    return lines;
}

}  // namespace

// The cells at the terminal's size, less the status line's row and the last column (a line
// that reached it would wrap at some terminals).
void GridView::Layout() {
    std::uint16_t columns = 80;
    std::uint16_t lines = 24;
    TerminalSizeNow(columns, lines);
    lines_ = std::max<int>(lines, 2);
    layout_ = LayoutGrid(std::max(columns - 1, 1), lines_ - 1, count_);
}

void GridView::DrawThumbnail(int k, const Picture& picture, int column, int line, int width, int lines) {
    ViewState vs;
    const PictureStore store = picture.Store();
    if (pixels_.On()) {
        // the first view at the cells' pixel size, in whole cells from their top-left corner
        pixels_.Room(vs, width, lines);
        fill_.FirstView(vs, store);
        if (vs.view != ViewMode::Fill) return;
        const int cw = std::max(setup_.cell.width, 1), ch = std::max(setup_.cell.height, 1);
        const int w = static_cast<int>(std::min<double>(std::ceil(store.width * vs.fill.scale - 1e-9), vs.gx));
        const int h = static_cast<int>(std::min<double>(std::ceil(store.height * vs.fill.scale - 1e-9), vs.gy));
        const int used = std::clamp((w + cw - 1) / cw, 1, width), usedLines = std::clamp((h + ch - 1) / ch, 1, lines);
        pixels_.Thumbnail(k, vs, store, CellPlace{column + (width - used) / 2, line + (lines - usedLines) / 2});
        return;
    }
    vs.gx = static_cast<std::int16_t>(width);
    vs.gy = static_cast<std::int16_t>(lines);
    fill_.FirstView(vs, store);
    if (vs.view != ViewMode::Fill) return;
    const int used = std::clamp(static_cast<int>(std::ceil(store.width * vs.fill.scale - 1e-9)), 1, width);
    const int usedLines = std::clamp(static_cast<int>(std::ceil(store.height * vs.fill.scale / 2 - 1e-9)), 1, lines);
    screen_.DrawAt(column + (width - used) / 2, line + (lines - usedLines) / 2);
    RenderPass(vs, Drawing{picture, setup_, screen_, capture_}, false);
    screen_.Free();
}

// A cell: its picture (or why it has none: thumbnail that cannot be read; or nothing while it is
// read) above its name.
void GridView::DrawCell(int k) {
    const int column = CellColumn(k), line = CellLine(k);
    const int lines = layout_.height - 1;
    if (lines > 0) {
        if (const Picture* thumbnail = source_.Thumbnail(k)) {
            DrawThumbnail(k, *thumbnail, column, line, layout_.width, lines);
        } else if (const std::string why = source_.Why(k); !why.empty()) {
            const std::vector<std::string> said = Wrapped(why, layout_.width, lines);
            for (std::size_t j = 0; j < said.size(); ++j) {
                WriteCursorAt(line + static_cast<int>(j) + 1, column + 1);
                std::fputs(said[j].c_str(), stdout);
            }
        }
    }
    DrawName(k);
}

// A cell's name on its last line, the selected one in inverse video across the cell's width.
void GridView::DrawName(int k) {
    const std::string name = CutToColumns(source_.Label(k), layout_.width);
    int shown = 0;
    for (const char c : name) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    const bool selected = k == place_.Selected();
    WriteCursorAt(CellLine(k) + layout_.height, CellColumn(k) + 1);
    if (selected) WriteSequence(sequence::InverseOn);
    std::printf("%s%*s", name.c_str(), layout_.width - shown, "");
    if (selected) WriteSequence(sequence::InverseOff);
}

void GridView::DrawStatus() {
    const int k = place_.Selected();
    screen_.NameFile(source_.Name(k).c_str(), k + 1, source_.Count());
    const std::string read = std::to_string(source_.Finished()) + "/" + std::to_string(source_.Count()) + " read";
    // the count first, so that a long message is what the terminal's width cuts
    const std::string text =
        read + "; " + (message_.empty() ? "arrows select, Enter opens, h lists the keys, q quits" : message_);
    screen_.StatusOn(lines_ - 1, text.c_str());
    std::fflush(stdout);
}

void GridView::DrawAll() {
    source_.TakeFinished();  // every cell is drawn as it stands now
    pixels_.ThumbnailsShown(place_.Top(), layout_.Page());
    WriteSequence(sequence::Home);
    WriteSequence(sequence::ClearToEnd);
    for (int k = place_.Top(); OnScreen(k); ++k) DrawCell(k);
    DrawStatus();
}

// The keys of the grid from the command table, until a key is typed.
void GridView::DrawHelp() {
    pixels_.ThumbnailsShown(0, 0);
    WriteSequence(sequence::Home);
    WriteSequence(sequence::ClearToEnd);
    const std::string help = CommandHelp(GridOffer(mouse_));
    std::printf("Keys of the grid of thumbnails:\n%s", help.c_str());
    screen_.StatusOn(lines_ - 1, "Any key goes back to the grid");
    std::fflush(stdout);
}

// The screen's files, read first.
void GridView::Scrolled(int top) {
    source_.Want(place_.Top(), layout_.Page());
    if (top != place_.Top()) DrawAll();
}

std::optional<int> GridView::CellAt(int column, int line) const {
    const int across = column / (layout_.width + GridGap);
    if (column % (layout_.width + GridGap) >= layout_.width || across >= layout_.across) return std::nullopt;
    const int down = line / layout_.height;
    if (down >= layout_.down) return std::nullopt;
    const int k = place_.Top() + down * layout_.across + across;
    return k < source_.Count() ? std::optional<int>(k) : std::nullopt;
}

GridEnd GridView::Run(const std::string& note, std::optional<int> shown) {
    if (!TakeKeyboard()) return GridEnd{};
    if (setup_.plainOnSignal) PlainColourOnSignal();
    screen_.DrawInPlace();
    if (setup_.mouse) {
        MouseReportsWhileRaw();
        mouse_ = true;
    }
    keys_.TypedAhead(setup_.typed);  // the keys typed while the terminal was asked come first
    Layout();
    if (shown) place_.Return(*shown, layout_);
    source_.Want(place_.Top(), layout_.Page());
    message_ = note;
    DrawAll();
    GridEnd end;
    bool help = false;  // the help is on the screen: any key goes back to the grid
    for (;;) {
        int key = keys_.ReadTerminalKey();
        if (key == EOF) break;
        if (key == KeyAnswer) continue;  // the terminal's late answer: no key
        if (key == KeyWork) {
            if (help) {
                source_.TakeFinished();
                continue;
            }
            for (const int k : source_.TakeFinished()) {
                if (OnScreen(k)) DrawCell(k);
            }
            DrawStatus();
            continue;
        }
        if (key == KeyRedraw || help) {
            help = false;
            Layout();  // the terminal's size may have changed
            place_.Return(place_.Selected(), layout_);
            source_.Want(place_.Top(), layout_.Page());
            DrawAll();
            continue;
        }
        if (key == '\r') key = '\n';
        if (key == KeyMouse) {
            if (!mouse_) continue;
            Pointer pointer;
            const Gesture gesture = gestures_.Take(keys_.Mouse(), pointer);
            const MouseReport& report = keys_.Mouse();
            if (gesture == Gesture::WheelUp || gesture == Gesture::WheelDown) {
                key = gesture == Gesture::WheelUp ? KeyWheelUp : KeyWheelDown;
            } else {
                // a press of the first button on a thumbnail, neither a move nor the wheel
                if (report.release || report.button != 0) continue;
                const std::optional<int> k = CellAt(report.column - 1, report.line - 1);
                if (!k) continue;
                place_.Return(*k, layout_);
                key = KeyClick;
            }
        }
        message_.clear();
        const Command* command = FindCommand(key, GridOffer(mouse_));
        if (command == nullptr) {
            screen_.SayNoCommand(key);
            continue;
        }
        if (command->after == After::Leave) break;
        if (command->after == After::Help) {
            help = true;
            DrawHelp();
            continue;
        }
        const int was = place_.Selected(), top = place_.Top();
        switch (command->key) {
            case KeyLeft: place_.Move(GridMove::Left, layout_); break;
            case KeyRight: place_.Move(GridMove::Right, layout_); break;
            case KeyUp:
            case KeyWheelUp: place_.Move(GridMove::Up, layout_); break;
            case KeyDown:
            case KeyWheelDown: place_.Move(GridMove::Down, layout_); break;
            case KeyPageDown: place_.Move(GridMove::PageDown, layout_); break;
            case KeyPageUp: place_.Move(GridMove::PageUp, layout_); break;
            default:  // Enter, g and a click open the selected picture
                if (source_.Count() > 0) end = GridEnd{false, place_.Selected()};
                break;
        }
        if (!end.leave) break;
        if (top != place_.Top()) {
            Scrolled(top);
        } else {
            DrawName(was);
            DrawName(place_.Selected());
            DrawStatus();
        }
    }
    // the grid stays, and what follows starts below its status line; the thumbnails kitty keeps
    // are forgotten (the full view sends its own)
    pixels_.Leave();
    WriteRowStart(lines_);
    std::printf("\n");
    std::fflush(stdout);
    RestoreTerminal();
    return end;
}
