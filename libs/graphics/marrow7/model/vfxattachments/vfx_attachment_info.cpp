/*
 * Builds the world transform of an effect attachment in one of two ways: from a record placed
 * relative to its owner, or from three points that may follow animated bones. Both write
 * m_worldTransform, so the latest successful update wins.
 */
#include "vfx_attachment_info.h"

#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_state_provider.h"

namespace tvk::graphics {

VFXAttachmentInfo::VFXAttachmentInfo(const RawData& record, const math::Matrix44T<float>& ownerWorld)
    : m_id(record.m_id) {
    Update(record, ownerWorld);
}

void VFXAttachmentInfo::Update(const RawData& record, const math::Matrix44T<float>& ownerWorld) {
    const math::Matrix33T<float> rotation = (record.m_flags & RawData::IGNORE_PARENT_ROTATION) != 0
                                                ? record.m_localTransform.GetRot()
                                                : ownerWorld.GetRot() * record.m_localTransform.GetRot();
    m_worldTransform = math::Matrix44T<float>();
    m_worldTransform.SetRot(rotation);
    // The offset goes through the owner's full transform even when the record ignores the parent's
    // rotation, so the attachment still orbits a turning owner.
    m_worldTransform.SetPos(ownerWorld.TransformPoint(record.m_localTransform.GetPos()));
}

bool VFXAttachmentInfo::Update(const AnimationStateProvider* provider, const math::Matrix44T<float>& world) {
    constexpr float EPSILON = 1.1920929e-7f;
    // Works on copies, so m_points stays in model space and animation does not accumulate from one
    // update to the next.
    math::Vector3T<float> p[3] = {m_points[0].m_position, m_points[1].m_position, m_points[2].m_position};
    if (provider != nullptr) {
        for (unsigned i = 0; i < 3; ++i) {
            const VertexBonePos& point = m_points[i];
            if (point.m_boneId == -1 && point.m_jointId == -1) continue;
            // Emptied for each point so that only its own ids are mapped. If just one id is -1, it
            // is still entered, as key 65535.
            m_boneMap.clear();
            m_jointMap.clear();
            m_jointMap[uint16_t(point.m_jointId)] = 0;
            m_boneMap[uint16_t(point.m_boneId)] = 0;
            provider->ApplyBoneTransforms(p[i], m_boneMap, m_jointMap, math::Matrix44T<float>());
        }
        // NaN differs from itself, so this catches a NaN x in the first point.
        TVK_ASSERT_MSG(p[0].x == p[0].x, "worldPos[0] == worldPos[0]");
    }
    for (math::Vector3T<float>& v : p) v = world.TransformPoint(v);
    const math::Vector3T<float> centre = (p[0] + p[1] + p[2]) * (1.0f / 3.0f);
    math::Vector3T<float> n = math::Vector3Cross(p[1] - p[0], p[2] - p[0]);
    // Must precede Normalize, since a near-zero cross product gives no usable direction.
    if (n.LengthSq() <= EPSILON) return false;
    n.Normalize();
    math::Vector3T<float> t = math::Vector3Cross(math::Vector3T<float>(1.0f, 0.0f, 0.0f), n);
    // A normal along x makes the first cross product vanish, so y serves as the reference instead.
    if (t.LengthSq() < EPSILON) t = math::Vector3Cross(math::Vector3T<float>(0.0f, 1.0f, 0.0f), n);
    t.Normalize();
    const math::Vector3T<float> b = math::Vector3Cross(n, t);
    m_worldTransform = math::Matrix44T<float>();
    // Points (0,0,0), (0,0,1), (1,0,0) give n = (0,1,0), t = (0,0,1) and b = (1,0,0).
    m_worldTransform.SetRot(math::Matrix33T<float>(b, n, t));
    m_worldTransform.SetPos(centre);
    return true;
}

}  // namespace tvk::graphics
