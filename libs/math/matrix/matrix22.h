#pragma once
// 2x2 matrix of two Vector2T rows, for rotations in the plane.
#include <cmath>

#include "math/matrix/matrix_row.h"
#include "math/vector/vector2.h"

namespace tvk::math {

template <class T>
struct Matrix22T {
    Vector2T<T> m[2] = {{T(1), T(0)}, {T(0), T(1)}};

    constexpr Matrix22T() = default;
    constexpr Matrix22T(T m00, T m01, T m10, T m11) : m{{m00, m01}, {m10, m11}} {}
    constexpr Matrix22T(const Vector2T<T>& r0, const Vector2T<T>& r1) : m{r0, r1} {}

    Vector2T<T>& operator[](unsigned row) { return MatrixRow(m, row); }
    const Vector2T<T>& operator[](unsigned row) const { return MatrixRow(m, row); }
};

using Matrix22 = Matrix22T<float>;

// Rows (cos, -sin), (sin, cos).
template <class T>
Matrix22T<T> Matrix22Rotation(T angle) {
    const T c = std::cos(angle), s = std::sin(angle);
    return {c, -s, s, c};
}

}  // namespace tvk::math
