// The render pass: one pass over the view, chosen for the picture's layout and the setup.
#pragma once

#include "drawing.h"
#include "viewer.h"


// One pass over the view: prints the picture, or in a measuring pass (adj) measures it silently;
// a capturing pass hands every line start and character to the capture file too.
void RenderPass(ViewState& vs, const Drawing& drawing, bool capturing);
