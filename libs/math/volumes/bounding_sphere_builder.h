#pragma once
// Two-pass bounding sphere of a point set: the smallest of a sphere around
// the box centre, one around the centroid and Ritter's grown sphere. Feed
// every point once in each pass.
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"
#include "math/volumes/sphere.h"

namespace tvk::graphicutils {

class BoundingSphereBuilder {
public:
    enum class BuildState { READY = 0, PASS1 = 1, PASS2 = 2 };

    BoundingSphereBuilder();

    void BeginPass1();
    void AddPointPass1(const math::Vector3T<float>& p);
    void BeginPass2();
    void AddPointPass2(const math::Vector3T<float>& p);
    math::Sphere End();

    BuildState GetBuildState() const { return m_buildStatus; }

private:
    BuildState m_buildStatus = BuildState::READY;
    math::AABB m_box;
    math::Sphere m_sum;  // running sum of the points in the centre
    int m_count = 0;
    math::Vector3T<float> m_minPoint[3];
    math::Vector3T<float> m_maxPoint[3];
    math::Sphere m_candidates[3];
    math::Sphere m_result;
};

}  // namespace tvk::graphicutils
