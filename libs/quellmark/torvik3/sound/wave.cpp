/*
 * Rewrites a wave's samples in place, scaling them to a chosen peak or resampling them together
 * with the rate and loop points.
 */
#include "quellmark/torvik3/sound/wave.h"

#include <algorithm>
#include <cstdlib>

#include "quellmark/torvik3/sound/decimator.h"

namespace tvk::quellmark::sound {

Wave::Wave(int sampleRate, int sampleCount)
    : m_sampleRate(sampleRate), m_samples(size_t(std::max(0, sampleCount)), 0), m_loopEnd(std::max(0, sampleCount)) {}

Wave::Wave(int sampleRate, std::vector<int8_t>&& samples, int loopStart, int loopEnd, bool bidirectional)
    : m_sampleRate(sampleRate),
      m_samples(std::move(samples)),
      m_loopStart(loopStart),
      m_loopEnd(loopEnd),
      m_bidirectional(bidirectional) {}

void Wave::Normalise(int target) {
    // Starting at 1 avoids a division by zero for silence; with a loudest of 50 and a target of
    // 100, -25 becomes -50.
    int loudest = 1;
    for (const int8_t s : m_samples) loudest = std::max(loudest, std::abs(int(s)));
    for (int8_t& s : m_samples) s = int8_t(int(s) * target / loudest);
}

void Wave::Decimate(const Decimator& decimator) {
    if (decimator.IsIdentity()) return;
    decimator.Decimate(m_samples);
    m_sampleRate = decimator.TransmitFreq(m_sampleRate);
    // Equal ends mean no loop and must stay equal, or the last line would widen them into a
    // one-sample loop.
    if (m_loopStart == m_loopEnd) {
        m_loopStart = m_loopEnd = decimator.TransmitPos(m_loopStart);
        return;
    }
    m_loopStart = decimator.TransmitPos(m_loopStart);
    m_loopEnd = decimator.TransmitPos(m_loopEnd);
    if (m_loopStart == m_loopEnd) --m_loopStart;
}

}  // namespace tvk::quellmark::sound
