#pragma once
// One recorded edit of a version-7 model. Operations are immutable once
// recorded (Append runs only while the owning buffer is private), so buffers
// and frames may share them freely. Operations of different kinds never
// compare equal.
#include <cstdint>

#include "math/volumes/aabb.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::dash3d {

class PoseStateHeptar;
class ResolvedModel;
class OperationRecordEntry;

class Operation {
public:
    enum Type : uint32_t {
        ANIMATE = 0,
        COMBINE = 1,
        DASH_ANIMATE = 2,
        FIX_NORMALS = 3,
        HILL_SKEW = 4,
        LIGHT = 5,
        MIRROR = 6,
        RECOLOUR = 7,
        RETEXTURE = 8,
        SET_MODEL = 9,
        SHARE_LIGHT = 10,
        TINT = 11,
        TRANSFORM = 12,
    };

    explicit Operation(Type type) : m_type(type) {}
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    Type GetType() const { return m_type; }

    // Whether a following operation of the same kind may be merged into this one.
    virtual bool CanAppend() const { return false; }
    virtual void Append(Operation&& /*other*/) {}
    // The box of the output for an input of the given box, without building geometry.
    virtual math::AABB ApplyAABB(const math::AABB& box) const { return box; }
    virtual bool IsEqual(const Operation& /*other*/) const { return false; }

    bool operator==(const Operation& o) const { return IsEqual(o); }
    bool operator!=(const Operation& o) const { return !IsEqual(o); }

private:
    const Type m_type;
};

// The two animation kinds: each yields the pose the model is drawn in.
class AnimateBaseOperation : public Operation {
public:
    using Operation::Operation;
    virtual shared_ptr<PoseStateHeptar> GetNextPose(const ResolvedModel& input,
                                                    const OperationRecordEntry* previous) const = 0;
};

}  // namespace tvk::quellmark::dash3d
