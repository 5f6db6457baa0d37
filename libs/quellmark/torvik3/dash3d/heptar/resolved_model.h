#pragma once
// What an operation buffer resolves to: the engine model (shared, never
// changed once it is an operation's output), the private copy made for
// upload, the pose to draw it in and its transform into placement space.
#include <cstdint>

#include "graphics/marrow7/model/model.h"
#include "math/matrix/matrix44.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::dash3d {

class PoseStateHeptar;

class ResolvedModel {
public:
    using ModelPtr = shared_ptr<::tvk::graphics::Model>;

    ResolvedModel() = default;
    ResolvedModel(const ModelPtr& model, const shared_ptr<PoseStateHeptar>& pose,
                  const math::Matrix44T<float>& localTransform)
        : m_model(model), m_animationState(pose), m_localTransform(localTransform) {}
    ResolvedModel(const ModelPtr& model, const ModelPtr& uploadable, const shared_ptr<PoseStateHeptar>& pose,
                  const math::Matrix44T<float>& localTransform)
        : m_model(model), m_uploadableModel(uploadable), m_animationState(pose), m_localTransform(localTransform) {}

    const ModelPtr& GetModel() const { return m_model; }
    const shared_ptr<PoseStateHeptar>& GetAnimationState() const { return m_animationState; }
    const math::Matrix44T<float>& GetLocalTransform() const { return m_localTransform; }
    void SetLocalTransform(const math::Matrix44T<float>& transform) { m_localTransform = transform; }
    const ModelPtr& TryGetUploadableModel() const { return m_uploadableModel; }
    // Made (an editable copy of the model) on the logic thread before the
    // resolved model is submitted, so the render thread only reads it.
    const ModelPtr& GetUploadableModel() const;
    // The local transform, then a turn about y by rotation (2048 to the turn)
    // and the translation (x, y, z).
    math::Matrix44T<float> GetWorldTransform(int rotation, int x, int y, int z) const;

    bool operator==(const ResolvedModel& o) const;
    bool operator!=(const ResolvedModel& o) const { return !(*this == o); }

private:
    ModelPtr m_model;
    mutable ModelPtr m_uploadableModel;
    shared_ptr<PoseStateHeptar> m_animationState;
    math::Matrix44T<float> m_localTransform;
};

}  // namespace tvk::quellmark::dash3d
