// Puts every module-level table and descriptor back as it is at program start.
#include "program_state.h"

#include <cstring>

#include "canvas.h"
#include "compose.h"
#include "driver.h"
#include "gif/codereader.h"
#include "gif/image.h"
#include "gif/table.h"
#include "gif/raster.h"

// Overwrites the globals that a decode changes with fixed starting values, so that a later run in
// the same process meets no tables, counters or canvas of an earlier one.
void ResetState() {
    std::memset(&gdesc, 0, sizeof gdesc);
    std::memset(&idesc, 0, sizeof idesc);
    std::memset(GlobalColourTable, 0, sizeof GlobalColourTable);
    std::memset(LocalColourTable, 0, sizeof LocalColourTable);
    std::memset(Prefix, 0, sizeof Prefix);
    std::memset(Suffix, 0, sizeof Suffix);
    std::memset(OutCode, 0, sizeof OutCode);
    std::memset(CompData, 0, sizeof CompData);
    ResetCodeReader();
    ByteBuf = 0;
    CodeSize = 0;
    EOFCode = 0;
    Xpos = Ypos = interleave = 0;
    // This drops the caller's choice as well; DecodeGifBytesWith saves Setup before the reset and
    // puts it back.
    Setup = DecoderSetup{};
    ImageNumber = 1;
    gx = 79;
    gy = 24;
    ResetComposing();
    ReleaseCanvas();
}
