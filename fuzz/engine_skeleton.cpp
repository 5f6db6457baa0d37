// The newer engine's skeleton reader on a record as the bases archive hands
// it over. A record that does not hold together gives a skeleton that is not
// loaded; a loaded one keeps every index inside its arrays, and every joint
// it maps to an origin lies in its pose.
#include "fuzz_registry.h"
#include <cstdint>

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "graphics/marrow5/anim_base.h"

using namespace tvk::graphics;

TVK_FUZZ_TARGET(engine_skeleton) {
    tvk::Packet packet(data, size);
    const AnimBase base(1, packet);
    if (!base.IsLoaded()) return 0;
    FUZZ_CHECK(base.GetLabelSetToJointMap().size() == uint64_t(base.GetMaxLabelID()) + 1);
    for (uint32_t t = 0; t < base.GetTransformCount(); ++t) {
        const tvk::Array<uint16_t>& labels = base.GetTransformLabels(t);
        for (uint64_t l = 0; l < labels.size(); ++l) FUZZ_CHECK(labels[l] <= base.GetMaxLabelID());
        // Without joints no origin is mapped and every entry stays 0.
        FUZZ_CHECK(base.GetNumJoints() == 0 ||
                   base.GetLatestOriginForTransform(t) < int(base.GetOriginJointIndices().size()));
    }
    for (uint8_t pose = 0; pose < base.GetBindPoseCount(); ++pose) {
        const tvk::Array<Joint>& joints = base.GetBindPose(pose);
        FUZZ_CHECK(joints.size() == uint64_t(base.GetNumJoints()));
        for (uint64_t j = 0; j < joints.size(); ++j) {
            const Joint* parent = joints[j].GetParentJoint();
            FUZZ_CHECK(parent == nullptr || (parent >= &joints[0] && parent < &joints[j]));
        }
        for (uint32_t k = 0; k < base.GetOriginJointIndices().size(); ++k) {
            FUZZ_CHECK(base.GetJointByOriginMappedID(k, pose) != nullptr);
        }
    }
    return 0;
}
