// The playback clock of an animation: due times, loops, pause and steps.
#include "playback.h"

#include <algorithm>
#include <utility>

Playback::Playback(std::vector<std::uint16_t> delays, std::uint32_t plays, std::int64_t now)
    : delays_(std::move(delays)), plays_(plays), due_(now) {
    if (delays_.size() <= 1) state_ = State::Ended;  // a single frame never plays
}

bool Playback::LastOfLastPlay() const {
    return plays_ != 0 && frame_ + 1 == delays_.size() && played_ + 1 >= plays_;
}

// The next frame in playing order; on the last frame of the last play, playback ends.
void Playback::Advance() {
    if (frame_ + 1 < delays_.size()) {
        ++frame_;
    } else {
        frame_ = 0;
        ++played_;
    }
    if (LastOfLastPlay()) state_ = State::Ended;
}

std::size_t Playback::FrameAt(std::int64_t now) {
    if (state_ != State::Playing) return frame_;
    std::int64_t next = DueNext();
    if (now - next > FarBehindMs) {
        // far behind: the schedule starts again from now, at the next frame
        Advance();
        due_ = now;
        return frame_;
    }
    // catching up: each frame is due a delay after the one before it, whenever it was drawn
    while (state_ == State::Playing && now >= next) {
        Advance();
        due_ = next;
        next = DueNext();
    }
    return frame_;
}

std::int64_t Playback::Wait(std::int64_t now) const {
    if (state_ != State::Playing) return -1;
    return std::max<std::int64_t>(0, DueNext() - now);
}

void Playback::Restart(std::int64_t now) {
    if (delays_.size() <= 1) return;
    frame_ = 0;
    played_ = 0;
    due_ = now;
    state_ = State::Playing;
}

void Playback::PlayOrPause(std::int64_t now) {
    switch (state_) {
        case State::Playing:
            FrameAt(now);
            if (state_ != State::Playing) return;  // it ended just now
            shown_ = std::clamp<std::int64_t>(now - due_, 0, DelayMs(delays_[frame_]));
            state_ = State::Paused;
            return;
        case State::Paused:
            if (LastOfLastPlay()) {
                Restart(now);
            } else {
                state_ = State::Playing;
                due_ = now - shown_;
            }
            return;
        case State::Ended: Restart(now); return;
    }
}

void Playback::Step(int direction) {
    const std::size_t n = delays_.size();
    if (n <= 1) return;
    frame_ = direction > 0 ? (frame_ + 1) % n : (frame_ + n - 1) % n;
    shown_ = 0;
    state_ = State::Paused;
}
