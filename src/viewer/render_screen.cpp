// The render pass over a picture of colours.
#include "render_pass.h"

void RenderScreenPass(ViewState& vs, const PictureStore& store, const Drawing& drawing, Capture* capture) {
    render::PassOn<ScreenPicture>(vs, store, drawing, capture);
}
