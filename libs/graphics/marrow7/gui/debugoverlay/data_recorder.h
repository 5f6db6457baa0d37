#pragma once
// Time-stamped snapshots of a value that a timed graph carries with it. Room
// for the requested number of records is reserved up front; nothing in the
// overlay adds records today, so a recorder costs only its reservation.
#include <cstdint>
#include <vector>

namespace tvk {

template <class T>
class DataRecorder {
public:
    struct DataTimePair {
        T m_data{};
        float m_time = 0.0f;
    };

    DataRecorder(uint32_t capacity, float interval) : m_interval(interval) { m_records.reserve(capacity); }

    const std::vector<DataTimePair>& GetRecordedData() const { return m_records; }
    float GetInterval() const { return m_interval; }
    void Reset() {
        m_records.clear();
        m_sampleCount = 0;
        m_pendingCount = 0;
    }

private:
    std::vector<DataTimePair> m_records;
    float m_interval;
    // Samples seen and samples gathered towards the next record.
    uint32_t m_sampleCount = 0;
    uint32_t m_pendingCount = 0;
};

}  // namespace tvk
