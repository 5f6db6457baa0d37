/*
 * Finds an enclosing sphere by growing three candidates over the same points and keeping the one
 * with the smallest radius. The first pass gathers the box, the point sum and the extreme points
 * of each axis; BeginPass2 turns these into starting spheres, and AddPointPass2 widens them.
 * m_buildStatus enforces that order: a call out of turn asserts and changes nothing. End goes back
 * to READY, so one builder can serve several point sets.
 */
#include "math/volumes/bounding_sphere_builder.h"

#include "core/assert.h"

namespace tvk::graphicutils {

using math::Sphere;
using math::Vector3T;

BoundingSphereBuilder::BoundingSphereBuilder() = default;

void BoundingSphereBuilder::BeginPass1() {
    if (!TVK_VERIFY(m_buildStatus == BuildState::READY)) return;
    m_box.Reset();
    m_sum.SetToZero();
    m_count = 0;
    constexpr float FLOAT_MAX = 3.4028235e38f;
    for (unsigned i = 0; i < 3; ++i) {
        m_minPoint[i] = Vector3T<float>();
        m_maxPoint[i] = Vector3T<float>();
        // Only the compared coordinate gets the extreme value, so the first finite point replaces
        // both ends.
        m_minPoint[i][i] = FLOAT_MAX;
        m_maxPoint[i][i] = -FLOAT_MAX;
    }
    m_buildStatus = BuildState::PASS1;
}

void BoundingSphereBuilder::AddPointPass1(const Vector3T<float>& p) {
    if (!TVK_VERIFY(m_buildStatus == BuildState::PASS1)) return;
    m_box.AddPoint(p);
    m_sum.m_centre += p;
    ++m_count;
    for (unsigned i = 0; i < 3; ++i) {
        if (p[i] < m_minPoint[i][i]) m_minPoint[i] = p;
        if (p[i] > m_maxPoint[i][i]) m_maxPoint[i] = p;
    }
}

void BoundingSphereBuilder::BeginPass2() {
    if (!TVK_VERIFY(m_buildStatus == BuildState::PASS1)) return;
    m_candidates[0] = Sphere(m_box.GetCentrePos(), 0.0f);
    m_candidates[1] = Sphere(m_count > 0 ? m_sum.m_centre / static_cast<float>(m_count) : m_sum.m_centre, 0.0f);
    unsigned axis = 0;
    float span = m_maxPoint[0].x - m_minPoint[0].x;
    for (unsigned i = 1; i < 3; ++i) {
        const float s = m_maxPoint[i][i] - m_minPoint[i][i];
        if (s > span) {
            span = s;
            axis = i;
        }
    }
    m_candidates[2] = Sphere((m_maxPoint[axis] + m_minPoint[axis]) * 0.5f,
                             (m_maxPoint[axis] - m_minPoint[axis]).Length() * 0.5f);
    m_buildStatus = BuildState::PASS2;
}

void BoundingSphereBuilder::AddPointPass2(const Vector3T<float>& p) {
    if (!TVK_VERIFY(m_buildStatus == BuildState::PASS2)) return;
    // The first two keep their centres, so their radius is simply the largest distance seen.
    for (unsigned i = 0; i < 2; ++i) {
        const float d = (p - m_candidates[i].m_centre).Length();
        if (d > m_candidates[i].m_radius) m_candidates[i].m_radius = d;
    }
    Sphere& s = m_candidates[2];
    const Vector3T<float> toPoint = p - s.m_centre;
    const float dist = toPoint.Length();
    if (dist > s.m_radius) {
        // The far rim stays fixed while the near rim moves out to p. Radius 1 and distance 3 shift
        // the centre by 1 and give radius 2.
        s.m_centre += toPoint * ((dist - s.m_radius) * 0.5f / dist);
        s.m_radius = (s.m_radius + dist) * 0.5f;
    }
}

Sphere BoundingSphereBuilder::End() {
    if (!TVK_VERIFY(m_buildStatus == BuildState::PASS2)) return m_result;
    m_result = m_candidates[0];
    // Strict comparisons: on a tie the earlier candidate stays.
    if (m_candidates[1].m_radius < m_result.m_radius) m_result = m_candidates[1];
    if (m_candidates[2].m_radius < m_result.m_radius) m_result = m_candidates[2];
    m_buildStatus = BuildState::READY;
    return m_result;
}

}  // namespace tvk::graphicutils
