#pragma once
// What a walk merge tells the samplers: which older transforms the first of
// the two animations plays, and the second animation's share per joint.
#include "tvl/containers/array.h"

namespace tvk::graphics {

class WalkMergeDataProvider {
public:
    virtual ~WalkMergeDataProvider() = default;
    virtual const Array<bool>& GetTransformMask() const = 0;
    virtual const Array<float>& GetJointWeights() const = 0;
};

}  // namespace tvk::graphics
