// How the viewer's pictures and messages reach the screen: scrolling on, or drawn in place.
#pragma once

// From now on every picture is drawn in place at the top of the terminal, with a status line
// under it where the prompt and the messages would scroll by.
void DrawInPlace();
bool InPlace();

// Prints a message of the viewer (a command's remark, the capture's notice). In place it is
// shown on the status line at once, and again under the next picture.
void Say(const char* message);

// Around every picture or help screen: in place, the screen is cleared before it and the
// status line drawn after it (the last message of this turn, else the list of keys).
void BeginScreen();
void EndScreen();

// Forgets the turn's message.
void ForgetMessage();

// In place, replaces the status line with the remark that a key is no command.
void SayNoCommand(int key);
