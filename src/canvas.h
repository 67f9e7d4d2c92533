// The canvas and the colour tables that the driver, the decoder and the viewer share.
#pragma once

#include <cstdint>

#include "gif/gif.h"

extern GIFdescriptor gdesc;
extern ImageDesc idesc;
extern RGB GlobalColourTable[MaxColours];
extern RGB LocalColourTable[MaxColours];

// gd_Height row pointers; each row holds gd_Width + 1 cells.
extern std::uint8_t** BitPlane;

// Allocates a zero-filled canvas for gd_Width by gd_Height, or ends with "Not enough memory".
void AllocateCanvas();

// Gives the canvas back. The program keeps it to the end; harnesses that run the
// program many times in one process call this between runs.
void ReleaseCanvas();
