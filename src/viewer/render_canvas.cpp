// The render pass over the last image on the canvas.
#include "render_pass.h"

void RenderCanvasPass(ViewState& vs) { render::PassOn<CanvasPicture>(vs); }
