// What the grid of thumbnails reads its pictures from: files read elsewhere, each handed over when it is ready.
#pragma once

#include <string>
#include <vector>

#include "../picture/picture.h"

// The thumbnails of a list of files, read in the background. The viewer's loop alone calls
// these; the readers wake it through the same descriptor the terminal's signals do (rawmode.h's
// WakeForWork), and it then takes what they finished.
class ThumbnailSource {
public:
    virtual ~ThumbnailSource() = default;
    virtual int Count() const = 0;
    // File k's name as the status line shows it.
    virtual std::string Name(int k) const = 0;
    // Its name in its cell: without the folders before it, shown as the status line shows it.
    virtual std::string Label(int k) const = 0;
    // The files on the screen, [first, first + count): they are read before any other.
    virtual void Want(int first, int count) = 0;
    // The files finished since the last call, in the order they were.
    virtual std::vector<int> TakeFinished() = 0;
    // After TakeFinished has handed file k over: its thumbnail, or null with the reason it
    // could not be read in Why. Before that, null and an empty reason.
    virtual const Picture* Thumbnail(int k) const = 0;
    virtual std::string Why(int k) const = 0;
    // How many files are finished (handed over or not).
    virtual int Finished() const = 0;
};
