#include "joint.h"

#include "core/assert.h"
#include "math/matrix/matrix33.h"

namespace tvk::graphics {

Joint::Joint(const math::Matrix44T<float>& localBind, int16_t parentJointID)
    : m_localBind(localBind), m_parentJointID(parentJointID) {
    DeriveFromLocalBind();
}

void Joint::DeriveFromLocalBind() {
    m_localBindInverse = m_localBind;
    m_localBindInverse.Invert();
    m_localBindRotate = m_localBindInverse.ToEulerAnglesXYZ();
    // A bind that points straight along the world axes: its y angle comes
    // out with the wrong sign and is flipped back.
    if (m_localBindRotate.SloppyCompare(WORLD_ORTHOGONAL, 0.001f)) m_localBindRotate.y = -m_localBindRotate.y;
    m_localBindTranslate = m_localBind.m[3].GetXYZ();
    m_localBindScale = m_localBind.ExtractScale();
}

bool Joint::CalculateWorldBind() {
    if (m_worldBind != math::Matrix44T<float>::ZERO) return false;
    if (m_parentJointID == -1 || m_parentJoint == nullptr) {
        m_worldBind = m_localBind * MAYA_ANIM_INVERT_MATRIX;
    } else {
        TVK_ASSERT(m_parentJoint != this);
        if (m_parentJoint != this) m_parentJoint->CalculateWorldBind();
        m_worldBind = m_localBind * m_parentJoint->m_worldBind;
    }
    m_worldBindInverse = m_worldBind;
    return m_worldBindInverse.Invert();
}

}  // namespace tvk::graphics
