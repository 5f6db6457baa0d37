#pragma once
// The quaternion blend that the engine's turns and the camera's entity
// follow share: a normalised linear blend taken the short way, not a
// spherical one, so equal steps of t do not give equal angles.
#include <cmath>

#include "math/vector/quaternion.h"

namespace tvk::game {

template <class T>
math::QuaternionT<T> TvkSlerp(math::QuaternionT<T> a, const math::QuaternionT<T>& b, T t, T epsilon) {
    const T d = a.Dot(b);
    if (std::fabs(T(1) - d) < epsilon) return b;
    if (d < T(0)) a = -a;
    math::QuaternionT<T> r = a * (T(1) - t) + b * t;
    return r.Normalise();
}

}  // namespace tvk::game
