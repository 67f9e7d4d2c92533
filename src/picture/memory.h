// Blocks of picture memory: zeroed, committed only as written, within the machine's memory.
#pragma once

#include <cstddef>
#include <cstdint>

// The picture memory one run holds: its canvas, its screen and what composing keeps beside
// them. A block is fresh anonymous memory, zero and committed page by page as it is written,
// so a huge screen holding a small picture costs only the pages that are touched.
class PixelMemory {
public:
    PixelMemory();

    // When not 0, the most bytes all the blocks together may take; harnesses that must stay
    // under a memory limit of their own set it.
    std::uint64_t limit = 0;

    // Whether bytes more can be had: within the machine's physical memory (every byte of a
    // block may be written, and one the machine cannot hold would end the process at the first
    // page it cannot find) and within the limit.
    bool Fits(std::uint64_t bytes) const;

    // A zeroed block of bytes, or null when it cannot be had.
    void* Allocate(std::uint64_t bytes);
    void Release(void* block, std::uint64_t bytes);
    // Gives back the end of a block from kept bytes on (the block is then kept bytes long).
    void Shrink(void* block, std::uint64_t bytes, std::uint64_t kept);

    // Counts bytes that a block from elsewhere holds (the classic canvas comes from the C
    // library's calloc, as it always has); false, and nothing counted, when they do not fit.
    bool Take(std::uint64_t bytes);
    void Give(std::uint64_t bytes) { held_ -= bytes; }

    // An image is about to cover rows [top, top + rows) of a block of rows of rowBytes each,
    // touched bytes of each: asks for huge pages under them where that pays.
    static void AdviseRows(void* block, std::size_t rowBytes, std::uint64_t top, std::uint64_t rows, std::size_t touched);

private:
    std::uint64_t physical_;  // the machine's physical memory, asked once
    std::uint64_t held_ = 0;
};

// The memory a picture file's picture may take unless --memory says otherwise: the smaller of
// 1 GiB and a quarter of the memory this process may use (the machine's physical memory, the
// address-space limit, the memory limit of its control group, whichever is least).
std::uint64_t DefaultPictureBudget();

// The size a --memory word gives: digits, then K, M or G for powers of 1024 ("KiB", "kB" and
// "k" alike), or nothing (or "B") for bytes; 0 when the text is no size, or is 0.
std::uint64_t MemorySize(const char* text);
