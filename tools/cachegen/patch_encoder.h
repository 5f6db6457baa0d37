#pragma once
// Writes instrument patches in the patch archive's stored form, for patch and
// player fixtures. The description follows the stored layout: run lists
// (without their terminating 0) with one value per run and one more for the
// rest of the keys, envelope sets, key-scaling points and per-key pitches.
#include <array>
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

struct PatchEnvelopeFixture {
    std::vector<int> volumeLevels;    // one per point
    std::vector<int> volumeSteps;     // positions of points 1.. as increments - 1
    std::vector<int> releaseLevels;   // inner points 1..B-1
    std::vector<int> releaseSteps;    // B increments - 1; empty: no release envelope
    int decay = 0, envelopeKeyScale = 0, releaseKeyScale = 0, decayKeyScale = 0;
    int vibratoRate = 0, vibratoDepth = 0, vibratoDelay = 0;
};

struct PatchFixture {
    std::vector<int> classRuns, classes;  // classes: class + 1 (0 none), runs + 1 entries
    std::vector<int> panRuns, pans;       // pans: stored bytes, runs + 1 entries
    std::vector<int> envelopeRuns, envelopeRefs;  // refs for runs 2.., 0 = a new set
    std::vector<PatchEnvelopeFixture> sets;       // in index order
    std::vector<int> waveRuns;
    std::vector<uint32_t> waveCodes;              // runs + 1 entries
    std::vector<int> waveVolumes;                 // stored bytes, one per run with a wave
    std::array<int, 128> pitch{};                 // root pitch per key, below 32768
    int volume = 255;                             // stored byte: patch volume - 1
    std::vector<int> volumeScaleKeys, volumeScaleLevels;  // keys absolute, ascending
    std::vector<int> panScaleKeys, panScaleLevels;
};

std::vector<uint8_t> EncodePatch(const PatchFixture& patch);

}  // namespace tvk::cachegen
