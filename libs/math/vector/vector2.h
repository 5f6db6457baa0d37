/*
 * Gives small pairs of numbers value semantics: each arithmetic operator builds a new pair
 * component by component, and the compound forms assign that result back to the object. Components
 * start at zero, can be reached by name or by index, and compare exactly, without a tolerance.
 */
#pragma once
// Two-component vector (float and int instances): screen positions, texture
// coordinates and the 2-D tests.
#include "core/assert.h"

namespace tvk::math {

template <class T>
struct Vector2T {
    T x = T(0);
    T y = T(0);

    static const Vector2T ZERO;
    static const Vector2T ONE;

    constexpr Vector2T() = default;
    constexpr explicit Vector2T(T v) : x(v), y(v) {}
    constexpr Vector2T(T x_, T y_) : x(x_), y(y_) {}

    void Set(T x_, T y_) {
        x = x_;
        y = y_;
    }

    // Index 0 is x and 1 is y. The reference points into this object, so writing through it
    // changes the vector.
    T& operator[](unsigned index) {
        TVK_ASSERT(index < 2);
        return index == 1 ? y : x;
    }
    const T& operator[](unsigned index) const {
        TVK_ASSERT(index < 2);
        return index == 1 ? y : x;
    }

    Vector2T operator+(const Vector2T& o) const { return {x + o.x, y + o.y}; }
    Vector2T operator-(const Vector2T& o) const { return {x - o.x, y - o.y}; }
    Vector2T operator*(const Vector2T& o) const { return {x * o.x, y * o.y}; }
    Vector2T operator/(const Vector2T& o) const { return {x / o.x, y / o.y}; }
    Vector2T operator*(T s) const { return {x * s, y * s}; }
    // Integer instances truncate towards zero, so (7, -7) / 2 gives (3, -3); a zero divisor is not
    // checked for.
    Vector2T operator/(T s) const { return {x / s, y / s}; }
    Vector2T operator-() const { return {-x, -y}; }
    Vector2T& operator+=(const Vector2T& o) { return *this = *this + o; }
    Vector2T& operator-=(const Vector2T& o) { return *this = *this - o; }
    Vector2T& operator*=(T s) { return *this = *this * s; }
    bool operator==(const Vector2T& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2T& o) const { return !(*this == o); }
};

template <class T>
inline const Vector2T<T> Vector2T<T>::ZERO{T(0), T(0)};
template <class T>
inline const Vector2T<T> Vector2T<T>::ONE{T(1), T(1)};

template <class T>
Vector2T<T> operator*(T s, const Vector2T<T>& v) {
    return v * s;
}

}  // namespace tvk::math
