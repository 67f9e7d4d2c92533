// The start of a GIF stream: the signature, the logical screen descriptor, the global colour table.
#pragma once

#include "bytes.h"
#include "gif.h"

// Reads the six signature bytes into sig, which then ends in a zero byte; false when fewer than
// six arrive.
bool ReadSignature(ByteStream& bytes, char sig[7]);

// Reads the logical screen descriptor; false when it is cut short.
bool ReadScreenDescriptor(ByteStream& bytes, GIFdescriptor& gdesc);

// Whether the descriptor says a global colour table follows it.
constexpr bool HasGlobalColours(const GIFdescriptor& gdesc) { return (gdesc.gd_ColInfo & ColourTableFlag) != 0; }

// Fills GlobalColourTable: the file's table when the descriptor has one, else the grey ramp of
// the same count. The file's table is read in one piece; false when it is cut short (the entries
// that came stay read).
bool ReadGlobalColours(ByteStream& bytes, const GIFdescriptor& gdesc, RGB* GlobalColourTable);
