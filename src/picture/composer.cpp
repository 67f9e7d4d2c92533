// The composed screen under --gif89a: disposal, the screen in one table, and each row's pixels.
#include "composer.h"

#include <algorithm>
#include <cstring>


Composer::~Composer() {
    Release(current_);
    Release(waiting_.saved);
    ReleaseOneTable();
    memory_.Release(screen_, std::uint64_t{width_} * height_ * sizeof(ScreenPixel));
}

bool Composer::Allocate(const GIFdescriptor& gdesc) {
    width_ = gdesc.gd_Width;
    height_ = gdesc.gd_Height;
    screen_ = static_cast<ScreenPixel*>(memory_.Allocate(std::uint64_t{width_} * height_ * sizeof(ScreenPixel)));
    if (screen_ == nullptr) width_ = height_ = 0;  // (nothing to release)
    return screen_ != nullptr;
}

// The bytes row y commits where the columns of run are drawn: the pages of the block they span,
// at pixelBytes a pixel, and never more than the row's own bytes (rows narrower than a page
// share their pages).
std::uint64_t Composer::RowCommits(std::uint32_t y, DrawnRun run, std::uint32_t pixelBytes) const {
    constexpr std::uint64_t Page = 4096;
    if (run.begin == run.end) return 0;
    const std::uint64_t rowBytes = std::uint64_t{width_} * pixelBytes;
    const std::uint64_t first = y * rowBytes + std::uint64_t{run.begin} * pixelBytes;
    const std::uint64_t last = y * rowBytes + std::uint64_t{run.end} * pixelBytes - 1;
    return std::min(rowBytes, (last / Page - first / Page + 1) * Page);
}

// The rows share the budget with the rest of the program (its code, its view, the huge pages
// a row's pages round up to, and under --modern the view's own copies): they leave it a 16th,
// and at least 16 MiB (half of a budget under 32 MiB).
std::uint64_t Composer::RowsBudget() const {
    const std::uint64_t kept = std::min(budget / 2, std::max(budget / 16, std::uint64_t{16} << 20));
    return budget - kept;
}

// Counts the columns [left, left + n) of row y as drawn; false, with full set and nothing
// counted, when the bytes they commit would pass the budget (screen past the budget).
bool Composer::Counts(std::uint32_t y, std::uint32_t left, std::uint32_t n) {
    if (full) return false;
    if (counted_.size() != height_) counted_.assign(height_, DrawnRun{});
    DrawnRun& run = counted_[y];
    const DrawnRun wider = run.begin == run.end ? DrawnRun{left, left + n}
                                                : DrawnRun{std::min(run.begin, left), std::max(run.end, left + n)};
    if (wider.begin == run.begin && wider.end == run.end) return true;  // (the same columns again: counted once)
    const std::uint32_t pixelBytes = one_.on ? 1 : sizeof(ScreenPixel);
    const std::uint64_t more = RowCommits(y, wider, pixelBytes) - RowCommits(y, run, pixelBytes);
    if (committed_ + more > RowsBudget()) {
        full = true;
        return false;
    }
    committed_ += more;
    run = wider;
    return true;
}

Composer::Rectangle Composer::OnScreen() const {
    Rectangle r;
    r.left = desc_.id_Left;
    r.top = desc_.id_Top;
    r.width = r.left < width_ ? std::min<std::uint32_t>(desc_.id_Width, width_ - r.left) : 0;
    r.height = r.top < height_ ? std::min<std::uint32_t>(desc_.id_Height, height_ - r.top) : 0;
    return r;
}

void Composer::MarkDrawn(std::uint32_t y, std::uint32_t left, std::uint32_t n) {
    drawnTop_ = std::min(drawnTop_, y);
    drawnEnd_ = std::max(drawnEnd_, y + 1);
    drawnLeft_ = std::min(drawnLeft_, left);
    drawnRight_ = std::max(drawnRight_, left + n);
}

void Composer::Release(Saved& saved) {
    memory_.Release(saved.pixels, saved.count * sizeof(ScreenPixel));
    saved = Saved{};
}

// Disposal 2: the rectangle back to transparent. Rows never drawn are transparent already.
void Composer::ClearToTransparent(const Rectangle& r) {
    if (r.width == 0) return;  // (its left edge may lie past the screen)
    const std::uint32_t from = std::max(r.top, drawnTop_);
    const std::uint32_t to = std::min(r.top + r.height, drawnEnd_);
    for (std::uint32_t y = from; y < to; ++y) std::memset(ScreenRow(y) + r.left, 0, r.width * sizeof(ScreenPixel));
}

// Disposal 3: the rows the image drew get back what they held before it.
void Composer::Restore(const Rectangle& r, const Saved& saved) {
    for (std::uint32_t row = 0; row < saved.rows.size(); ++row) {
        if (!saved.rows[row]) continue;
        std::memcpy(ScreenRow(r.top + row) + r.left, saved.pixels + std::size_t{row} * r.width,
                    r.width * sizeof(ScreenPixel));
    }
}

void Composer::ReleaseOneTable() {
    memory_.Release(one_.indices, one_.blockBytes);
    one_ = OneTable{};
}

// The first image starts the screen in one table, in its own, when the block can be had.
void Composer::StartOneTable() {
    one_.blockBytes = std::uint64_t{width_} * height_;
    one_.indices = static_cast<std::uint8_t*>(memory_.Allocate(one_.blockBytes));
    if (one_.indices == nullptr) {
        one_ = OneTable{};  // one table refused: the screen is composed in colours from the start
        return;
    }
    one_.on = true;
    for (int i = 0; i < MaxColours; ++i) one_.table[i] = Colour{colours_[i].rgb_Red, colours_[i].rgb_Green, colours_[i].rgb_Blue};
    one_.runs.assign(height_, DrawnRun{});
}

// An image keeps the screen in one table when it is opaque, in the same table, and stays.
bool Composer::KeepsOneTable() const {
    if (control_.transparent || control_.disposal > 1) return false;
    for (int i = 0; i < MaxColours; ++i) {
        const Colour& c = one_.table[i];
        if (c.red != colours_[i].rgb_Red || c.green != colours_[i].rgb_Green || c.blue != colours_[i].rgb_Blue) return false;
    }
    return true;
}

// A row's pixels [left, left + n) in the one table; false when the row's drawn pixels would no
// longer be one run.
bool Composer::ComposeIndices(std::uint32_t y, std::uint32_t left, const std::uint8_t* pixels, std::uint32_t n) {
    DrawnRun& run = one_.runs[y];
    if (run.begin == run.end) {
        run = DrawnRun{left, left + n};
    } else if (left <= run.end && left + n >= run.begin) {
        run = DrawnRun{std::min(run.begin, left), std::max(run.end, left + n)};
    } else {
        return false;
    }
    std::memcpy(one_.indices + std::size_t{y} * width_ + left, pixels, n);
    return true;
}

// At the image's first row its table and rectangle are known (the decoder has read them).
void Composer::Start() {
    started_ = true;
    for (int i = 0; i < MaxColours; ++i) {
        const RGB& c = colours_[i];
        palette_[i] = ScreenPixel{c.rgb_Red, c.rgb_Green, c.rgb_Blue, 1};
    }
    place_ = OnScreen();
    if (firstImage_ && oneTable) StartOneTable();
    firstImage_ = false;
    if (one_.on && !KeepsOneTable()) ScreenToColours();
    if (one_.on) {
        PixelMemory::AdviseRows(one_.indices, width_, place_.top, place_.height, place_.width);
    } else {
        PixelMemory::AdviseRows(screen_, width_ * sizeof(ScreenPixel), place_.top, place_.height,
                                place_.width * sizeof(ScreenPixel));
    }
    if (control_.disposal == 3) {
        current_.count = std::uint64_t{place_.width} * place_.height;
        current_.pixels = static_cast<ScreenPixel*>(memory_.Allocate(current_.count * sizeof(ScreenPixel)));
        if (current_.pixels == nullptr) {
            current_ = Saved{};
            refused_ = true;  // kept rectangle refused: the image draws nothing
            return;
        }
        const std::size_t rowBytes = place_.width * sizeof(ScreenPixel);
        PixelMemory::AdviseRows(current_.pixels, rowBytes, 0, place_.height, rowBytes);
        current_.rows.assign(place_.height, false);
    }
}

void Composer::ScreenToColours() {
    if (!one_.on) return;
    ScreenPixel colours[MaxColours];
    for (int i = 0; i < MaxColours; ++i) {
        const Colour& c = one_.table[i];
        colours[i] = ScreenPixel{c.red, c.green, c.blue, 1};
    }
    // In colours the rows commit four times the bytes: those that would pass the budget are
    // left transparent, and the screen is shown as far as it fits (screen past the budget).
    if (budget != 0) {
        committed_ = 0;
        if (counted_.size() != height_) counted_.assign(height_, DrawnRun{});
    }
    for (std::uint32_t y = drawnTop_; y < drawnEnd_; ++y) {
        if (budget != 0) {
            const std::uint64_t bytes = RowCommits(y, counted_[y], sizeof(ScreenPixel));
            if (full || committed_ + bytes > RowsBudget()) {
                full = true;
                counted_[y] = DrawnRun{};
                continue;
            }
            committed_ += bytes;
        }
        const DrawnRun run = one_.runs[y];
        const std::uint8_t* from = one_.indices + std::size_t{y} * width_;
        ScreenPixel* to = ScreenRow(y);
        for (std::uint32_t x = run.begin; x < run.end; ++x) to[x] = colours[from[x]];
    }
    ReleaseOneTable();
}

void Composer::Restart() {
    ReleaseOneTable();
    Release(current_);
    Release(waiting_.saved);
    waiting_ = Pending{};
    control_ = GraphicControl{};
    started_ = false;
    refused_ = false;
    firstImage_ = true;
    drawnTop_ = UINT32_MAX;
    drawnEnd_ = 0;
    drawnLeft_ = UINT32_MAX;
    drawnRight_ = 0;
}

void Composer::BeforeImage(const GraphicControl& control) {
    full = false;  // (an image stopped for the budget stopped its stream; one composed again draws anew)
    if (waiting_.disposal == 2) {
        ScreenToColours();  // clear without rows: an image that drew no row still clears what lies under it
        ClearToTransparent(waiting_.place);
    }
    if (waiting_.disposal == 3) Restore(waiting_.place, waiting_.saved);
    Release(waiting_.saved);
    waiting_ = Pending{};
    control_ = control;
    started_ = false;
    refused_ = false;
}

void Composer::AfterImage() {
    waiting_.disposal = control_.disposal;
    waiting_.place = OnScreen();
    waiting_.saved = current_;
    current_ = Saved{};
}

void Composer::Image(const ImageDesc& desc, const RGB* colours) {
    desc_ = desc;
    colours_ = colours;
}

// Eight pixels onto the screen in their colours; eight of one colour, common in flat pictures,
// are one fill.
inline void Composer::PutEight(ScreenPixel* to, const std::uint8_t* pixels) const {
    std::uint64_t eight = 0;
    std::memcpy(&eight, pixels, 8);
    if (eight == pixels[0] * std::uint64_t{0x0101010101010101}) {
        // the colour twice in eight bytes, stored four times
        std::uint32_t one = 0;
        std::memcpy(&one, &palette_[pixels[0]], 4);
        const std::uint64_t two = one | std::uint64_t{one} << 32;
        for (std::uint32_t k = 0; k < 8; k += 2) std::memcpy(to + k, &two, 8);
    } else {
        for (std::uint32_t k = 0; k < 8; ++k) to[k] = palette_[pixels[k]];
    }
}

// The pixels of a row with a transparent index, which leave what lies below, eight at a time
// where all eight are opaque (or all transparent), as most of a frame's pixels are.
void Composer::ComposeTransparent(ScreenPixel* to, const std::uint8_t* pixels, std::uint32_t n, std::uint8_t clear) const {
    constexpr std::uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;
    const std::uint64_t clears = clear * Ones;
    std::uint32_t x = 0;
    for (; x + 8 <= n; x += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, pixels + x, 8);
        const std::uint64_t differ = eight ^ clears;  // a zero byte where the pixel is transparent
        if (((differ - Ones) & ~differ & Highs) == 0) {
            PutEight(to + x, pixels + x);  // none transparent
        } else if (differ != 0) {
            for (std::uint32_t k = x; k < x + 8; ++k) {
                if (pixels[k] != clear) to[k] = palette_[pixels[k]];
            }
        }
    }
    for (; x < n; ++x) {
        if (pixels[x] != clear) to[x] = palette_[pixels[x]];
    }
}

void Composer::Row(std::uint16_t row, const std::uint8_t* pixels, std::uint32_t count) {
    if (!started_) Start();
    if (refused_ || row >= place_.height) return;  // refused, or below the screen
    const std::uint32_t n = std::min(count, place_.width);
    if (n == 0) return;
    const std::uint32_t y = place_.top + row;
    if (budget != 0 && !Counts(y, place_.left, n)) return;
    ScreenPixel* to = ScreenRow(y) + place_.left;
    MarkDrawn(y, place_.left, n);
    if (one_.on) {
        if (ComposeIndices(y, place_.left, pixels, n)) return;
        ScreenToColours();
        if (full && counted_[y].begin == counted_[y].end) return;  // (the row itself is past the budget)
    }
    if (current_.pixels != nullptr && !current_.rows[row]) {
        std::memcpy(current_.pixels + std::size_t{row} * place_.width, to, place_.width * sizeof(ScreenPixel));
        current_.rows[row] = true;
    }
    if (control_.transparent) {
        ComposeTransparent(to, pixels, n, control_.transparentIndex);
    } else {
        std::uint32_t x = 0;
        for (; x + 8 <= n; x += 8) PutEight(to + x, pixels + x);
        for (; x < n; ++x) to[x] = palette_[pixels[x]];
    }
}

PictureStore Composer::Store() const {
    PictureStore s;
    s.width = width_;
    s.height = height_;
    s.drawnTop = drawnTop_;
    s.drawnEnd = drawnEnd_;
    s.drawnLeft = drawnLeft_;
    s.drawnRight = drawnRight_;
    if (one_.on) {
        s.layout = Layout::OneTable;
        s.table = one_.table;
        s.indices = one_.indices;
        s.runs = one_.runs.data();
    } else {
        s.layout = Layout::Colours;
        s.pixels = reinterpret_cast<const std::uint8_t*>(screen_);
    }
    return s;
}
