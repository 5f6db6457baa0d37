#pragma once
// An animation base: the transforms a frame may apply (their types and the
// labels each one moves) and, for skeletal animation, the skeleton.
#include <vector>

#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark_joint.h"
#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::graphics::animation {

class QuellmarkAnimKeyFrameSet;

class Skeleton {
public:
    // Joints are read in the full form only.
    static constexpr bool LIGHTWEIGHT_JOINTS = false;
    static const shared_ptr<QuellmarkJoint> NULL_JOINT;

    // Reads the format byte (the bind-pose count) and jointCount joints, then
    // links the parents. A skeleton whose parents are out of range or form a
    // cycle is logged and left without joints.
    Skeleton(Packet& packet, int jointCount);

    const shared_ptr<QuellmarkJoint>& GetJoint(unsigned i) const { return i < m_joints.size() ? m_joints[i] : NULL_JOINT; }
    unsigned GetNumOfJoints() const { return static_cast<unsigned>(m_joints.size()); }
    const Array<shared_ptr<QuellmarkJoint>>& GetJoints() const { return m_joints; }
    int GetFormat() const { return m_format; }

    // Sets every joint's local transform for the frame from the set; with a
    // mask, only the joints whose entry equals maskValue (joints past the
    // mask's end are left alone).
    void Animate(const QuellmarkAnimKeyFrameSet& set, int frame);
    void Animate(const QuellmarkAnimKeyFrameSet& set, int frame, const Array<bool>& mask, bool maskValue);

private:
    int m_format = 0;
    Array<shared_ptr<QuellmarkJoint>> m_joints;
};

class AnimBase {
public:
    // A record that does not hold together (checked by the packet's reads)
    // leaves a base with no transforms and no skeleton.
    AnimBase(int id, Packet& packet);

    int GetId() const { return m_id; }
    int GetNumT() const { return m_count; }
    int GetType(int i) const { return m_types[size_t(i)]; }
    const std::vector<int>& GetLabels(int i) const { return m_labels[size_t(i)]; }
    const shared_ptr<Skeleton>& GetSkeleton() const { return m_skeleton; }

private:
    int m_id = 0;
    int m_count = 0;
    std::vector<int> m_types;
    std::vector<std::vector<int>> m_labels;
    shared_ptr<Skeleton> m_skeleton;
};

}  // namespace tvk::quellmark::graphics::animation
