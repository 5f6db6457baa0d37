#pragma once
// The skeleton older animation data is expressed against: an ordered list of
// transforms (a kind and the vertex labels each moves) that older frames
// animate by index, and a joint hierarchy with one or more bind poses that
// key-frame data drives; each ORIGIN transform is mapped to a joint. Read
// once from a skeleton record and never changed; shared by frames, key-frame
// sets, animations and samplers. A record that does not hold together gives
// a skeleton that is not loaded.
#include <cstdint>
#include <map>

#include "bytepacking/packet.h"
#include "graphics/marrow5/anim_transform.h"
#include "graphics/marrow7/animation/joint.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {

class AnimBase {
public:
    using Pool = MakeSharedPool<AnimBase, 256>;

    AnimBase() = default;
    // Reads one skeleton record from the packet's position.
    AnimBase(uint32_t id, Packet& packet);
    AnimBase(const AnimBase&) = delete;
    AnimBase& operator=(const AnimBase&) = delete;

    bool IsLoaded() const { return m_loaded; }
    uint32_t GetID() const { return m_id; }
    uint16_t GetTransformCount() const { return m_transformCount; }
    AnimTransform GetTransformType(uint32_t index) const { return m_transformTypes[index]; }
    const Array<uint16_t>& GetTransformLabels(uint32_t index) const { return m_transformLabels[index]; }
    uint16_t GetMaxLabelID() const { return m_maxLabelID; }
    int16_t GetNumJoints() const { return m_jointCount; }
    uint8_t GetBindPoseCount() const { return uint8_t(m_poses.size()); }
    const Array<Joint>& GetBindPose(uint8_t bindID) const { return m_poses[bindID]; }
    const Array<int16_t>& GetJointTreeLevels(uint8_t bindID) const { return m_jointTreeLevels[bindID]; }
    const Array<int16_t>& GetOriginJointIndices() const { return m_originJointIndices; }
    // Ordinal of the last ORIGIN transform at or before each transform, or -1.
    int16_t GetLatestOriginForTransform(uint32_t transform) const { return m_latestOrigin[transform]; }
    uint16_t GetOriginTransformIDByJointID(uint32_t joint) const { return m_originTransformPerJoint[joint]; }
    const Array<uint16_t>& GetLabelSetToJointMap() const { return m_labelSetToJoint; }
    const std::map<int16_t, int16_t>& GetJointMoveMap() const { return m_jointMoveMap; }
    // The joint a joint-map key moves; joint 0 for a key the map lacks.
    int16_t GetJointForMoveKey(int16_t key) const {
        const auto found = m_jointMoveMap.find(key);
        return found != m_jointMoveMap.end() ? found->second : int16_t(0);
    }
    // The joint of the pose that the ORIGIN transform of that ordinal is
    // mapped to; null when there is none.
    const Joint* GetJointByOriginMappedID(uint32_t originOrdinal, uint8_t bindID) const;

    // Links every joint to its parent in the same pose and computes the
    // model-space bind matrices.
    void BuildParentJoints();
    // Draws one bind pose through the default debug collector when there is
    // one: a box at each joint (blue for roots, black otherwise) and a line
    // from each parent, fading with the depth of the joint.
    void DebugDrawBindPose(const math::Matrix44T<float>& transform, uint8_t bindID) const;

private:
    bool Read(Packet& packet);

    bool m_loaded = false;
    uint32_t m_id = 0;
    uint16_t m_transformCount = 0;
    Array<AnimTransform> m_transformTypes;
    Array<Array<uint16_t>> m_transformLabels;
    Array<Array<Joint>> m_poses;
    Array<Array<int16_t>> m_jointTreeLevels;
    Array<int16_t> m_originJointIndices;
    Array<int16_t> m_latestOrigin;
    Array<uint16_t> m_originTransformPerJoint;
    uint16_t m_maxLabelID = 0;
    std::map<int16_t, int16_t> m_jointMoveMap;
    Array<uint16_t> m_labelSetToJoint;
    int16_t m_jointCount = 0;
};

}  // namespace tvk::graphics
