// The view's geometry: the classic view's arithmetic, and the whole picture in view.
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "../base/wrap16.h"

namespace {

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// The largest origin that still shows as much of the picture as the view holds.
std::int32_t Clamp(std::int64_t origin, std::int64_t view, std::int64_t extent) {
    const std::int64_t last = std::max<std::int64_t>(0, extent - view);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(origin, 0, last));
}

// Pans an origin back by a sixth of the view, when it lies at least that far in.
void PanBack(std::int16_t& origin, std::int16_t view) {
    if (origin >= view / 6) origin = wrap16(origin - view / 6);
}

// Pans an origin on by a sixth of the view, while the view and two cells more end inside
// the picture's extent (the sum wraps to 16 bits and is compared unsigned).
void PanOn(std::int16_t& origin, std::int16_t view, std::int16_t cell, std::uint16_t extent) {
    if (as_unsigned16(view + origin + 2 * cell) < extent) origin = wrap16(origin + view / 6);
}

}  // namespace

bool ClassicView::ZoomIn(ViewState& vs, const PictureStore&) const {
    vs.dx = wrap16(vs.dx - 1);
    vs.dy = wrap16(vs.dy - 2);
    if (vs.dx < 1) {
        vs.dx = 1;
    } else {
        vs.ix = wrap16(vs.ix + wrap16(vs.dx * vs.gx) / 8);
    }
    if (vs.dy < 2) {
        vs.dy = 2;
    } else {
        vs.iy = wrap16(vs.iy + wrap16(vs.dy * vs.gy) / 8);
    }
    return true;
}

bool ClassicView::Pan(ViewState& vs, const PictureStore& picture, int across, int down) const {
    const std::int16_t viewWidth = wrap16(vs.dx * vs.gx);   // in image columns
    const std::int16_t viewHeight = wrap16(vs.dy * vs.gy);  // in image rows
    if (down < 0) PanBack(vs.iy, viewHeight);
    if (down > 0) PanOn(vs.iy, viewHeight, vs.dy, static_cast<std::uint16_t>(picture.height));
    if (across < 0) PanBack(vs.ix, viewWidth);
    if (across > 0) PanOn(vs.ix, viewWidth, vs.dx, static_cast<std::uint16_t>(picture.width));
    return true;
}

void FitView::FirstView(ViewState& vs, const PictureStore& picture) const {
    vs.fit = FitPlace{};
    vs.view = ViewMode::Classic;
    if (vs.gx < 1 || vs.gy < 1) return;  // sizes below one keep the classic view
    // the smallest dx with dx gx >= W and 2 dx gy >= H
    const std::int64_t dx = std::max({std::int64_t{1}, CeilDiv(picture.width, vs.gx), CeilDiv(picture.height, 2 * vs.gy)});
    vs.fit = FitPlace{0, 0, static_cast<std::int32_t>(dx)};
    vs.view = ViewMode::Fit;
}

bool FitView::ZoomIn(ViewState& vs, const PictureStore& picture) const {
    FitPlace& v = vs.fit;
    if (vs.view != ViewMode::Fit) return classic_.ZoomIn(vs, picture);
    const std::int64_t width = picture.width;
    const std::int64_t height = picture.height;
    // the centre of the part of the picture in view
    const std::int64_t cx = v.ix + std::min<std::int64_t>(std::int64_t{vs.gx} * v.dx, width - v.ix) / 2;
    const std::int64_t cy = v.iy + std::min<std::int64_t>(std::int64_t{vs.gy} * 2 * v.dx, height - v.iy) / 2;
    v.dx = std::max(1, v.dx - std::max(1, v.dx / 4));
    const std::int64_t viewWidth = std::int64_t{vs.gx} * v.dx;
    const std::int64_t viewHeight = std::int64_t{vs.gy} * 2 * v.dx;
    v.ix = Clamp(cx - viewWidth / 2, viewWidth, width);
    v.iy = Clamp(cy - viewHeight / 2, viewHeight, height);
    return true;
}

bool FitView::Pan(ViewState& vs, const PictureStore& picture, int across, int down) const {
    FitPlace& v = vs.fit;
    if (vs.view != ViewMode::Fit) return classic_.Pan(vs, picture, across, down);
    const std::int64_t viewWidth = std::int64_t{vs.gx} * v.dx;
    const std::int64_t viewHeight = std::int64_t{vs.gy} * 2 * v.dx;
    v.ix = Clamp(v.ix + across * std::max<std::int64_t>(1, viewWidth / 6), viewWidth, picture.width);
    v.iy = Clamp(v.iy + down * std::max<std::int64_t>(1, viewHeight / 6), viewHeight, picture.height);
    return true;
}

namespace {

// The largest origin that keeps as much of the picture in view as the view holds.
double ClampFill(double origin, double view, double extent) { return std::clamp(origin, 0.0, std::max(0.0, extent - view)); }

// The part of the picture in view: its width or height in picture pixels from the origin.
double InView(double origin, double view, double extent) { return std::min(view, extent - origin); }

}  // namespace

void FillView::FirstView(ViewState& vs, const PictureStore& picture) const {
    vs.fill = FillPlace{};
    vs.view = ViewMode::Classic;
    if (vs.gx < 1 || vs.gy < 1 || picture.width == 0 || picture.height == 0) return;
    // a character stands for 1 by 2 pixels at scale 1 (a screen pixel for 1 by 1): the picture
    // fits in gx by gy at the smaller of gx / W and 2 gy / H
    const double first = std::min(double(vs.gx) / picture.width, vs.units.aspect * vs.gy / picture.height);
    vs.fill = FillPlace{first, 0, first, 0, 0};
    vs.view = ViewMode::Fill;
}

bool FillView::ZoomIn(ViewState& vs, const PictureStore& picture) const {
    FillPlace& v = vs.fill;
    if (vs.view != ViewMode::Fill) return classic_.ZoomIn(vs, picture);
    if (v.first * std::pow(Step, v.zoom + 1) > vs.units.most * (1 + 1e-9)) return false;
    ZoomTo(vs, picture, v.zoom + 1);
    return true;
}

bool FillView::ZoomOut(ViewState& vs, const PictureStore& picture) const {
    FillPlace& v = vs.fill;
    if (vs.view != ViewMode::Fill) {
        FirstView(vs, picture);
        return true;
    }
    if (v.zoom == 0) return false;
    ZoomTo(vs, picture, v.zoom - 1);
    return true;
}

void FillView::ZoomTo(ViewState& vs, const PictureStore& picture, int zoom) {
    FillPlace& v = vs.fill;
    const double cx = v.x0 + InView(v.x0, vs.gx / v.scale, picture.width) / 2;
    const double cy = v.y0 + InView(v.y0, vs.units.aspect * vs.gy / v.scale, picture.height) / 2;
    v.zoom = zoom;
    v.scale = v.first * std::pow(Step, zoom);
    v.x0 = zoom == 0 ? 0 : ClampFill(cx - vs.gx / v.scale / 2, vs.gx / v.scale, picture.width);
    v.y0 = zoom == 0 ? 0 : ClampFill(cy - vs.units.aspect * vs.gy / v.scale / 2, vs.units.aspect * vs.gy / v.scale, picture.height);
}

bool FillView::ZoomAt(ViewState& vs, const PictureStore& picture, int steps, int column, int line) const {
    FillPlace& v = vs.fill;
    if (vs.view != ViewMode::Fill) return false;
    const int zoom = v.zoom + steps;
    if (zoom < 0 || v.first * std::pow(Step, zoom) > vs.units.most * (1 + 1e-9)) return false;
    // the picture's point at the middle of that character, before and after
    const double across = (column + 0.5) * vs.units.column / v.scale;
    const double down = vs.units.aspect * (line + 0.5) * vs.units.line / v.scale;
    const double px = v.x0 + across;
    const double py = v.y0 + down;
    v.zoom = zoom;
    v.scale = v.first * std::pow(Step, zoom);
    v.x0 = zoom == 0 ? 0 : ClampFill(px - (column + 0.5) * vs.units.column / v.scale, vs.gx / v.scale, picture.width);
    v.y0 = zoom == 0 ? 0
                     : ClampFill(py - vs.units.aspect * (line + 0.5) * vs.units.line / v.scale,
                                 vs.units.aspect * vs.gy / v.scale, picture.height);
    return true;
}

bool FillView::Drag(ViewState& vs, const PictureStore& picture, int across, int down) const {
    FillPlace& v = vs.fill;
    if (vs.view != ViewMode::Fill) return false;
    const double x0 = ClampFill(v.x0 - across * vs.units.column / v.scale, vs.gx / v.scale, picture.width);
    const double y0 = ClampFill(v.y0 - vs.units.aspect * down * vs.units.line / v.scale, vs.units.aspect * vs.gy / v.scale,
                                picture.height);
    const bool moved = std::abs(x0 - v.x0) > 1e-9 || std::abs(y0 - v.y0) > 1e-9;
    v.x0 = x0;
    v.y0 = y0;
    return moved;
}

bool FillView::Pan(ViewState& vs, const PictureStore& picture, int across, int down) const {
    FillPlace& v = vs.fill;
    if (vs.view != ViewMode::Fill) return classic_.Pan(vs, picture, across, down);
    const double viewWidth = vs.gx / v.scale;
    const double viewHeight = vs.units.aspect * vs.gy / v.scale;
    const double x0 = ClampFill(v.x0 + across * viewWidth / 6, viewWidth, picture.width);
    const double y0 = ClampFill(v.y0 + down * viewHeight / 6, viewHeight, picture.height);
    const bool moved = std::abs(x0 - v.x0) > 1e-9 || std::abs(y0 - v.y0) > 1e-9;
    v.x0 = x0;
    v.y0 = y0;
    return moved;
}

void FillView::Rescale(ViewState& vs, const PictureStore& picture, double by) const {
    FillPlace& v = vs.fill;
    if (vs.view != ViewMode::Fill || picture.width == 0 || picture.height == 0) return;
    v.first = std::min(double(vs.gx) / picture.width, vs.units.aspect * vs.gy / picture.height);
    v.scale = v.first * std::pow(Step, v.zoom);
    v.x0 = ClampFill(v.x0 * by, vs.gx / v.scale, picture.width);
    v.y0 = ClampFill(v.y0 * by, vs.units.aspect * vs.gy / v.scale, picture.height);
}

std::string FillView::Status(const ViewState& vs, const PictureStore& picture) const {
    const FillPlace& v = vs.fill;
    if (vs.view != ViewMode::Fill) return {};
    const double x1 = v.x0 + InView(v.x0, vs.gx / v.scale, picture.width);
    const double y1 = v.y0 + InView(v.y0, vs.units.aspect * vs.gy / v.scale, picture.height);
    // a picture held reduced is placed in its own pixels, and the reduced sides (rounded up) end
    // at its own
    const bool reduced = picture.reduction > 1;
    const double r = reduced ? picture.reduction : 1;
    const double width = reduced ? picture.ownWidth : picture.width;
    const double height = reduced ? picture.ownHeight : picture.height;
    char text[160];
    std::snprintf(text, sizeof text, "zoom %.0f%%, x %.0f-%.0f y %.0f-%.0f of %.0f x %.0f - h lists the keys, q leaves",
                  100 * std::pow(Step, v.zoom), std::min(v.x0 * r, width), std::min(x1 * r, width),
                  std::min(v.y0 * r, height), std::min(y1 * r, height), width, height);
    return text;
}

std::uint32_t ReductionFor(double charactersAPixel, int across, int down, std::uint32_t most) {
    // samples to a pixel: charactersAPixel times across, and half of it times down
    const double samples = charactersAPixel * std::max(double(across), double(down) / 2);
    std::uint32_t r = 1;
    while (r * 2 <= most && r * 2 * samples <= 1 + 1e-9) r *= 2;
    return r;
}
