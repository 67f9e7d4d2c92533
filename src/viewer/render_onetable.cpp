// The render pass over the screen composed under --gif89a while it is held in one table.
#include "render_pass.h"

void RenderOneTablePass(ViewState& vs) { render::PassOn<OneTablePicture>(vs); }
