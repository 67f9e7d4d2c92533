// A picture held reduced to what its first view shows, that can be decoded again finer.
#pragma once

#include <cstdint>
#include <string>

// The picture a viewer shows, decoded at less than its own size because its first view needs
// no more pixels than that: when a zoom needs more, it is decoded again from its file at a
// finer scale, and the picture's store (its size, its pixels, its generation) changes.
class FinerSource {
public:
    virtual ~FinerSource() = default;
    // Each side of the picture's own divided by this (a power of two), as it is held now.
    virtual std::uint32_t Reduction() const = 0;
    // Decodes the picture again at reduction, a power of two below Reduction(), or as near to it
    // as the memory budget allows. note is set to what the first status line says of it (the
    // budget holding the picture coarser than asked), or left empty. False, with note saying
    // why, when no finer picture could be had: the picture stays as it was.
    virtual bool Refine(std::uint32_t reduction, std::string& note) = 0;
};
