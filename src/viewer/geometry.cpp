// The view's geometry: the classic view's arithmetic, and the whole picture in view.
#include "geometry.h"

#include <algorithm>
#include <cstdint>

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

void ClassicView::ZoomIn(ViewState& vs, const PictureStore&) const {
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
}

void ClassicView::Pan(ViewState& vs, const PictureStore& picture, int across, int down) const {
    const std::int16_t viewWidth = wrap16(vs.dx * vs.gx);   // in image columns
    const std::int16_t viewHeight = wrap16(vs.dy * vs.gy);  // in image rows
    if (down < 0) PanBack(vs.iy, viewHeight);
    if (down > 0) PanOn(vs.iy, viewHeight, vs.dy, static_cast<std::uint16_t>(picture.height));
    if (across < 0) PanBack(vs.ix, viewWidth);
    if (across > 0) PanOn(vs.ix, viewWidth, vs.dx, static_cast<std::uint16_t>(picture.width));
}

void FitView::FirstView(ViewState& vs, const PictureStore& picture) const {
    vs.fit = FitPlace{};
    if (vs.gx < 1 || vs.gy < 1) return;  // sizes below one keep the classic view
    // the smallest dx with dx gx >= W and 2 dx gy >= H
    const std::int64_t dx = std::max({std::int64_t{1}, CeilDiv(picture.width, vs.gx), CeilDiv(picture.height, 2 * vs.gy)});
    vs.fit = FitPlace{true, 0, 0, static_cast<std::int32_t>(dx)};
}

void FitView::ZoomIn(ViewState& vs, const PictureStore& picture) const {
    FitPlace& v = vs.fit;
    if (!v.on) return classic_.ZoomIn(vs, picture);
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
}

void FitView::Pan(ViewState& vs, const PictureStore& picture, int across, int down) const {
    FitPlace& v = vs.fit;
    if (!v.on) return classic_.Pan(vs, picture, across, down);
    const std::int64_t viewWidth = std::int64_t{vs.gx} * v.dx;
    const std::int64_t viewHeight = std::int64_t{vs.gy} * 2 * v.dx;
    v.ix = Clamp(v.ix + across * std::max<std::int64_t>(1, viewWidth / 6), viewWidth, picture.width);
    v.iy = Clamp(v.iy + down * std::max<std::int64_t>(1, viewHeight / 6), viewHeight, picture.height);
}
