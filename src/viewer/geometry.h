// The view's geometry, chosen once: the first view, zoom and pans, classic or of the whole picture.
#pragma once

#include "../picture/picture.h"
#include "viewer.h"

#include <string>

class ViewGeometry {
public:
    virtual ~ViewGeometry() = default;
    // The first view, and the one "Z" returns to once the classic fields are reset.
    virtual void FirstView(ViewState& vs, const PictureStore& picture) const = 0;
    // These answer whether the view moved.
    virtual bool ZoomIn(ViewState& vs, const PictureStore& picture) const = 0;
    // Pans across (-1 left, 1 right) or down (-1 up, 1 down).
    virtual bool Pan(ViewState& vs, const PictureStore& picture, int across, int down) const = 0;
    // One step out; where the geometry has no steps, the first view again.
    virtual bool ZoomOut(ViewState& vs, const PictureStore& picture) const {
        FirstView(vs, picture);
        return true;
    }
    // Whether "-" is a step out of its own (else it is "Z").
    virtual bool ZoomsOutByStep() const { return false; }
    // Whether the mouse can point at the view: a zoom about the pointer, a drag.
    virtual bool TakesThePointer() const { return false; }
    // Steps of zoom in (1) or out (-1) about the point of the picture at the middle of the
    // character at column and line of the view (from 0), which stays under that character.
    virtual bool ZoomAt(ViewState&, const PictureStore&, int /*steps*/, int /*column*/, int /*line*/) const {
        return false;
    }
    // The picture carried with a drag of the pointer by across columns and down lines.
    virtual bool Drag(ViewState&, const PictureStore&, int /*across*/, int /*down*/) const { return false; }
    // What the status line says while no message stands: empty for the list of keys.
    virtual std::string Status(const ViewState&, const PictureStore&) const { return {}; }
    // The same view on the picture held anew at another size, each of its old pixels by of the
    // new ones along a side (a picture decoded again finer): its place kept, scaled by the change.
    virtual void Rescale(ViewState&, const PictureStore&, double /*by*/) const {}
};

// The largest power of two up to most by which a picture's own pixels can be reduced while a view
// at charactersAPixel characters to each of them (a character standing for 1 by 2 of them), of
// across by down samples a character, still has at least one reduced pixel along each side of
// every sample.
std::uint32_t ReductionFor(double charactersAPixel, int across, int down, std::uint32_t most);

// The classic view: cells of dx by dy from the origin, in the viewer's 16-bit arithmetic.
class ClassicView : public ViewGeometry {
public:
    void FirstView(ViewState&, const PictureStore&) const override {}
    // Narrows the cell by one pixel (and two rows) and moves the origin in by an eighth of the
    // view, down to 1 by 2.
    bool ZoomIn(ViewState& vs, const PictureStore& picture) const override;
    // By a sixth of the view: back while the origin lies at least that far in, on while the view
    // and two cells more end inside the picture.
    bool Pan(ViewState& vs, const PictureStore& picture, int across, int down) const override;
};

// The whole picture in view (--fit): origin (0, 0) and the smallest cell dx by 2 dx that shows
// all of it; with an output width or height below 1 the classic view is kept.
class FitView : public ViewGeometry {
public:
    void FirstView(ViewState& vs, const PictureStore& picture) const override;
    // Zooms in about the centre of the view by a quarter of the cell width (at least 1 pixel).
    bool ZoomIn(ViewState& vs, const PictureStore& picture) const override;
    // By a sixth of the view, keeping the origin on the picture.
    bool Pan(ViewState& vs, const PictureStore& picture, int across, int down) const override;

private:
    ClassicView classic_;
};

// The picture as large as the terminal allows (--fill): the largest real scale at which the
// whole picture fits, from the top-left corner; zoom in and out by 1.5 about the view's centre
// (up to 16 characters a pixel, never out past the first view), or about a point the pointer
// shows; pans of a sixth of the view, or as far as a drag, that stop at the picture's edges. With an output width or height below 1, or an empty
// picture, the classic view is kept.
class FillView : public ViewGeometry {
public:
    void FirstView(ViewState& vs, const PictureStore& picture) const override;
    bool ZoomIn(ViewState& vs, const PictureStore& picture) const override;
    bool Pan(ViewState& vs, const PictureStore& picture, int across, int down) const override;
    bool ZoomOut(ViewState& vs, const PictureStore& picture) const override;
    bool ZoomsOutByStep() const override { return true; }
    bool TakesThePointer() const override { return true; }
    bool ZoomAt(ViewState& vs, const PictureStore& picture, int steps, int column, int line) const override;
    bool Drag(ViewState& vs, const PictureStore& picture, int across, int down) const override;
    // The zoom as a percentage of the first view, and the part of the picture in view, in the
    // picture's own pixels.
    std::string Status(const ViewState& vs, const PictureStore& picture) const override;
    // The first view's scale anew from the picture's size, the zoom's steps kept, the corner
    // scaled and kept within the picture.
    void Rescale(ViewState& vs, const PictureStore& picture, double by) const override;

    static constexpr double Step = 1.5;      // a zoom step
    static constexpr double MostScale = 16;  // characters a pixel, at most, zoomed in

private:
    // The view at this many steps, about the centre of the part of the picture in view; the
    // first view's corner at step 0.
    static void ZoomTo(ViewState& vs, const PictureStore& picture, int zoom);

    ClassicView classic_;
};
