// The frames of an animation, as a viewer steps through them: how many, their delays and plays,
// and the one on the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual std::size_t Frames() const = 0;
    // One delay a frame, in hundredths of a second.
    virtual std::vector<std::uint16_t> Delays() const = 0;
    // How many times the frames play: 0 for ever.
    virtual std::uint32_t Plays() const = 0;
    // Puts frame k on the picture's screen; false when it cannot be had, Frames() then being
    // fewer and the screen the last frame left.
    virtual bool Show(std::size_t k) = 0;
    // Why the frames end where they do, or empty where the stream ends at its trailer.
    virtual const std::string& Why() const = 0;
};
