#pragma once
// A 2-D point (int and float): screen positions and picking centres.
#include <utility>

namespace tvk::math {

template <class T>
struct Point {
    T x = T(0);
    T y = T(0);

    static const Point ZERO;

    constexpr Point() = default;
    constexpr Point(T x_, T y_) : x(x_), y(y_) {}
    constexpr Point(const Point&) = default;
    Point& operator=(const Point&) = default;

    void swap(Point& o) {
        std::swap(x, o.x);
        std::swap(y, o.y);
    }
    // Truncates towards zero when converting float to int.
    template <class U>
    Point<U> ToType() const {
        return Point<U>(static_cast<U>(x), static_cast<U>(y));
    }
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

template <class T>
inline const Point<T> Point<T>::ZERO{T(0), T(0)};

}  // namespace tvk::math
