#pragma once
// Test helper: what SDL's disk audio driver wrote (16-bit stereo frames) and
// the measures of a sine tone heard in it: the audible span of the left
// channel, its pitch by rising zero crossings, its peak and the longest run
// of near-silence inside it (a gap in the sound).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tvk::test {

inline std::vector<int16_t> ReadDiskAudio(const std::string& path) {
    std::vector<int16_t> samples;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return samples;
    int16_t block[4096];
    size_t n = 0;
    while ((n = std::fread(block, sizeof block[0], 4096, in)) > 0) samples.insert(samples.end(), block, block + n);
    std::fclose(in);
    return samples;
}

struct HeardTone {
    size_t audibleFrames = 0;  // from the first to the last frame of at least `audible`
    int risingCrossings = 0;
    double hertz = 0.0;
    int peak = 0;
    size_t longestQuiet = 0;   // frames below `quiet` in a row
};

// The left channel of interleaved stereo frames; `trim` frames are left out
// at both ends of the audible span (the encoder's edges).
inline HeardTone MeasureTone(const std::vector<int16_t>& frames, unsigned rate, int audible, int quiet, size_t trim) {
    std::vector<int> left;
    for (size_t i = 0; i + 1 < frames.size(); i += 2) left.push_back(frames[i]);
    size_t first = 0;
    while (first < left.size() && std::abs(left[first]) < audible) ++first;
    size_t last = left.size();
    while (last > first && std::abs(left[last - 1]) < audible) --last;
    HeardTone heard;
    heard.audibleFrames = last - first;
    if (heard.audibleFrames <= 2 * trim) return heard;
    first += trim;
    last -= trim;
    size_t firstRise = 0, lastRise = 0, quietRun = 0;
    for (size_t i = first + 1; i < last; ++i) {
        if (left[i - 1] < 0 && left[i] >= 0) {
            if (heard.risingCrossings == 0) firstRise = i;
            lastRise = i;
            ++heard.risingCrossings;
        }
        heard.peak = std::max(heard.peak, std::abs(left[i]));
        quietRun = std::abs(left[i]) < quiet ? quietRun + 1 : 0;
        heard.longestQuiet = std::max(heard.longestQuiet, quietRun);
    }
    if (heard.risingCrossings > 1) {
        heard.hertz = double(heard.risingCrossings - 1) * double(rate) / double(lastRise - firstRise);
    }
    return heard;
}

}  // namespace tvk::test
