#pragma once
// Element-wise closeness checks shared by the maths tests: each element of
// `a` within `eps` of the same element of `b`, each reported on its own.
#include <gtest/gtest.h>

#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::math {

inline void ExpectNear(const Vector3T<float>& a, const Vector3T<float>& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

inline void ExpectNear(const Vector4T<float>& a, const Vector4T<float>& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
    EXPECT_NEAR(a.w, b.w, eps);
}

inline void ExpectNear(const Matrix44T<float>& a, const Matrix44T<float>& b, float eps = 1e-5f) {
    for (unsigned i = 0; i < 4; ++i) ExpectNear(a[i], b[i], eps);
}

}  // namespace tvk::math
