// The filled view in the terminal's own pixels: its pixels made, focus and inverse on them, and
// the canvas's bytes written; kitty's kept picture placed again for zooms and pans.
#include "pixel_screen.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include <unistd.h>

#if QUIBRA_PIXELS_ITERM
#include "../pixels/iterm.h"
#endif
#include "../pixels/kitty.h"
#include "../pixels/sixel.h"
#include "fill_pass.h"
#include "rawmode.h"
#include "render_pass.h"

namespace {

// The picture kitty keeps for zooms and pans: the picture itself where it has no more pixels
// than this, else a copy reduced to twice the view's resolution but to no more than this many
// pixels; an enlarged view's copy is the picture at the view's scale (up to four times this
// many pixels). Never coarser than the view; made again only when a zoom wants finer pixels than
// the copy holds.
constexpr double KeptPixels = 2 << 20;

// The most thumbnails kitty keeps for the grid (more than the screen's, the least recently shown
// forgotten): a bound on the terminal's memory, and on the bytes a signal writes to forget them.
constexpr std::size_t KeptThumbnails = 256;

const void* Identity(const PictureStore& store) {
    return store.layout == Layout::Canvas     ? static_cast<const void*>(store.rows)
           : store.layout == Layout::OneTable ? static_cast<const void*>(store.indices)
                                              : static_cast<const void*>(store.pixels);
}

// The extent in screen pixels of the part of the picture in view.
std::int32_t InView(double extent, double origin, double scale, std::int32_t room) {
    return static_cast<std::int32_t>(
        std::clamp(std::ceil((extent - origin) * scale - 1e-9), 0.0, static_cast<double>(std::max(room, 0))));
}

template <class Picture>
void Make(const ViewState& vs, const PictureStore& store, PixelAlpha alpha, const std::optional<Colour>& background,
          ViewPixels& out) {
    Picture picture(store);
    render::MakePixels(vs, picture, alpha, background, out);
}

// Writes every byte to the descriptor, through interruptions; what the terminal refuses is lost.
void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

// The output that takes each character of a pass into the capture and draws nothing.
class CaptureOnly : public CapturedOut {
public:
    explicit CaptureOnly(Capture* capture) : CapturedOut(capture) {}
    void LineStart() {}
    void LineEnd() {}
    void Put(char, Shade) {}
};

}  // namespace

void MakeViewPixels(const ViewState& vs, const PictureStore& store, PixelAlpha alpha,
                    const std::optional<Colour>& background, ViewPixels& out) {
    switch (store.layout) {
        case Layout::Canvas: Make<CanvasPicture>(vs, store, alpha, background, out); break;
        case Layout::OneTable: Make<OneTablePicture>(vs, store, alpha, background, out); break;
        case Layout::Colours: Make<ScreenPicture>(vs, store, alpha, background, out); break;
    }
}

void CaptureOfPixels(const ViewState& vs, const PictureStore& store, CellSize cell, Capture& capture) {
    ViewState text = vs;
    const double width = std::max(cell.width, 1);
    text.units = FillUnits{};
    text.fill.scale = vs.fill.scale / width;  // characters a picture pixel, a character a cell wide
    text.gx = static_cast<std::int16_t>(std::clamp(std::ceil(vs.gx / width - 1e-9), 1.0, 32767.0));
    text.gy = static_cast<std::int16_t>(std::clamp(std::ceil(vs.gy / (2 * width) - 1e-9), 1.0, 32767.0));
    text.looks = FillLooks{};
    text.adj = 0;
    CaptureOnly out(&capture);
    auto make = [&](auto picture) {
        render::MakeLooks(text, picture, store, Symbols::None);
        const ViewScreen plain;  // the capture's lines, as a pipe has them
        render::DrawLooks(text, out, plain);
    };
    switch (store.layout) {
        case Layout::Canvas: make(CanvasPicture(store)); break;
        case Layout::OneTable: make(OneTablePicture(store)); break;
        case Layout::Colours: make(ScreenPicture(store)); break;
    }
}

PixelScreen::PixelScreen(const ViewerSetup& setup)
    : graphics_(setup.graphics), cell_(setup.cell), through_(setup.through), background_(setup.background),
      out_fd_(STDOUT_FILENO) {
    switch (setup.graphics) {
        case Graphics::None: break;
        case Graphics::Kitty: {
            // ids of this process's own (from its pid), so that the pictures another program has
            // left in the terminal under small ids are neither replaced nor deleted
            KittySettings settings;
            settings.first_id = (static_cast<std::uint32_t>(getpid()) << 12) | 1;
            canvas_ = std::make_unique<KittyCanvas>(cell_, through_, settings);
            break;
        }
        case Graphics::Sixel: {
            SixelSettings settings;
            settings.registers = setup.registers;
            settings.largest = setup.largestSixel;
            canvas_ = std::make_unique<SixelCanvas>(cell_, through_, settings);
            break;
        }
        case Graphics::Iterm:
#if QUIBRA_PIXELS_ITERM
            canvas_ = std::make_unique<ItermCanvas>(cell_, through_);
#else
            graphics_ = Graphics::None;  // a build without libpng draws characters there
#endif
            break;
    }
}

PixelScreen::~PixelScreen() = default;

PixelSize PixelScreen::RoomFor(const ViewerSetup& setup, int columns, int lines) {
    const std::int32_t cw = std::max(setup.cell.width, 1), ch = std::max(setup.cell.height, 1);
    std::int64_t width = std::int64_t{std::max(columns, 0)} * cw;
    std::int64_t height = std::int64_t{std::max(lines, 0)} * ch;
    if (setup.graphics == Graphics::Sixel) {
        // pixel room: the largest sixel the terminal draws, and whole bands of six rows: the last
        // band must not reach the row below the room, nor the cursor after it past the screen
        width = std::min<std::int64_t>(width, setup.largestSixel.width);
        height = std::min<std::int64_t>(height, setup.largestSixel.height);
        if (height >= 6) height = height / 6 * 6;
    }
    return PixelSize{static_cast<std::int32_t>(std::clamp<std::int64_t>(width, 0, 32767)),
                     static_cast<std::int32_t>(std::clamp<std::int64_t>(height, 0, 32767))};
}

void PixelScreen::Room(ViewState& vs, int columns, int lines) const {
    ViewerSetup setup;
    setup.graphics = graphics_;
    setup.cell = cell_;
    setup.largestSixel = graphics_ == Graphics::Sixel ? canvas_->MaxSize() : PixelSize{};
    const PixelSize room = RoomFor(setup, columns, lines);
    vs.gx = static_cast<std::int16_t>(room.width);
    vs.gy = static_cast<std::int16_t>(room.height);
    const std::int32_t cw = std::max(cell_.width, 1), ch = std::max(cell_.height, 1);
    vs.units = FillUnits{1, 16.0 * cw, static_cast<double>(cw), static_cast<double>(ch)};
}

bool PixelScreen::Keep(const ViewState& vs, const PictureStore& store) {
    KeptPictures* keeper = canvas_->Keeper();
    const FillPlace& v = vs.fill;
    if (keeper == nullptr) return false;
    const double width = store.width, height = store.height;
    const bool same = kept_ != 0 && keptOf_ == Identity(store) && keptGeneration_ == store.generation;
    if (!same || v.scale > keptScale_ * (1 + 1e-9)) {
        // a new copy, never coarser than the view, so that a rectangle of it placed again is the
        // view to within half a screen pixel: the picture itself where it is small enough, or
        // enlarged to the view's scale where the view enlarges it; else twice the view's pixels
        // within the bound
        const double whole = width * height;
        double scale = 1;
        if (v.scale > 1) {
            if (whole * v.scale * v.scale > 4 * KeptPixels) return false;  // the view's own pixels
            scale = v.scale;
        } else if (whole > KeptPixels) {
            scale = std::min(1.0, std::max(v.scale, std::min(2 * v.scale, std::sqrt(KeptPixels / whole))));
        }
        // the copy holds one cell more than the picture on its right and at its bottom,
        // transparent, so that a view's last part-covered cell is a rectangle inside it
        ViewState copy = vs;
        copy.fill = FillPlace{scale, 0, scale, 0, 0};
        const double margin = std::ceil(std::max(cell_.width, cell_.height) * scale / v.first) + 1;
        const double cw = std::ceil(width * scale), chh = std::ceil(height * scale);
        if (cw + margin > 32767 || chh + margin > 32767) return false;  // kept copy too large
        copy.gx = static_cast<std::int16_t>(cw);
        copy.gy = static_cast<std::int16_t>(chh);
        ViewPixels made;
        MakeViewPixels(copy, store, PixelAlpha::Blended, std::nullopt, made);
        const auto pw = static_cast<std::int32_t>(cw + margin), ph = static_cast<std::int32_t>(chh + margin);
        std::vector<std::uint8_t> padded(4 * static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph), 0);
        for (std::int32_t y = 0; y < made.height; ++y) {
            std::copy_n(made.rgba.data() + 4 * static_cast<std::size_t>(y) * static_cast<std::size_t>(made.width),
                        4 * static_cast<std::size_t>(made.width),
                        padded.data() + 4 * static_cast<std::size_t>(y) * static_cast<std::size_t>(pw));
        }
        if (kept_ != 0) keeper->Forget(kept_, out_);
        kept_ = keeper->Send(PixelView{padded.data(), pw, ph, 4 * static_cast<std::size_t>(pw)}, out_);
        keptOf_ = Identity(store);
        keptGeneration_ = store.generation;
        keptScale_ = scale;
    }
    return true;
}

bool PixelScreen::PlaceKept(const ViewState& vs, const PictureStore& store) {
    KeptPictures* keeper = canvas_->Keeper();
    const FillPlace& v = vs.fill;
    if (keeper == nullptr || v.zoom == 0 || vs.f != 0 || vs.inverse != 0 || !Keep(vs, store)) return false;
    const double width = store.width, height = store.height;
    // the view's cells, and the rectangle of the copy they show (past the picture, its margin)
    const std::int32_t w = InView(width, v.x0, v.scale, vs.gx), h = InView(height, v.y0, v.scale, vs.gy);
    const std::int32_t cw = std::max(cell_.width, 1), ch = std::max(cell_.height, 1);
    const CellSpan cells{(w + cw - 1) / cw, (h + ch - 1) / ch, 0};
    if (cells.columns == 0 || cells.rows == 0) return true;
    const double t = keptScale_ / v.scale;  // copy pixels a screen pixel
    const PixelRect source{static_cast<std::int32_t>(std::lround(v.x0 * keptScale_)),
                           static_cast<std::int32_t>(std::lround(v.y0 * keptScale_)),
                           std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(cells.columns * cw * t))),
                           std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(cells.rows * ch * t)))};
    keeper->Show(kept_, source, CellPlace{0, 0}, cells, out_);
    return true;
}

void PixelScreen::Pass(ViewState& vs, const PictureStore& store, bool inPlace) {
    if (!On()) return;
    out_.clear();
    const bool measuring = vs.adj != 0;
    if (!measuring && PlaceKept(vs, store)) {
        KeepForSignals();
        Flush();
        return;
    }
    MakeViewPixels(vs, store, graphics_ == Graphics::Sixel ? PixelAlpha::Cut : PixelAlpha::Blended,
                   graphics_ == Graphics::Sixel ? background_ : std::nullopt, pixels_);
    const bool focus = vs.f != 0, invert = vs.inverse != 0;
    std::uint8_t* p = pixels_.rgba.data();
    const std::size_t count = pixels_.rgba.size() / 4;
    if (measuring) {
        // the focus range: the darkest and the brightest pixel of the view
        for (std::size_t i = 0; i < count; ++i, p += 4) {
            if (p[3] == 0) continue;
            const auto z = static_cast<std::int16_t>((p[0] + p[1] + p[2]) / 3);
            vs.bot = std::min(vs.bot, z);
            vs.top = std::max(vs.top, z);
        }
        return;
    }
    if (focus || invert) {
        for (std::size_t i = 0; i < count; ++i, p += 4) {
            const Shade s = render::Levels(vs, Shade{Colour{p[0], p[1], p[2]}, false}, focus, invert);
            p[0] = s.colour.red;
            p[1] = s.colour.green;
            p[2] = s.colour.blue;
        }
    }
    const PixelView view{pixels_.rgba.data(), pixels_.width, pixels_.height, 4 * static_cast<std::size_t>(pixels_.width)};
    if (view.width > 0 && view.height > 0) {
        std::string drawn;
        canvas_->Draw(view, CellPlace{0, 0}, drawn);
        if (!inPlace) {
            // the picture starts where the cursor stands: the canvas's move there goes (no
            // picture's bytes hold an ESC of their own)
            std::string move;
            AppendCursorTo(CellPlace{0, 0}, move);
            const std::size_t at = drawn.find(move);
            if (at != std::string::npos) drawn.erase(at, move.size());
        }
        out_ += drawn;
    }
    // the picture kept for the zooms and pans to come goes with the first view, so that each of
    // them is a placement (once a picture: the frames of an animation that plays send theirs only
    // when a zoom asks for it)
    // (an enlarged picture's copy would be the view itself: the first zoom sends it at its scale)
    if (inPlace && graphics_ == Graphics::Kitty && vs.fill.zoom == 0 && vs.fill.scale <= 1 && !focus && !invert &&
        (kept_ == 0 || keptOf_ != Identity(store)))
        Keep(vs, store);
    KeepForSignals();
    Flush();
}

void PixelScreen::Thumbnail(int key, ViewState& vs, const PictureStore& store, CellPlace at) {
    if (!On()) return;
    out_.clear();
    KeptPictures* keeper = canvas_->Keeper();
    if (keeper == nullptr) {
        MakeViewPixels(vs, store, graphics_ == Graphics::Sixel ? PixelAlpha::Cut : PixelAlpha::Blended,
                       graphics_ == Graphics::Sixel ? background_ : std::nullopt, pixels_);
        const PixelView view{pixels_.rgba.data(), pixels_.width, pixels_.height,
                             4 * static_cast<std::size_t>(pixels_.width)};
        if (view.width > 0 && view.height > 0) canvas_->Draw(view, at, out_);
        Flush();
        return;
    }
    Sent& sent = thumbnails_[key];
    if (sent.id == 0 || sent.of != Identity(store) || sent.generation != store.generation || sent.width != vs.gx ||
        sent.height != vs.gy) {
        // new, or made again at a new size (the terminal's) or of a new picture
        if (sent.id != 0) keeper->Forget(sent.id, out_);
        sent = Sent{};
        MakeViewPixels(vs, store, PixelAlpha::Blended, std::nullopt, pixels_);
        if (pixels_.width <= 0 || pixels_.height <= 0) {
            thumbnails_.erase(key);
            Flush();
            return;
        }
        const PixelView view{pixels_.rgba.data(), pixels_.width, pixels_.height,
                             4 * static_cast<std::size_t>(pixels_.width)};
        sent = Sent{keeper->Send(view, out_), Identity(store), store.generation, vs.gx, vs.gy, false, 0};
    }
    keeper->ShowBeside(sent.id, at, out_);
    sent.shown = true;
    sent.used = ++uses_;
    // grid-kitty-kept: past the bound, the least recently shown of those off the screen go
    while (thumbnails_.size() > KeptThumbnails) {
        auto oldest = thumbnails_.end();
        for (auto it = thumbnails_.begin(); it != thumbnails_.end(); ++it) {
            const bool onScreen = it->first >= shownFirst_ && it->first < shownFirst_ + shownCount_;
            if (!onScreen && (oldest == thumbnails_.end() || it->second.used < oldest->second.used)) oldest = it;
        }
        if (oldest == thumbnails_.end()) break;
        keeper->Forget(oldest->second.id, out_);
        thumbnails_.erase(oldest);
    }
    KeepForSignals();
    Flush();
}

void PixelScreen::ThumbnailsShown(int first, int count) {
    shownFirst_ = first;
    shownCount_ = count;
    if (!On() || canvas_->Keeper() == nullptr) return;
    out_.clear();
    for (auto& [key, sent] : thumbnails_) {
        if (!sent.shown || (key >= first && key < first + count)) continue;
        canvas_->Keeper()->Unplace(sent.id, out_);
        sent.shown = false;
    }
    Flush();
}

// Under kitty, what forgets every picture sent, written by a signal that ends the program
// (forgotten on the way out).
void PixelScreen::KeepForSignals() {
    const auto* kitty = dynamic_cast<const KittyCanvas*>(canvas_.get());
    if (kitty == nullptr) return;
    std::string forget;
    for (const std::uint32_t id : kitty->Sent()) {
        char text[64];
        std::snprintf(text, sizeof text, "\x1b_Ga=d,d=I,i=%u,q=2\x1b\\", id);
        AppendThrough(through_, text, forget);
    }
    ForgetOnEveryWayOut(forget);
}

void PixelScreen::Flush() {
    std::fflush(stdout);  // what was printed before stands before the picture
    WriteAll(out_fd_, out_);
    out_.clear();
}

void PixelScreen::Leave() {
    if (!On()) return;
    KeptPictures* keeper = canvas_->Keeper();
    if (keeper != nullptr) {
        out_.clear();
        keeper->ForgetAll(out_);
        kept_ = 0;
        thumbnails_.clear();
        Flush();
    }
    ForgetOnEveryWayOut({});
}

void PixelScreen::Alone() {
    if (!On()) return;
    ForgetOnEveryWayOut({});
    if (graphics_ != Graphics::Kitty) return;
    const std::int32_t ch = std::max(cell_.height, 1);
    out_.assign(static_cast<std::size_t>((pixels_.height + ch - 1) / ch), '\n');
    Flush();
}
