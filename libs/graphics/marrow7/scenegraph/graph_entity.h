#pragma once
// The base of everything that can hang on a scene-graph node. Derived
// families add their own operations (their gather, for one) after these.
#include "math/vector/vector3.h"

namespace tvk::graphics {

class GraphEntity {
public:
    GraphEntity() = default;
    virtual ~GraphEntity() = default;
    GraphEntity(const GraphEntity&) = delete;
    GraphEntity& operator=(const GraphEntity&) = delete;

    virtual bool OccludesView() const { return false; }
    virtual bool IsVisibleEntity() const { return true; }
    virtual bool LineIntersectionSupport() const { return false; }
    virtual bool TestIntersection(const math::Vector3T<float>& /*start*/, const math::Vector3T<float>& /*end*/,
                                  int /*flags*/) const {
        return false;
    }
    virtual void MarkAsNoLongerAtTargetLOD() {}
    virtual void CreateRenderingResources() {}
    virtual void DestroyRenderingResources() {}
    virtual float GetLoadImportance() const { return 0.0f; }
    virtual float GetLoadProgress() const { return 1.0f; }
};

}  // namespace tvk::graphics
