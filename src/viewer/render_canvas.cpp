// The render pass over the last image on the canvas.
#include "render_pass.h"

void RenderCanvasPass(ViewState& vs, const PictureStore& store, const Drawing& drawing, Capture* capture) {
    render::PassOn<CanvasPicture>(vs, store, drawing, capture);
}
