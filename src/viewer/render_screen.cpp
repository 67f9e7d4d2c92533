// The render pass over the screen composed under --gif89a.
#include "render_pass.h"

void RenderScreenPass(ViewState& vs) { render::PassOn<ScreenPicture>(vs); }
