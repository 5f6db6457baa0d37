#pragma once
// One joint of a skeleton's bind pose: its bind matrix relative to its
// parent as the skeleton record gives it, what is derived from that, and,
// once the skeleton has linked the joints, its bind matrix in model space.
#include <cstdint>

#include "graphics/view/engine_constants.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {

class Joint {
public:
    Joint() = default;
    // Reads the 16 floats of the local bind matrix (row by row) and three
    // further floats, all big-endian, from a byte packet.
    template <class Packet>
        requires requires(Packet& p) { p.gFloat(); }
    Joint(Packet& packet, int16_t parentJointID) : m_parentJointID(parentJointID) {
        float values[16];
        for (float& v : values) v = packet.gFloat();
        m_localBind.Set(values);
        m_bindExtra.x = packet.gFloat();
        m_bindExtra.y = packet.gFloat();
        m_bindExtra.z = packet.gFloat();
        DeriveFromLocalBind();
    }
    Joint(const math::Matrix44T<float>& localBind, int16_t parentJointID);

    // Computes the model-space bind (its parent's first when needed). False
    // when it was already computed, or when the result cannot be inverted.
    bool CalculateWorldBind();

    const math::Matrix44T<float>& GetLocalBind() const { return m_localBind; }
    const math::Matrix44T<float>& GetLocalBindInverse() const { return m_localBindInverse; }
    const math::Vector3T<float>& GetLocalBindRotate() const { return m_localBindRotate; }
    const math::Vector3T<float>& GetLocalBindTranslate() const { return m_localBindTranslate; }
    const math::Vector3T<float>& GetLocalBindScale() const { return m_localBindScale; }
    const math::Vector3T<float>& GetBindExtra() const { return m_bindExtra; }
    const math::Matrix44T<float>& GetWorldBind() const { return m_worldBind; }
    const math::Matrix44T<float>& GetWorldBindInverse() const { return m_worldBindInverse; }
    Joint* GetParentJoint() const { return m_parentJoint; }
    void SetParentJoint(Joint* parent) { m_parentJoint = parent; }
    int16_t GetParentJointID() const { return m_parentJointID; }
    void SetParentJointID(int16_t id) { m_parentJointID = id; }

private:
    void DeriveFromLocalBind();

    math::Matrix44T<float> m_localBind = math::Matrix44T<float>::ZERO;
    math::Matrix44T<float> m_localBindInverse = math::Matrix44T<float>::ZERO;
    math::Matrix44T<float> m_worldBind = math::Matrix44T<float>::ZERO;  // zero: not yet computed
    math::Matrix44T<float> m_worldBindInverse = math::Matrix44T<float>::ZERO;
    math::Vector3T<float> m_bindExtra{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_localBindRotate{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_localBindTranslate{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_localBindScale{0.0f, 0.0f, 0.0f};
    Joint* m_parentJoint = nullptr;
    int16_t m_parentJointID = -1;
};

}  // namespace tvk::graphics
