/*
 * Picks random points on or inside simple shapes centred on the y axis, drawing from the caller's
 * Random. The plane and box work per axis with half extents; the disc, cone and sphere slice pick
 * an angle and a radius, and the sphere and hemisphere are slices with fixed polar ranges. Each
 * call advances the generator, so changing the number or order of draws changes the points a seed
 * produces.
 */
#include "math/random/random_points.h"

#include <cmath>

#include "core/assert.h"
#include "math/scalar/scalar.h"

namespace tvk::math {

namespace {
constexpr float TURN = 6.2831855f;
}

Vector3T<float> GetRandomPointPlane(Random& random, float halfX, float halfZ, bool edgeOnly) {
    if (!edgeOnly) {
        const float x = random.FRandS(halfX);
        return {x, 0.0f, random.FRandS(halfZ)};
    }
    // i picks the side and j the axis, so the four edges are equally likely whatever their
    // lengths.
    const int i = random.Rand(100);
    const int j = random.Rand(100);
    const bool side = i < 50;
    if (j < 50) return {side ? halfX : -halfX, 0.0f, random.FRandS(halfZ)};
    return {random.FRandS(halfX), 0.0f, side ? halfZ : -halfZ};
}

Vector3T<float> GetRandomPointBox(Random& random, float halfX, float halfY, float halfZ, bool surfaceOnly) {
    if (!surfaceOnly) {
        const float x = random.FRandS(halfX);
        const float y = random.FRandS(halfY);
        return {x, y, random.FRandS(halfZ)};
    }
    // Faces are equally likely regardless of area, so a small face is more densely covered.
    const int face = random.Rand(6);
    Vector3T<float> p;
    switch (face) {
        case 0:
        case 1:
            p.x = face == 0 ? -halfX : halfX;
            p.y = random.FRandS(halfY);
            p.z = random.FRandS(halfZ);
            return p;
        case 2:
        case 3:
            p.x = random.FRandS(halfX);
            p.y = face == 2 ? -halfY : halfY;
            p.z = random.FRandS(halfZ);
            return p;
        case 4:
        case 5:
            p.x = random.FRandS(halfX);
            p.y = random.FRandS(halfY);
            p.z = face == 4 ? -halfZ : halfZ;
            return p;
        default:
            TVK_ASSERT_ALWAYS("box face %d out of range", face);
            return {};
    }
}

Vector3T<float> GetRandomPointDisc(Random& random, float radius, bool edgeOnly) {
    const float angle = random.FRand(TURN);
    // Area grows with the square of the radius, so the root spreads points evenly: a draw of 0.25
    // gives half the radius, which encloses a quarter of the area.
    const float r = edgeOnly ? radius : radius * math::sqrt(random.FRand(1.0f));
    return {std::cos(angle) * r, 0.0f, r * std::sin(angle)};
}

Vector3T<float> GetRandomPointCone(Random& random, float radiusBottom, float radiusTop, float height, bool surfaceOnly) {
    const float t = random.FRand(1.0f);
    const float angle = random.FRand(TURN);
    // The radius follows the height linearly, from radiusBottom at t = 0 towards radiusTop; the
    // base lies at y = 0.
    float r = radiusBottom + t * (radiusTop - radiusBottom);
    if (!surfaceOnly) r *= math::sqrt(random.FRand(1.0f));
    return {std::cos(angle) * r, t * height, r * std::sin(angle)};
}

Vector3T<float> GetRandomPointSphereSlice(Random& random, float radius, bool surfaceOnly, float polarRange,
                                          float polarStart) {
    const float polar = random.FRand(polarRange);
    const float azimuth = random.FRand(TURN);
    const float r = surfaceOnly ? radius : radius * math::sqrt(random.FRand(1.0f));
    // The polar angle is measured from +y, so its sine scales the distance from the y axis.
    const float s = std::sin(polar + polarStart);
    return {std::cos(azimuth) * s * r, r * std::cos(polar + polarStart), s * r * std::sin(azimuth)};
}

Vector3T<float> GetRandomPointSphere(Random& random, float radius, bool surfaceOnly) {
    return GetRandomPointSphereSlice(random, radius, surfaceOnly, PI, 0.0f);
}

Vector3T<float> GetRandomPointHemisphere(Random& random, float radius, bool surfaceOnly) {
    // Starting a quarter turn from +y makes the cosine zero or negative, so the points lie in the
    // half below y = 0.
    return GetRandomPointSphereSlice(random, radius, surfaceOnly, HALF_PI, HALF_PI);
}

}  // namespace tvk::math
