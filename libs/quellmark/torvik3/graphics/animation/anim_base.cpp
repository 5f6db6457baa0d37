/*
 * Decodes an animation base from a packet: columns of transform types, label counts and labels,
 * then an optional skeleton whose joints are linked to their parents. Both constructors read into
 * locals and swap them into the members only once the checks have passed, so a bad record leaves
 * no half-filled lists. A bad skeleton does not cost the base its transforms.
 */
#include "anim_base.h"

#include "logger/logger.h"

namespace tvk::quellmark::graphics::animation {

const shared_ptr<QuellmarkJoint> Skeleton::NULL_JOINT;

Skeleton::Skeleton(Packet& packet, int jointCount) {
    m_format = packet.g1();
    if (m_format == 0) {  // the format is the bind-pose count; a joint needs one
        LOG_DEBUG("Skeleton: no bind poses; skeleton dropped");
        return;
    }
    Array<shared_ptr<QuellmarkJoint>> joints(unsigned(jointCount > 0 ? jointCount : 0));
    for (unsigned i = 0; i < joints.size(); ++i) {
        joints[i] = make_shared<QuellmarkJoint>(m_format, packet, LIGHTWEIGHT_JOINTS);
        // Returning here leaves m_joints empty, which AnimBase takes as a dropped skeleton.
        if (!packet.Ok()) return;
    }
    if (!LinkJointParents(joints)) {
        LOG_DEBUG("Skeleton: parent indices out of range or in a cycle; skeleton dropped");
        return;
    }
    m_joints.swap(joints);
}

AnimBase::AnimBase(int id, Packet& packet) : m_id(id) {
    const int n = packet.g1();
    std::vector<int> types(static_cast<size_t>(n), 0);
    std::vector<std::vector<int>> labels(static_cast<size_t>(n));
    for (int& t : types) t = packet.g1();
    std::vector<int> counts(static_cast<size_t>(n), 0);
    for (int& c : counts) c = packet.g1();
    for (size_t i = 0; i < size_t(n); ++i) {
        labels[i].resize(size_t(counts[i]));
        for (int& l : labels[i]) l = packet.g1();
    }
    if (!packet.Ok()) {
        LOG_DEBUG("AnimBase %d: record ends early", id);
        return;
    }
    m_count = n;
    m_types.swap(types);
    m_labels.swap(labels);
    // A record that ends here, or gives a joint count of 0, keeps its transforms and has a null
    // skeleton.
    if (packet.GetPos() + 2 <= packet.GetSize()) {
        const int jointCount = packet.g2();
        if (jointCount != 0) {
            shared_ptr<Skeleton> s = make_shared<Skeleton>(packet, jointCount);
            if (packet.Ok() && s->GetNumOfJoints() > 0) {
                m_skeleton = s;
            } else {
                LOG_DEBUG("AnimBase %d: skeleton dropped", id);
            }
        }
    }
}

}  // namespace tvk::quellmark::graphics::animation
