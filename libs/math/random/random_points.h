#pragma once
// Random points in simple shapes centred at the origin with y up, drawn from
// a Random stream in a fixed order (so a seeded stream repeats its points).
#include "math/random/random.h"
#include "math/vector/vector3.h"

namespace tvk::math {

Vector3T<float> GetRandomPointPlane(Random& random, float halfX, float halfZ, bool edgeOnly);
Vector3T<float> GetRandomPointBox(Random& random, float halfX, float halfY, float halfZ, bool surfaceOnly);
Vector3T<float> GetRandomPointDisc(Random& random, float radius, bool edgeOnly);
Vector3T<float> GetRandomPointCone(Random& random, float radiusBottom, float radiusTop, float height, bool surfaceOnly);
Vector3T<float> GetRandomPointSphereSlice(Random& random, float radius, bool surfaceOnly, float polarRange,
                                          float polarStart);
Vector3T<float> GetRandomPointSphere(Random& random, float radius, bool surfaceOnly);
// The half with y <= 0.
Vector3T<float> GetRandomPointHemisphere(Random& random, float radius, bool surfaceOnly);

}  // namespace tvk::math
