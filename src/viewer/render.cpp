// The render pass: the pass for the picture in view, the canvas or the composed screen.
#include "../canvas.h"
#include "../compose.h"
#include "../options.h"
#include "render_pass.h"
#include "viewer.h"

void RenderPass(ViewState& vs) {
    // a measuring pass measures the half blocks afresh, as it does the cells
    if (vs.f != 0 && vs.adj != 0) {
        vs.htop = 0;
        vs.hbot = 256;
    }
    if (Opt.gif89a && Screen != nullptr) {
        if (OneTable.on) {
            RenderOneTablePass(vs);
        } else {
            RenderScreenPass(vs);
        }
    } else {
        RenderCanvasPass(vs);
    }
}
