// One file read into the picture the viewer shows: a GIF's blocks, or a PNG or JPEG decoded.
#pragma once

#include <cstddef>

#include "driver.h"
#include "input.h"
#include "loaded.h"
#include "options.h"

// Whether the name stands for standard input: "-" after an option word.
bool NamesStandardInput(const Options& options, const char* name);

// A fatal message on standard output, then on standard error a line that says what to do (the
// reason), and the end of the run (ProgramEnd, status 1).
[[noreturn]] void ErrorWithHint(const char* str, const char* hint);

// Opens the file named, or, when input is given, standard input's bytes read already. A file
// that cannot be opened is "Open error", and standard error names the reason.
void OpenPicture(const char* name, const FileBytes* input, PictureSource& source);

// Reads the file once: the report on standard output, then the picture. Under --gif89a, where
// its frames play (FramesPlay: the plan plays frames, loaded.plays, and the stream has more than
// one image), the stream is read from its bytes in memory (the file mapped, a pipe or standard
// input read whole) and each frame composed once into the animation as it is read; otherwise
// the file is read a block at a time. A fatal message, and a picture file the decoder refuses
// (one line on standard error naming the file and the reason),
// end the run (ProgramEnd, status 1).
void LoadPicture(PictureSource& source, const Options& options, const RunLimits& limits, LoadedPicture& loaded);
