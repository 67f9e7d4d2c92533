// The picture block: anonymous memory, zero-filled and committed only as rows are written.
#include <sys/mman.h>

#include <utility>

#include "formats.h"

FormatPicture::FormatPicture(FormatPicture&& other) noexcept
    : pixels_(std::exchange(other.pixels_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

FormatPicture& FormatPicture::operator=(FormatPicture&& other) noexcept {
    if (this != &other) {
        Release();
        pixels_ = std::exchange(other.pixels_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

FormatPicture::~FormatPicture() { Release(); }

FormatPicture FormatPicture::Allocate(std::uint32_t width, std::uint32_t height) {
    FormatPicture picture;
    const std::uint64_t bytes = std::uint64_t{width} * height * sizeof(FormatPixel);
    if (bytes == 0 || bytes > SIZE_MAX) return picture;
    // MAP_NORESERVE: the pages are counted as they are touched, so a picture whose file
    // ends early holds only the rows that were decoded (block committed as decoded).
    void* block = mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return picture;
#ifdef MADV_HUGEPAGE
    // Huge pages, where the system offers them, take a decoded picture's pages in 2 MiB steps
    // rather than 4 KiB ones: far fewer page faults, and still committed only as touched.
    if (bytes >= (std::uint64_t{8} << 20)) madvise(block, static_cast<std::size_t>(bytes), MADV_HUGEPAGE);
#endif
    picture.pixels_ = static_cast<FormatPixel*>(block);
    picture.width_ = width;
    picture.height_ = height;
    return picture;
}

void FormatPicture::Release() {
    if (pixels_ != nullptr) munmap(pixels_, std::size_t{width_} * height_ * sizeof(FormatPixel));
    pixels_ = nullptr;
    width_ = 0;
    height_ = 0;
}
