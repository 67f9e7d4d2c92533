// What a render pass draws from, and how: the picture, the setup, the screen and the capture.
#pragma once

#include "../picture/picture.h"
#include "capture.h"
#include "screen.h"
#include "viewer.h"

// Chosen when the viewer starts.
struct Drawing {
    const Picture& picture;
    ViewerSetup setup;
    ViewScreen& screen;
    Capture& capture;
};
