// The view under --fit: the whole picture at first, zoom about the centre, pans that stay on it.
#include <algorithm>
#include <cstdint>

#include "../canvas.h"
#include "../driver.h"
#include "../options.h"
#include "viewer.h"

namespace {

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// The largest origin that still shows as much of the picture as the view holds.
std::int32_t Clamp(std::int64_t origin, std::int64_t view, std::int64_t extent) {
    const std::int64_t last = std::max<std::int64_t>(0, extent - view);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(origin, 0, last));
}

}  // namespace

std::uint16_t PictureWidth() { return Opt.gif89a && Screen != nullptr ? gdesc.gd_Width : idesc.id_Width; }
std::uint16_t PictureHeight() { return Opt.gif89a && Screen != nullptr ? gdesc.gd_Height : idesc.id_Height; }

void FitFirstView(ViewState& vs) {
    vs.fit = FitView{};
    if (!Opt.fit || gx < 1 || gy < 1) return;  // sizes below one keep the classic view
    // the smallest dx with dx gx >= W and 2 dx gy >= H
    const std::int64_t dx = std::max({std::int64_t{1}, CeilDiv(PictureWidth(), gx), CeilDiv(PictureHeight(), 2 * gy)});
    vs.fit = FitView{true, 0, 0, static_cast<std::int32_t>(dx)};
}

void FitZoomIn(ViewState& vs) {
    FitView& v = vs.fit;
    if (!v.on) return;
    const std::int64_t width = PictureWidth();
    const std::int64_t height = PictureHeight();
    // the centre of the part of the picture in view
    const std::int64_t cx = v.ix + std::min<std::int64_t>(std::int64_t{gx} * v.dx, width - v.ix) / 2;
    const std::int64_t cy = v.iy + std::min<std::int64_t>(std::int64_t{gy} * 2 * v.dx, height - v.iy) / 2;
    v.dx = std::max(1, v.dx - std::max(1, v.dx / 4));
    const std::int64_t viewWidth = std::int64_t{gx} * v.dx;
    const std::int64_t viewHeight = std::int64_t{gy} * 2 * v.dx;
    v.ix = Clamp(cx - viewWidth / 2, viewWidth, width);
    v.iy = Clamp(cy - viewHeight / 2, viewHeight, height);
}

void FitPan(ViewState& vs, int across, int down) {
    FitView& v = vs.fit;
    if (!v.on) return;
    const std::int64_t viewWidth = std::int64_t{gx} * v.dx;
    const std::int64_t viewHeight = std::int64_t{gy} * 2 * v.dx;
    v.ix = Clamp(v.ix + across * std::max<std::int64_t>(1, viewWidth / 6), viewWidth, PictureWidth());
    v.iy = Clamp(v.iy + down * std::max<std::int64_t>(1, viewHeight / 6), viewHeight, PictureHeight());
}
