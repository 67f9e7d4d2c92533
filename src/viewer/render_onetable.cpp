// The render pass over the composed screen while it is held in one table.
#include "render_pass.h"

void RenderOneTablePass(ViewState& vs, const PictureStore& store, const Drawing& drawing, Capture* capture) {
    render::PassOn<OneTablePicture>(vs, store, drawing, capture);
}
