// kitty's graphics: the pixels packed, compressed with zlib, sent in base64 chunks, then placed.
#include "kitty.h"

#include "base64.h"

#include <algorithm>
#include <cstdio>

#if QUIBRA_PIXELS_ZLIB
#include <zlib.h>
#endif

namespace {

// The pixels row after row, three or four bytes each.
std::vector<std::uint8_t> Packed(const PixelView& view, bool opaque) {
    const std::size_t bytes = opaque ? 3 : 4;
    const std::size_t w = static_cast<std::size_t>(view.width);
    std::vector<std::uint8_t> packed(w * static_cast<std::size_t>(view.height) * bytes);
    std::uint8_t* to = packed.data();
    for (std::int32_t y = 0; y < view.height; ++y) {
        // Rows are found by the view's stride but written back to back, so any gap between source
        // rows is left out.
        const std::uint8_t* p = view.Row(y);
        if (!opaque) {
            std::copy(p, p + w * 4, to);
            to += w * 4;
            continue;
        }
        for (std::size_t x = 0; x < w; ++x, p += 4, to += 3) {
            to[0] = p[0];
            to[1] = p[1];
            to[2] = p[2];
        }
    }
    return packed;
}

}  // namespace

// Packs, compresses, encodes and then cuts, in that order: the chunks are slices of one base64
// text, not pictures encoded one by one.
void AppendKittySend(const PixelView& view, std::uint32_t id, Passthrough through, std::string& out) {
    // partial alpha goes as it is: RGB only when every pixel is wholly opaque
    const bool opaque = view.Opaque();
    std::vector<std::uint8_t> data = Packed(view, opaque);
    bool compressed = false;
#if QUIBRA_PIXELS_ZLIB
    {
        // the fastest level: a picture's bytes go to a terminal on the same machine, where the
        // time to squeeze them harder costs more than the bytes saved
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        // compress2 needs room for the worst case and writes the real length back into size, hence
        // the resize after it.
        std::vector<std::uint8_t> squeezed(size);
        // On failure data keeps the raw pixels and compressed stays false, so the head leaves out
        // "o=z" and still matches the payload.
        if (compress2(squeezed.data(), &size, data.data(), static_cast<uLong>(data.size()), 1) == Z_OK) {
            squeezed.resize(size);
            data.swap(squeezed);
            compressed = true;
        }
    }
#endif
    std::string payload;
    AppendBase64(data.data(), data.size(), payload);
    char head[128];
    const int n = std::snprintf(head, sizeof head, "\x1b_Ga=t,f=%d,s=%d,v=%d,%si=%u,q=2,", opaque ? 24 : 32,
                                view.width, view.height, compressed ? "o=z," : "", id);
    std::string chunk;
    std::size_t at = 0;
    // A payload of 10000 characters goes out as 4096, 4096 and 1808, marked m=1, m=1 and m=0. The
    // chunk size is a multiple of four, so no base64 group is split between chunks.
    do {
        const std::size_t size = std::min(kKittyChunk, payload.size() - at);
        const bool more = at + size < payload.size();
        chunk.clear();
        // The first chunk alone carries the format, size and id; the later ones just continue it,
        // so no other graphics command may come between them.
        if (at == 0)
            chunk.append(head, static_cast<std::size_t>(n));
        else
            chunk.append("\x1b_Gq=2,");
        chunk.append(more ? "m=1;" : "m=0;");
        chunk.append(payload, at, size);
        chunk.append("\x1b\\");
        // Each chunk is a complete escape sequence and is wrapped for the multiplexer by itself.
        AppendThrough(through, chunk, out);
        at += size;
    } while (at < payload.size());
}

// A first id of 0 becomes 1, because shown_ uses 0 to mean that nothing is shown.
KittyCanvas::KittyCanvas(CellSize cell, Passthrough through, const KittySettings& settings)
    : PixelCanvas(cell, through), settings_(settings), next_id_(settings.first_id == 0 ? 1 : settings.first_id) {}

void KittyCanvas::Command(const char* text, std::string& out) {
    std::string sequence = "\x1b_G";
    sequence.append(text);
    sequence.append("\x1b\\");
    AppendThrough(through_, sequence, out);
}

std::uint32_t KittyCanvas::Send(const PixelView& picture, std::string& out) {
    const std::uint32_t id = next_id_;
    next_id_ = next_id_ == 0xFFFFFFFFu ? 1 : next_id_ + 1;  // id wrap: 0 is no id
    PixelView cut = picture;
    cut.width = std::clamp(picture.width, 0, settings_.largest.width);
    cut.height = std::clamp(picture.height, 0, settings_.largest.height);
    // An empty picture still uses up an id, but nothing is sent and the id is not recorded, so a
    // later Forget of it appends nothing.
    if (cut.width == 0 || cut.height == 0) return id;
    AppendKittySend(cut, id, through_, out);
    sent_.push_back(id);
    return id;
}

// The common path of Draw and Show: a null source leaves out the rectangle, so the whole picture
// is shown, and null cells leave out the scaling.
void KittyCanvas::Place(std::uint32_t id, const PixelRect* source, CellPlace at, const CellSpan* cells,
                        std::string& out) {
    AppendCursorTo(at, out);
    char text[160];
    // p=1: a picture placed again replaces its last placement; C=1: the cursor does not move
    int n = std::snprintf(text, sizeof text, "a=p,i=%u,p=1,C=1,q=2", id);
    if (source != nullptr)
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ",x=%d,y=%d,w=%d,h=%d",
                           source->x, source->y, source->width, source->height);
    if (cells != nullptr)
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ",c=%d,r=%d", cells->columns,
                      cells->rows);
    Command(text, out);
    // The old picture goes only after the new one is placed, so the view is not blank in between.
    // With the same id, p=1 has already replaced the old placement, and Unshow would take away the
    // new one.
    if (shown_ != 0 && shown_ != id) Unshow(out);
    shown_ = id;
}

void KittyCanvas::Unshow(std::string& out) {
    if (shown_ == 0) return;
    // Draw does not hand out its id, so its picture is freed here together with its data. A
    // picture put up by Show loses only its p=1 placement and can be shown again without being
    // sent again.
    if (shown_was_drawn_) {
        Forget(shown_, out);
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "a=d,d=i,i=%u,p=1,q=2", shown_);
        Command(text, out);
    }
    shown_ = 0;
    shown_was_drawn_ = false;
}

void KittyCanvas::Draw(const PixelView& view, CellPlace at, std::string& out) {
    if (view.width <= 0 || view.height <= 0) return;  // empty view
    const std::uint32_t id = Send(view, out);
    Place(id, nullptr, at, nullptr, out);
    // Set after Place, since the Unshow inside it reads this flag for the previous picture and
    // then clears it.
    shown_was_drawn_ = true;
}

void KittyCanvas::Show(std::uint32_t id, PixelRect source, CellPlace at, CellSpan cells, std::string& out) {
    // Read before Place can change the state: a picture that Draw sent, shown again under its own
    // id, must still be freed when it is replaced. For another id this is false.
    const bool drawn = shown_ == id && shown_was_drawn_;
    Place(id, &source, at, &cells, out);
    shown_was_drawn_ = drawn;
}

void KittyCanvas::ShowBeside(std::uint32_t id, CellPlace at, std::string& out) {
    AppendCursorTo(at, out);
    char text[64];
    // a showing of its own beside the view's (which is p=1), that no Show takes away
    std::snprintf(text, sizeof text, "a=p,i=%u,p=2,C=1,q=2", id);
    Command(text, out);
}

void KittyCanvas::Unplace(std::uint32_t id, std::string& out) {
    char text[64];
    // The small i keeps the picture's data, and p=2 limits the removal to the placement made by
    // ShowBeside, leaving one made by Show.
    std::snprintf(text, sizeof text, "a=d,d=i,i=%u,p=2,q=2", id);
    Command(text, out);
}

void KittyCanvas::Clear(std::string& out) { Unshow(out); }

CellSpan KittyCanvas::Cells(std::int32_t width, std::int32_t height) const {
    const std::int32_t w = std::clamp(width, 0, settings_.largest.width);
    const std::int32_t h = std::clamp(height, 0, settings_.largest.height);
    const std::int32_t cw = std::max(cell_.width, 1), ch = std::max(cell_.height, 1);
    // No rows below are needed, because pictures are placed with C=1 and the cursor does not move.
    return CellSpan{(w + cw - 1) / cw, (h + ch - 1) / ch, 0};
}

void KittyCanvas::Forget(std::uint32_t id, std::string& out) {
    const auto it = std::find(sent_.begin(), sent_.end(), id);
    // An id never sent, or already forgotten, appends nothing.
    if (it == sent_.end()) return;
    sent_.erase(it);
    char text[64];
    // capital I: the terminal frees the picture's data along with its placements
    std::snprintf(text, sizeof text, "a=d,d=I,i=%u,q=2", id);
    Command(text, out);
    // The terminal has dropped the placement too, so the shown state is reset, or the next Place
    // would try to remove it again.
    if (shown_ == id) {
        shown_ = 0;
        shown_was_drawn_ = false;
    }
}

// Each Forget erases one entry of sent_, which is what ends the loop; the newest picture goes
// first.
void KittyCanvas::ForgetAll(std::string& out) {
    while (!sent_.empty()) Forget(sent_.back(), out);
}
