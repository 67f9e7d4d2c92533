// The orientation that a JPEG's Exif segment gives its picture.
#pragma once

#include <cstddef>
#include <cstdint>

// The Orientation tag (0x0112) of the first image directory in an APP1 segment's payload
// ("Exif\0\0", then a TIFF header in either byte order): 1 to 8, or 1 when the segment is
// no Exif segment, holds no such tag, or is malformed in any way.
int ExifOrientation(const std::uint8_t* payload, std::size_t size);
