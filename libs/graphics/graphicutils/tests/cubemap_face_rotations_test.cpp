// The cube-map face rotations: the table's products, face by face, and the
// base rotation applied first.
#include "graphics/graphicutils/createprimitive/cubemap_face_rotations.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace tvk::graphicutils {
namespace {

using Q = math::QuaternionT<float>;

void ExpectNear(const Q& a, const Q& b) {
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
    EXPECT_NEAR(a.w, b.w, 1e-6f);
}

TEST(CubemapFaceRotations, IdentityGivesEachFacesTurn) {
    constexpr float s = 0.70710677f;
    const std::array<Q, 6> faces = CUBEMAP_FACE_CAMERA_ROTATIONS(Q::IDENTITY);
    const Q expected[6] = {
        Q(0, s, 0, s) * Q(1, 0, 0, 0), Q(0, -s, 0, s) * Q(1, 0, 0, 0), Q(-s, 0, 0, s) * Q(0, 0, 1, 0),
        Q(s, 0, 0, s) * Q(0, 0, 1, 0), Q(0, 0, 1, 0),                  Q(0, 1, 0, 0) * Q(0, 0, 1, 0),
    };
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        ExpectNear(faces[size_t(f)], expected[f]);
    }
    EXPECT_EQ(faces[4], Q(0, 0, 1, 0));
    // The -z face is the +z face turned half way round y: (1, 0, 0, 0) up to sign.
    EXPECT_NEAR(std::fabs(faces[5].x), 1.0f, 1e-6f);
}

TEST(CubemapFaceRotations, TheBaseComesFirst) {
    const Q base(0.0f, 0.38268343f, 0.0f, 0.92387953f);
    const std::array<Q, 6> plain = CUBEMAP_FACE_CAMERA_ROTATIONS(Q::IDENTITY);
    const std::array<Q, 6> turned = CUBEMAP_FACE_CAMERA_ROTATIONS(base);
    for (size_t f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        ExpectNear(turned[f], base * plain[f]);
    }
}

}  // namespace
}  // namespace tvk::graphicutils
