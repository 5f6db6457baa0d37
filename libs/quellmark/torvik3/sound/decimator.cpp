/*
 * Resamples PCM in place to a lower rate. The constructor reduces the two rates to the fraction
 * m_step / m_phases and builds one filter per phase, that is, per fractional output position an
 * input sample can fall on. Run spreads each input sample over 14 output accumulators, and
 * TransmitFreq and TransmitPos apply the same fraction to rates and positions.
 */
#include "quellmark/torvik3/sound/decimator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/assert.h"
#include "quellmark/torvik3/core/utils/math_tool.h"

namespace tvk::quellmark::sound {

Decimator::Decimator(int inputRate, int outputRate) {
    // Leaves m_phases at 0, so a method must test IsIdentity before it divides by m_phases.
    if (inputRate == outputRate) return;
    TVK_FATAL_IF(outputRate > inputRate,
                 "Decimator is designed to reduce the sampling frequency - it will sound horrible trying to increase "
                 "it - oldfreq=%i newfreq=%i",
                 inputRate, outputRate);
    TVK_FATAL_IF(outputRate <= 0, "Decimator needs a positive output rate, not %i", outputRate);
    // Lowest terms keep the number of filters small: 44100 to 22050 gives 2 phases and a step of
    // 1.
    const int g = core::math::MathTool::Hcf(inputRate, outputRate);
    m_phases = inputRate / g;
    m_step = outputRate / g;
    m_filters.assign(size_t(m_phases), std::vector<int>(TAPS, 0));
    const double ratio = double(outputRate) / double(inputRate);
    for (int p = 0; p < m_phases; ++p) {
        const double c = double(p) / double(m_phases);
        const int first = std::max(0, int(std::floor(c)));
        // Phase 0 ends at tap 13 and leaves its last tap zero; the later phases, with c above 0,
        // use all 14.
        const int end = std::min(TAPS, int(std::ceil(c + 13.0)));
        for (int k = first; k < end; ++k) {
            const double x = double(k) - 6.0 - c;
            const double a = x * 3.141592653589;
            // Phase 0 reaches x = 0 at tap 6, where the division would be 0 / 0; sin(a) / a tends
            // to 1 there.
            const double sinc = (a >= -0.0001 && a <= 0.0001) ? ratio : std::sin(a) * ratio / a;
            const double window = std::cos(x * 0.22439947525635714) * 30146.56 + 35389.44;
            m_filters[size_t(p)][size_t(k)] = int(std::floor(window * sinc + 0.5));
        }
    }
}

template <class Sample>
void Decimator::Run(std::vector<Sample>& samples, int productShift, int outputShift) const {
    if (IsIdentity()) return;
    // The last sample starts at or before index out, so TAPS extra slots hold its whole filter.
    const size_t out = size_t(int64_t(samples.size()) * m_step / m_phases);
    std::vector<int> acc(out + TAPS, 0);
    size_t pos = 0;
    int phase = 0;
    for (Sample s : samples) {
        const std::vector<int>& filter = m_filters[size_t(phase)];
        for (int t = 0; t < TAPS; ++t) acc[pos + size_t(t)] += (int(s) * filter[size_t(t)]) >> productShift;
        // pos + phase / m_phases is the exact output position. At 2 to 1, three samples land on
        // (0, phase 0), (0, phase 1) and (1, phase 0).
        pos += size_t((m_step + phase) / m_phases);
        phase = (m_step + phase) % m_phases;
    }
    samples.resize(acc.size());
    // Adding half a unit rounds to nearest instead of down.
    const int half = 1 << (outputShift - 1);
    for (size_t i = 0; i < acc.size(); ++i) {
        const int value = (acc[i] + half) >> outputShift;
        // Filter overshoot saturates here; a bare cast would wrap it into a loud click.
        samples[i] = Sample(std::clamp<int>(value, std::numeric_limits<Sample>::min(), std::numeric_limits<Sample>::max()));
    }
}

void Decimator::Decimate(std::vector<int8_t>& samples) const {
    Run(samples, 0, 16);
}

// Both overloads shift by 16 in total, but 16-bit products lose 2 bits before they are summed, to
// leave headroom in the int accumulator.
void Decimator::Decimate(std::vector<int16_t>& samples) const {
    Run(samples, 2, 14);
}

int Decimator::TransmitFreq(int rate) const {
    if (IsIdentity()) return rate;
    return int(int64_t(rate) * m_step / m_phases);
}

int Decimator::TransmitPos(int position) const {
    if (IsIdentity()) return position;
    return int(int64_t(position) * m_step / m_phases) + 6;
}

}  // namespace tvk::quellmark::sound
