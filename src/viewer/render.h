// The render pass: one pass over the view, chosen for the picture's layout and the setup.
#pragma once

#include "../picture/picture.h"
#include "capture.h"
#include "screen.h"
#include "viewer.h"

// What a pass draws from, and how: chosen when the viewer starts.
struct Drawing {
    const Picture& picture;
    ViewerSetup setup;
    ViewScreen& screen;
    Capture& capture;
};

// One pass over the view: prints the picture, or in a measuring pass (adj) measures it silently;
// a capturing pass hands every line start and character to the capture file too.
void RenderPass(ViewState& vs, const Drawing& drawing, bool capturing);
