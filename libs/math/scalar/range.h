#pragma once
// A closed interval given by its two ends.
namespace tvk::math {

template <class T>
struct Range {
    T min = T();
    T max = T();
    constexpr Range() = default;
    constexpr Range(T minimum, T maximum) : min(minimum), max(maximum) {}
    constexpr T GetMin() const { return min; }
    constexpr T GetMax() const { return max; }
};

}  // namespace tvk::math
