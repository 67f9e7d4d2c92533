// One file's thumbnail as the grid reads it, written as a PAM (alpha 0 or 255): thumbnail_pam FILE
#include <cstdio>
#include <mutex>

#include "options.h"
#include "thumbnails.h"

// Reads one file through ReadThumbnail and writes the picture to standard output, header first.
// The status is 2 for a wrong argument count, and 1 with the reason on standard error when there
// is no picture.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Options options;
    options.gif89a = options.formats = true;
    std::mutex large;
    const ThumbnailRead read = ReadThumbnail(argv[1], options, 0, large);
    if (read.picture == nullptr) {
        std::fprintf(stderr, "%s\n", read.why.c_str());
        return 1;
    }
    const PictureStore s = read.picture->Store();
    std::printf("P7\nWIDTH %u\nHEIGHT %u\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", s.width, s.height);
    for (std::size_t k = 0; k < std::size_t{s.width} * s.height; ++k) {
        const std::uint8_t* p = s.pixels + 4 * k;
        // Any alpha but 0 becomes 255, so 1 is written as opaque.
        const unsigned char pixel[4] = {p[0], p[1], p[2], static_cast<unsigned char>(p[3] != 0 ? 255 : 0)};
        std::fwrite(pixel, 1, 4, stdout);
    }
    return 0;
}
