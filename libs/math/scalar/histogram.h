#pragma once
// The last N values pushed, in a ring, with their minimum, maximum and mean
// kept up to date on every push. All N slots count, written or not: a
// histogram made empty starts from zeros, one made with a fill value starts
// from that value, so the mean is defined from the first frame on.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace tvk::math {

template <class T, size_t N>
class Histogram {
public:
    static_assert(N > 0, "a histogram needs one slot");
    static_assert(std::is_arithmetic_v<T>, "a histogram holds numbers");

    Histogram() { UpdateDerivedValues(); }
    explicit Histogram(T fill) {
        m_values.fill(fill);
        UpdateDerivedValues();
    }

    void Push(T value) {
        m_values[m_next] = value;
        m_next = (m_next + 1) % N;
        UpdateDerivedValues();
        m_hasValues = true;
    }
    // Floating values are summed in double so that the mean of many small
    // ratios keeps its precision; integers are summed wide and the mean
    // truncated.
    void UpdateDerivedValues() {
        m_min = std::numeric_limits<T>::max();
        m_max = std::numeric_limits<T>::lowest();
        Sum sum = 0;
        for (const T& v : m_values) {
            if (v < m_min) m_min = v;
            if (v > m_max) m_max = v;
            sum += Sum(v);
        }
        if constexpr (std::is_floating_point_v<T>) {
            m_mean = T(sum * (1.0 / double(N)));
        } else {
            m_mean = T(sum / Sum(N));
        }
    }

    T GetMean() const { return m_mean; }
    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }
    // Whether anything was pushed yet.
    bool HasValues() const { return m_hasValues; }
    const std::array<T, N>& GetValues() const { return m_values; }

private:
    using Sum = std::conditional_t<std::is_floating_point_v<T>, double,
                                   std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>>;

    std::array<T, N> m_values{};
    size_t m_next = 0;
    T m_min{};
    T m_max{};
    T m_mean{};
    bool m_hasValues = false;
};

}  // namespace tvk::math
