#pragma once
// The last N values pushed, in a ring. The mean is taken over all N slots,
// so until N values have arrived the slots not yet written count as 0.
#include <array>
#include <cstddef>

namespace tvk::math {

template <class T, size_t N>
class Histogram {
public:
    static_assert(N > 0, "a histogram needs one slot");

    void Push(T value) {
        m_values[m_next] = value;
        m_next = (m_next + 1) % N;
    }
    T GetMean() const {
        T sum{};
        for (const T& v : m_values) sum += v;
        return T(sum / T(N));
    }
    const std::array<T, N>& GetValues() const { return m_values; }

private:
    std::array<T, N> m_values{};
    size_t m_next = 0;
};

}  // namespace tvk::math
