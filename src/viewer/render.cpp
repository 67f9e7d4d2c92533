// The render pass: the pass for the layout of the picture in view.
#include "render.h"

#include "render_pass.h"

void RenderPass(ViewState& vs, const Drawing& drawing, bool capturing) {
    // a measuring pass measures the half blocks afresh, as it does the cells
    if (vs.f != 0 && vs.adj != 0) {
        vs.htop = 0;
        vs.hbot = 256;
    }
    Capture* capture = capturing ? &drawing.capture : nullptr;
    const PictureStore store = drawing.picture.Store();
    switch (store.layout) {
        case Layout::Canvas: RenderCanvasPass(vs, store, drawing, capture); break;
        case Layout::OneTable: RenderOneTablePass(vs, store, drawing, capture); break;
        case Layout::Colours: RenderScreenPass(vs, store, drawing, capture); break;
    }
}
