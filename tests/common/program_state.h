// Resets the program's module-level state, for tests and harnesses that run it repeatedly.
#pragma once

// Zeroes every table and descriptor, gives the canvas back, and restores the defaults.
void ResetState();
