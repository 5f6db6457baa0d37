#pragma once
// The classic engine's unit of stored sound: signed 8-bit mono samples with
// a sample rate and a loop range (start inclusive, end exclusive). Shared by
// the streams that play it; immutable once played, so any rate conversion
// runs before it reaches a stream.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/sound/pcm_stream.h"

namespace tvk::quellmark::sound {

class Decimator;

class Wave : public PCMStreamable {
public:
    Wave(int sampleRate, int sampleCount);
    Wave(int sampleRate, std::vector<int8_t>&& samples, int loopStart, int loopEnd, bool bidirectional = false);

    // Scales so that the loudest sample reaches target (truncated).
    void Normalise(int target);
    // Converts the samples, rate and loop points to the decimator's output
    // rate; a loop that collapses keeps one sample.
    void Decimate(const Decimator& decimator);

    int m_sampleRate = 0;
    std::vector<int8_t> m_samples;
    int m_loopStart = 0;
    int m_loopEnd = 0;
    bool m_bidirectional = false;
};

}  // namespace tvk::quellmark::sound
