/*
 * Decodes a skeleton record in one forward pass and derives lookup tables from it. The constructor
 * runs Read, which takes transform types and labels, then the joints with one bind per pose, then
 * the joints that ORIGIN transforms map to. Transform, label and joint counts are held against the
 * bytes left before arrays are sized for them. BuildParentJoints runs once the pose arrays have
 * their final size, since joints point at each other inside them.
 */
#include "graphics/marrow5/anim_base.h"

#include <cmath>

#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "logger/logger.h"
#include "math/volumes/aabb.h"

namespace tvk::graphics {

namespace {
constexpr uint64_t kJointRecordBytes = 19 * 4;

// Yields 0 once the position has passed the end; the unsigned difference would otherwise wrap to a
// huge number and let every count through.
uint64_t Left(const Packet& p) { return p.GetPos() <= p.GetSize() ? p.GetSize() - p.GetPos() : 0; }
}  // namespace

AnimBase::AnimBase(uint32_t id, Packet& packet) : m_id(id) {
    m_loaded = Read(packet);
    if (!m_loaded) {
        LOG_WARN("AnimBase: skeleton %u does not hold together (%s)", id,
                 packet.Ok() ? "an index outside its joints or transforms" : packet.ErrorText());
    }
}

// Stops at the first inconsistency and leaves the members filled so far as they are, so a reader
// must ask IsLoaded before using a count or table.
bool AnimBase::Read(Packet& packet) {
    const uint16_t t = packet.g2();
    // Every transform takes at least four bytes of the record (type, two
    // skipped fields, a label count): a count the rest cannot hold is refused
    // before anything is sized for it.
    if (uint64_t(t) * 4 > Left(packet)) return false;
    m_transformCount = t;
    m_transformTypes.set_max_size(t, 0);
    m_transformLabels.set_max_size(t, 0);
    for (uint32_t i = 0; i < t; ++i) {
        const uint8_t type = packet.g1();
        // Type 6 is stored as 2, so later code handles it as ROTATE.
        m_transformTypes[i] = AnimTransform(type == 6 ? 2 : type);
    }
    packet.Skip(t);
    packet.Skip(uint64_t(2) * t);
    // The label counts of all transforms come before the first label, hence one loop to size the
    // arrays and another to fill them. A label takes at least one byte, so a count above the bytes
    // left cannot be met.
    for (uint32_t i = 0; i < t; ++i) {
        const uint16_t count = packet.gSmart1or2();
        if (count > Left(packet)) return false;
        m_transformLabels[i].set_max_size(count, 0);
    }
    for (uint32_t i = 0; i < t; ++i) {
        Array<uint16_t>& labels = m_transformLabels[i];
        for (uint64_t l = 0; l < labels.size(); ++l) {
            labels[l] = packet.gSmart1or2();
            if (labels[l] > m_maxLabelID) m_maxLabelID = labels[l];
        }
    }
    const int16_t j = packet.g2s();
    const uint8_t p = packet.g1();
    if (!packet.Ok() || j < 0) return false;
    // A joint takes two bytes for its parent and one bind per pose: 10 joints in one pose need 10
    // * (2 + 76) = 780 bytes.
    if (uint64_t(j) * (2 + p * kJointRecordBytes) > Left(packet)) return false;
    m_jointCount = j;
    m_poses.set_max_size(p, 0);
    for (uint32_t pose = 0; pose < p; ++pose) m_poses[pose].set_max_size(uint64_t(j), 0);
    Array<int16_t> parents{};
    parents.set_max_size(uint64_t(j), 0);
    for (int joint = 0; joint < j; ++joint) {
        parents[uint64_t(joint)] = packet.g2s();
        for (uint32_t pose = 0; pose < p; ++pose) m_poses[pose][uint64_t(joint)] = Joint(packet, parents[uint64_t(joint)]);
    }
    const int16_t o = packet.g2s();
    if (!packet.Ok() || o < 0 || uint64_t(o) * 2 > Left(packet)) return false;
    m_originJointIndices.set_max_size(uint64_t(o), 0);
    for (uint64_t k = 0; k < m_originJointIndices.size(); ++k) m_originJointIndices[k] = packet.g2s();
    if (!packet.Ok()) return false;

    // A parent of -1 is a root wherever it stands; any other parent must be
    // an earlier joint, which rules out cycles and lets the tree levels be
    // computed in index order.
    for (int joint = 0; joint < j; ++joint) {
        const int16_t parent = parents[uint64_t(joint)];
        // Joint 0 has no earlier joint and can only be a root, which is why later loops may start
        // at joint 1.
        if (parent != -1 && (parent < 0 || parent >= joint)) return false;
    }
    if (p > 0) {
        // Each joint maps to itself, so the lookups below change no index; they refuse an origin
        // joint outside 0 to j - 1. Without poses the map stays empty and GetJointForMoveKey
        // answers 0 for every key.
        for (int16_t i = 0; i < j; ++i) m_jointMoveMap[i] = i;
        for (uint64_t k = 0; k < m_originJointIndices.size(); ++k) {
            auto it = m_jointMoveMap.find(m_originJointIndices[k]);
            if (it == m_jointMoveMap.end()) return false;
            m_originJointIndices[k] = it->second;
        }
        for (uint32_t pose = 0; pose < p; ++pose) {
            for (int joint = 1; joint < j; ++joint) {
                Joint& bound = m_poses[pose][uint64_t(joint)];
                if (bound.GetParentJointID() == -1) continue;
                bound.SetParentJointID(m_jointMoveMap.at(bound.GetParentJointID()));
            }
        }
    }

    m_originTransformPerJoint.set_max_size(uint64_t(j), 0);
    m_latestOrigin.set_max_size(t, 0);
    if (j > 0 && t > 0) {
        // k counts the ORIGIN transforms met so far. Kinds ORIGIN, TRANSLATE, ORIGIN, ROTATE give
        // latest origins 0, 0, 1, 1, and a transform ahead of the first ORIGIN gets -1.
        int k = 0;
        for (uint32_t g = 0; g < t; ++g) {
            if (m_transformTypes[g] == AnimTransform::ORIGIN) {
                if (uint64_t(k) >= m_originJointIndices.size()) return false;
                const int16_t joint = m_originJointIndices[uint64_t(k)];
                // Needed for a record without poses, whose origin joints have not been through the
                // map lookup.
                if (joint < 0 || joint >= j) return false;
                m_originTransformPerJoint[uint64_t(joint)] = uint16_t(g);
                ++k;
            }
            m_latestOrigin[g] = int16_t(k - 1);
        }
    }

    m_jointTreeLevels.set_max_size(p, 0);
    for (uint32_t pose = 0; pose < p; ++pose) {
        Array<int16_t>& levels = m_jointTreeLevels[pose];
        levels.set_max_size(uint64_t(j), 0);
        for (int joint = 1; joint < j; ++joint) {
            const int16_t parent = parents[uint64_t(joint)];
            // Parents come earlier, so their level is already known: if joint 2 is a root, its
            // child 3 is at level 1 and that joint's child 4 at level 2.
            levels[uint64_t(joint)] = parent == -1 ? 0 : int16_t(levels[uint64_t(parent)] + 1);
        }
    }
    BuildParentJoints();

    m_labelSetToJoint.set_max_size(uint64_t(m_maxLabelID) + 1, 0);
    for (int joint = 0; joint < j; ++joint) {
        // The labels a joint drives are those of the transform right after
        // its origin; an origin that is the last transform drives none.
        const uint32_t next = uint32_t(m_originTransformPerJoint[uint64_t(joint)]) + 1;
        if (next >= t) continue;
        const Array<uint16_t>& labels = m_transformLabels[next];
        // A label listed for several joints ends up with the highest joint index, as later joints
        // overwrite earlier ones.
        for (uint64_t l = 0; l < labels.size(); ++l) m_labelSetToJoint[labels[l]] = uint16_t(joint);
    }
    return true;
}

const Joint* AnimBase::GetJointByOriginMappedID(uint32_t originOrdinal, uint8_t bindID) const {
    if (originOrdinal >= m_originJointIndices.size() || bindID >= m_poses.size()) return nullptr;
    const int16_t jointIndex = m_originJointIndices[originOrdinal];
    if (jointIndex < 0 || uint64_t(jointIndex) >= m_poses[bindID].size()) return nullptr;
    return &m_poses[bindID][uint64_t(jointIndex)];
}

void AnimBase::DebugDrawBindPose(const math::Matrix44T<float>& transform, uint8_t bindID) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr || bindID >= m_poses.size()) return;
    const Array<Joint>& joints = m_poses[bindID];
    const Array<int16_t>& levels = m_jointTreeLevels[bindID];
    for (uint64_t j = 0; j < joints.size(); ++j) {
        const Joint& joint = joints[j];
        TVK_ASSERT(&joint != joint.GetParentJoint());
        const math::Vector3T<float> at = (joint.GetWorldBind() * transform).GetPos();
        const uint32_t colour = joint.GetParentJoint() == nullptr ? 0xFF0000FFu : 0xFF000000u;
        collector->AddSphere(math::Sphere(at, 4.0f), DebugDataBasic(colour, 1));
        if (joint.GetParentJoint() == nullptr || joint.GetParentJoint() == &joint) continue;
        const uint32_t f = uint32_t(255.0f * std::pow(0.95f, float(levels[j])));
        const math::Vector3T<float> from = (joint.GetParentJoint()->GetWorldBind() * transform).GetPos();
        collector->AddLine(from, at, DebugDataBasic(((255u - f) << 24) | 0x00FF0000u | (f << 8), 1));
    }
}

// Links are set in a first pass over all poses and the matrices computed in a second, in index
// order, so a parent is finished before its children. The links are plain addresses inside the
// pose arrays; resizing one afterwards would leave them dangling.
void AnimBase::BuildParentJoints() {
    for (uint64_t pose = 0; pose < m_poses.size(); ++pose) {
        Array<Joint>& joints = m_poses[pose];
        for (uint64_t joint = 0; joint < joints.size(); ++joint) {
            const int16_t parent = joints[joint].GetParentJointID();
            if (parent >= 0 && uint64_t(parent) < joints.size()) joints[joint].SetParentJoint(&joints[uint64_t(parent)]);
        }
    }
    for (uint64_t pose = 0; pose < m_poses.size(); ++pose) {
        Array<Joint>& joints = m_poses[pose];
        for (uint64_t joint = 0; joint < joints.size(); ++joint) joints[joint].CalculateWorldBind();
    }
}

}  // namespace tvk::graphics
