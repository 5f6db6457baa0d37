#pragma once
// Running average over the last n 64-bit samples. The slots are allocated
// once, at construction; adding a sample never allocates.
#include <cstdint>
#include <vector>

namespace tvk::quellmark::datastructure {

class RollingAverageCounter {
public:
    explicit RollingAverageCounter(uint32_t window) : m_samples(window == 0 ? 1 : window, 0) {}

    void AddSample(int64_t value) {
        if (m_count < m_samples.size()) {
            ++m_count;
        } else {
            m_sum -= m_samples[m_index];
        }
        m_samples[m_index] = value;
        m_sum += value;
        m_index = (m_index + 1) % m_samples.size();
    }
    // Truncated towards zero; 0 when empty.
    int64_t GetAverage() const { return m_count == 0 ? 0 : m_sum / static_cast<int64_t>(m_count); }
    uint32_t GetCount() const { return m_count; }
    void Reset() {
        m_sum = 0;
        m_count = 0;
        m_index = 0;
    }

private:
    std::vector<int64_t> m_samples;
    uint32_t m_index = 0;
    uint32_t m_count = 0;
    int64_t m_sum = 0;
};

}  // namespace tvk::quellmark::datastructure
