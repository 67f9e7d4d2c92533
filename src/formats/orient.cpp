// Where the pixels of a stored picture's rows go under each Exif orientation.
#include "orient.h"

Placement PlacementFor(int orientation, std::uint32_t storedWidth, std::uint32_t storedHeight) {
    const std::ptrdiff_t w = storedWidth;
    const std::ptrdiff_t h = storedHeight;
    switch (orientation) {
    case 2:  // mirrored left to right
        return {storedWidth, storedHeight, w - 1, -1, w};
    case 3:  // turned half a turn
        return {storedWidth, storedHeight, (h - 1) * w + w - 1, -1, -w};
    case 4:  // mirrored top to bottom
        return {storedWidth, storedHeight, (h - 1) * w, 1, -w};
    // From here on the shown picture is h wide and w high: a stored row becomes a column.
    case 5:  // mirrored about the diagonal from the top left
        return {storedHeight, storedWidth, 0, h, 1};
    case 6:  // turned a quarter turn clockwise
        return {storedHeight, storedWidth, h - 1, h, -1};
    case 7:  // mirrored about the diagonal from the top right
        return {storedHeight, storedWidth, (w - 1) * h + h - 1, -h, -1};
    case 8:  // turned a quarter turn anticlockwise
        return {storedHeight, storedWidth, (w - 1) * h, -h, 1};
    default:
        return {storedWidth, storedHeight, 0, 1, w};
    }
}
