// How the viewer's messages reach the screen.
#pragma once

// Prints a message of the viewer (a command's remark, the capture's notice).
void Say(const char* message);
