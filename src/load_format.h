// A picture file of another format than GIF read into the picture the viewer shows, PNG and JPEG
// within the picture memory budget.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver.h"
#include "formats/formats.h"
#include "loaded.h"
#include "options.h"

// Decodes the picture file whose first count bytes (first) were read from the source's stream
// already: its report line on standard output, and the picture. A PNG or JPEG picture past
// the budget (--memory, or by default the smaller of 1 GiB and a quarter of the memory the
// process may use) is decoded reduced, and the first status line says so; one of the other
// formats is refused. A picture the decoder refuses gets one line on standard error naming the
// file and the reason, and ends the run (ProgramEnd, status 1).
void LoadPictureFile(PictureSource& source, FileFormat format, const std::uint8_t* first, std::size_t count,
                     const Options& options, const RunLimits& limits, LoadedPicture& loaded);

// The status line's word on a picture shown reduced: "shown at 1/4: the full picture needs 4
// GiB, --memory raises the limit".
std::string ReducedNote(std::uint32_t reduction, std::uint64_t fullBytes);
