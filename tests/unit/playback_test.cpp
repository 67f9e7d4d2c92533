// Unit tests of the playback clock: a table of cases on a fake clock, each step's frame and wait
// worked out by hand from the delays.
#include <gtest/gtest.h>

#include <vector>

#include "viewer/playback.h"

namespace {

// Drives Playback through scripted ticks, pause toggles and single steps, with the time passed in
// as plain numbers, so nothing sleeps. Each case builds a new Playback and applies its steps in
// order, comparing the frame and the wait with the expected pair after each one. State carries
// over within a case, so what a step should give depends on the steps before it in the row.
enum class Do { Tick, Space, Next, Back };

struct Step {
    std::int64_t at;     // the clock, in milliseconds
    Do what;
    std::size_t frame;   // the frame in view after it
    std::int64_t wait;   // and the wait for the next change (-1: none)
};

struct Case {
    const char* what;
    std::vector<std::uint16_t> delays;  // hundredths
    std::uint32_t plays;                // 0: for ever
    std::vector<Step> steps;
};

TEST(Playback, FramesComeAtTheirDueTimes) {
    constexpr auto T = Do::Tick, S = Do::Space, N = Do::Next, B = Do::Back;
    // Delays are in hundredths and times in milliseconds, so a delay of 10 lasts 100. In the
    // late-frame case, frame 1 is due at 100 but drawn at 130; its end stays at 200, hence the
    // wait of 70. In the far-behind case the old schedule is dropped at 5000: frame 1 shows and
    // gets its full 100 from there.
    const Case cases[] = {
        {"each frame after its delay", {10, 20, 5}, 0,
         {{0, T, 0, 100}, {99, T, 0, 1}, {100, T, 1, 200}, {300, T, 2, 50}, {350, T, 0, 100}}},
        {"delays under 2 count as 10", {0, 1, 2}, 0, {{0, T, 0, 100}, {100, T, 1, 100}, {200, T, 2, 20}, {220, T, 0, 100}}},
        {"a frame drawn late keeps the next on time", {10, 10, 10, 10}, 0, {{0, T, 0, 100}, {130, T, 1, 70}, {200, T, 2, 100}}},
        {"catching up: the frame due now", {10, 10, 10, 10}, 0, {{0, T, 0, 100}, {350, T, 3, 50}}},
        {"a second behind still catches up", {10, 10, 10}, 0, {{0, T, 0, 100}, {1100, T, 2, 100}}},
        {"far behind: the next frame from now", {10, 10, 10}, 0,
         {{0, T, 0, 100}, {5000, T, 1, 100}, {5100, T, 2, 100}}},
        {"far behind with a count", {10, 10, 10}, 1, {{0, T, 0, 100}, {9000, T, 1, 100}, {9100, T, 2, -1}}},
        {"once: the last frame stays", {10, 10, 10}, 1,
         {{0, T, 0, 100}, {100, T, 1, 100}, {200, T, 2, -1}, {10000, T, 2, -1}}},
        {"catching up stops at the last frame", {10, 10, 10}, 1, {{250, T, 2, -1}}},
        {"twice", {10, 10, 10}, 2,
         {{100, T, 1, 100}, {200, T, 2, 100}, {300, T, 0, 100}, {400, T, 1, 100}, {500, T, 2, -1}}},
        {"a pause keeps what the frame has left", {10, 20}, 0,
         {{0, T, 0, 100}, {40, S, 0, -1}, {1000, T, 0, -1}, {1000, S, 0, 60}, {1060, T, 1, 200}}},
        {"a play after the end starts again", {10, 10}, 1,
         {{100, T, 1, -1}, {500, S, 0, 100}, {600, T, 1, -1}}},
        {"a pause at the moment it ends leaves it ended", {10, 10}, 1, {{100, S, 1, -1}, {200, S, 0, 100}}},
        {"steps pause, and go round", {10, 10, 10}, 0,
         {{0, T, 0, 100}, {50, N, 1, -1}, {50, N, 2, -1}, {50, N, 0, -1}, {50, B, 2, -1}, {50, B, 1, -1},
          {60, S, 1, 100}, {160, T, 2, 100}}},
        {"a step back from the first frame of a count", {10, 10, 10}, 1,
         {{0, B, 2, -1}, {10, S, 0, 100}, {110, T, 1, 100}}},
        {"steps while playing the last play", {10, 10, 10}, 1, {{100, T, 1, 100}, {150, B, 0, -1}, {150, S, 0, 100}}},
        {"a single frame never plays", {10}, 0, {{0, T, 0, -1}, {5, N, 0, -1}, {5, S, 0, -1}, {500, T, 0, -1}}},
    };
    for (const Case& c : cases) {
        // Playback starts at time 0, so a first tick at 250 with three delays of 10 lands on frame
        // 2, which runs from 200.
        Playback p(c.delays, c.plays, 0);
        for (const Step& s : c.steps) {
            switch (s.what) {
                case Do::Tick: p.FrameAt(s.at); break;
                case Do::Space: p.PlayOrPause(s.at); break;
                // A step takes no time; its at serves only the wait check below, which expects -1
                // because stepping pauses.
                case Do::Next: p.Step(+1); break;
                case Do::Back: p.Step(-1); break;
            }
            EXPECT_EQ(p.Frame(), s.frame) << c.what << ", at " << s.at;
            EXPECT_EQ(p.Wait(s.at), s.wait) << c.what << ", at " << s.at;
        }
    }
}

}  // namespace
