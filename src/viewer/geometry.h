// The view's geometry, chosen once: the first view, zoom and pans, classic or of the whole picture.
#pragma once

#include "../picture/picture.h"
#include "viewer.h"

class ViewGeometry {
public:
    virtual ~ViewGeometry() = default;
    // The first view, and the one "Z" returns to once the classic fields are reset.
    virtual void FirstView(ViewState& vs, const PictureStore& picture) const = 0;
    virtual void ZoomIn(ViewState& vs, const PictureStore& picture) const = 0;
    // Pans across (-1 left, 1 right) or down (-1 up, 1 down).
    virtual void Pan(ViewState& vs, const PictureStore& picture, int across, int down) const = 0;
};

// The classic view: cells of dx by dy from the origin, in the viewer's 16-bit arithmetic.
class ClassicView : public ViewGeometry {
public:
    void FirstView(ViewState&, const PictureStore&) const override {}
    // Narrows the cell by one pixel (and two rows) and moves the origin in by an eighth of the
    // view, down to 1 by 2.
    void ZoomIn(ViewState& vs, const PictureStore& picture) const override;
    // By a sixth of the view: back while the origin lies at least that far in, on while the view
    // and two cells more end inside the picture.
    void Pan(ViewState& vs, const PictureStore& picture, int across, int down) const override;
};

// The whole picture in view (--fit): origin (0, 0) and the smallest cell dx by 2 dx that shows
// all of it; with an output width or height below 1 the classic view is kept.
class FitView : public ViewGeometry {
public:
    void FirstView(ViewState& vs, const PictureStore& picture) const override;
    // Zooms in about the centre of the view by a quarter of the cell width (at least 1 pixel).
    void ZoomIn(ViewState& vs, const PictureStore& picture) const override;
    // By a sixth of the view, keeping the origin on the picture.
    void Pan(ViewState& vs, const PictureStore& picture, int across, int down) const override;

private:
    ClassicView classic_;
};
