// The playback clock of an animation: which frame is due at a time, and when the next one is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Times are milliseconds on a clock that only moves forward (the caller's monotonic clock, or a
// test's fake one); nothing here reads a clock or waits.
//
// A frame is due when its delay has passed since the frame before it was due: the schedule
// runs from due times, never from when a frame was drawn, so a frame drawn late shortens the
// wait for the next one rather than putting every later frame back. A delay under 2
// hundredths of a second counts as 10, as browsers count it. When the clock has passed several
// due times at once (drawing took longer than the delays), the frames whose time has wholly
// passed are skipped and the frame due now is shown (catching up). When the next change is
// more than a second overdue (the process was stopped, the machine slept), the schedule
// starts again from now at the next frame (far behind), rather than running through all it
// missed.
//
// The frames play as many times as plays says (0: for ever); on the last frame of the last
// play, playback has ended and that frame stays. A single frame never plays. Space
// (PlayOrPause) pauses, keeping what the frame in view has left of its delay, and plays on;
// once ended, or paused on the last frame of the last play, it plays again from the first
// frame with the count afresh. A step (`.` and `,`) pauses on the next or the previous frame,
// the last frame's next being the first and the first's previous the last (the frames are a
// loop to look through, whatever the count); a play after a step shows that frame for its
// whole delay.
class Playback {
public:
    // One delay a frame, in hundredths of a second; the first frame is due at now.
    Playback(std::vector<std::uint16_t> delays, std::uint32_t plays, std::int64_t now);

    // The frame due at now (the clock read before now is no later).
    std::size_t FrameAt(std::int64_t now);
    // Milliseconds from now to the next change of frame (0: it is due), or -1 when none will
    // come without a key: paused, ended, a single frame.
    std::int64_t Wait(std::int64_t now) const;

    void PlayOrPause(std::int64_t now);
    // direction +1: the next frame, -1: the previous one.
    void Step(int direction);

    std::size_t Frame() const { return frame_; }
    bool Paused() const { return state_ == State::Paused; }
    bool Ended() const { return state_ == State::Ended; }

    // How long a frame of the given delay is shown.
    static constexpr std::int64_t DelayMs(std::uint16_t hundredths) { return 10 * std::int64_t{hundredths < 2 ? 10 : hundredths}; }
    static constexpr std::int64_t FarBehindMs = 1000;

private:
    enum class State : std::uint8_t { Playing, Paused, Ended };
    void Advance();
    void Restart(std::int64_t now);
    bool LastOfLastPlay() const;
    std::int64_t DueNext() const { return due_ + DelayMs(delays_[frame_]); }

    std::vector<std::uint16_t> delays_;
    std::uint32_t plays_;
    std::uint64_t played_ = 0;  // plays finished
    std::size_t frame_ = 0;
    std::int64_t due_ = 0;      // when the frame in view was due (while playing)
    std::int64_t shown_ = 0;    // how long it had been shown when it was paused
    State state_ = State::Playing;
};
