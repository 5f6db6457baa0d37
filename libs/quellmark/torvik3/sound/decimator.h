#pragma once
// Lowers the sample rate of sound data with a 14-tap windowed-sinc polyphase
// filter. Equal rates make the identity, which changes nothing; raising a
// rate is a programming error. Output is 14 samples longer than the scaled
// input: the filter's tail.
#include <cstdint>
#include <vector>

namespace tvk::quellmark::sound {

class Decimator {
public:
    static constexpr int TAPS = 14;

    Decimator(int inputRate, int outputRate);

    void Decimate(std::vector<int8_t>& samples) const;
    void Decimate(std::vector<int16_t>& samples) const;
    int TransmitFreq(int rate) const;
    // The filter's centre tap delays the sound by 6 output samples.
    int TransmitPos(int position) const;

    bool IsIdentity() const { return m_filters.empty(); }
    const std::vector<std::vector<int>>& GetFilters() const { return m_filters; }

private:
    template <class Sample>
    void Run(std::vector<Sample>& samples, int productShift, int outputShift) const;

    int m_phases = 0;
    int m_step = 0;
    std::vector<std::vector<int>> m_filters;
};

}  // namespace tvk::quellmark::sound
