// The plan: what the viewer and the loader do, made once from the options and what the terminal can do.
#pragma once

#include "formats/formats.h"
#include "options.h"
#include "terminal/abilities.h"
#include "viewer/viewer.h"

#include <cstdint>

// Whether the options want the terminal's answers (single keys): only then, and only where
// standard input and output are a terminal, is the terminal asked anything.
bool WantsAnswers(const Options& options);

// Asks the terminal its questions where the options want the answers and standard input and
// output are a terminal, with single keys taken first (so that nothing it answers, nor a key
// typed meanwhile, is echoed); else leaves the terminal as the system described it.
void AskTheTerminal(const Options& options, TerminalAbilities& terminal);

// With pixels and no terminal to draw in place (a preview, a picture printed at a terminal): the
// first view alone goes to standard output, and the program's text (the report, the end line)
// nowhere, so that the picture's bytes stand alone. Sets setup.pictureOut.
void PicturesAlone(ViewerSetup& setup);

// The output size without size words under --fit or --fill: the terminal's (OutputSizeFor);
// false, and the size left as it is, otherwise or where the terminal does not say.
bool TerminalOutput(const Options& options, const TerminalAbilities& terminal, std::int16_t& gx, std::int16_t& gy);

// The plan for the options in this terminal: colour at the depth the terminal draws where the
// options leave it to the terminal, half blocks and shapes only with colour and a UTF-8 locale,
// pictures drawn in place and frames played only with single keys where both standard input and
// output are a terminal. sizeFromTerminal: the output size came from the terminal, and so
// follows it.
ViewerSetup PlanFor(const Options& options, const TerminalAbilities& terminal, bool sizeFromTerminal);

// The first view a picture file is decoded for, under --fill (the output size gx by gy, or the
// terminal's text area where the view follows it): each character's sub-samples make the samples
// of the box, a sub-sample 1 / across of a character wide and 2 / down of it tall (a character
// stands for 1 by 2 pixels). No view (across 0) for the other views.
FormatLimits::View FirstViewFor(const ViewerSetup& setup, std::int16_t gx, std::int16_t gy);
