#pragma once
// Running average over the last n 64-bit samples, for frame and tick timing
// statistics.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvk::quellmark::datastructure {

class RollingAverageCounter {
public:
    explicit RollingAverageCounter(uint32_t n) : m_samples(n == 0 ? 1 : n, 0) {}

    void AddSample(int64_t v) {
        if (m_count < m_samples.size())
            ++m_count;
        else
            m_sum -= m_samples[m_index];
        m_samples[m_index] = v;
        m_sum += v;
        m_index = (m_index + 1) % m_samples.size();
    }
    // Truncates toward zero; 0 when empty.
    int64_t GetAverage() const { return m_count == 0 ? 0 : m_sum / static_cast<int64_t>(m_count); }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_count); }
    void Reset() {
        m_sum = 0;
        m_count = 0;
        m_index = 0;
    }

private:
    std::vector<int64_t> m_samples;
    size_t m_index = 0;
    int64_t m_sum = 0;
    size_t m_count = 0;
};

}  // namespace tvk::quellmark::datastructure
