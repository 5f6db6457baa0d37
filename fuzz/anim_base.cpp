// The animation base decoder on a base file as the base archive hands it
// over: transform types, their labels and an optional skeleton. A record that
// does not hold together leaves no transforms; a kept skeleton has parents
// that end at a root.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/graphics/animation/anim_base.h"

using namespace tvk::quellmark::graphics::animation;

TVK_FUZZ_TARGET(anim_base) {
    tvk::quellmark::GamePacket packet(data, size);
    AnimBase base(1, packet);
    FUZZ_CHECK(base.GetNumT() >= 0 && base.GetNumT() <= 255);
    for (int i = 0; i < base.GetNumT(); ++i) FUZZ_CHECK(base.GetLabels(i).size() <= 255);
    if (const auto& skeleton = base.GetSkeleton()) {
        for (unsigned j = 0; j < skeleton->GetNumOfJoints(); ++j) {
            QuellmarkJoint& joint = *skeleton->GetJoint(j);
            joint.SetLocal(joint.GetLocalBind(0));
            (void)joint.GetSkinningMatrix(0);  // walks to the root; a cycle would never end
        }
    }
    return 0;
}
