#pragma once
// Test helper: feeds a frame-rate counter drawn frames as the graphics frame
// does after each one (draw start, draw end, then both updates), on a clock
// of the test's own.
#include <cstdint>

#include "hal/time/fps_counter.h"

namespace tvk::test {

// Runs of `frames` frames of `frameNS` each (drawing takes `drawNS`, the rest
// is waiting), with `loops` logic ticks before each frame. The first frame a
// new counter is fed has no duration.
struct FrameFeeder {
    FPSCounter& counter;
    uint64_t now = 1000000000ull;

    void Run(int frames, uint64_t frameNS, uint64_t drawNS = 0, uint32_t loops = 0) {
        for (int i = 0; i < frames; ++i) {
            now += frameNS;
            for (uint32_t l = 0; l < loops; ++l) {
                counter.RecordLogicLoop();
            }
            counter.RecordDrawStartTime(now);
            counter.RecordDrawEndTime(now + drawNS);
            counter.UpdateFPSCounter();
            counter.UpdateLPSCounter();
        }
    }
    // Runs of milliseconds each.
    void RunMS(int frames, uint64_t frameMS) { Run(frames, frameMS * 1000000ull); }
};

}  // namespace tvk::test
