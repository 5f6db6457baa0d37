#pragma once
// One submitted classic model in the version-7 scene: the engine model made
// from the submission's uploadable copy, placed by the submission's
// translation and yaw, posed by its pose state and highlighted as its
// entity highlight says. Without a node (the interface model views) the
// model's world transform is the submission's own.
#include <cstdint>

#include "math/matrix/matrix44.h"
#include "quellmark/quellrendercore/heptar/entity.h"
#include "quellmark/quellrendercore/render_state.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {
class Model;
}

namespace tvk::quellmark::dash3d {
class PoseStateHeptar;
}

namespace tvk::quellmark::heptar {

struct ModelSubmissionFields;

// Finishes a model for drawing on the engine core (nothing once its upload
// is queued or done).
void FinishModel(::tvk::graphics::Model& model, ::tvk::graphics::MW7Core& core);
void SetModelHighlightable(::tvk::graphics::Model& model, bool on);

class DynamicGeometry : public Entity {
public:
    // Highlight flags of the entity highlight the geometry reads.
    static constexpr uint16_t HIGHLIGHT_OUTLINE = 1 << 0;
    static constexpr uint16_t HIGHLIGHT_FILL = 1 << 2;
    static constexpr uint16_t HIGHLIGHT_ALWAYS_ON_TOP = 1 << 4;
    static constexpr uint16_t HIGHLIGHT_ONLY = 1 << 10;
    // 2 pi over the classic turn of 2048.
    static constexpr float YAW_TO_RADIANS = 0.0030679647f;

    explicit DynamicGeometry(::tvk::graphics::GraphNode* node);
    ~DynamicGeometry() override;

    void UpdateModel(const RenderState::ModelSubmissionHeptar& submission, ::tvk::graphics::MW7Core& core);
    void UpdateModel(const ModelSubmissionFields& submission, ::tvk::graphics::MW7Core& core);
    void GatherDrawableElements(::tvk::graphics::DrawableQueue& queue, ::tvk::graphics::MW7Core& core,
                                const ::tvk::math::Matrix44T<float>& world, const ::tvk::graphics::SceneViewData& view,
                                const ::tvk::graphics::EffectManager& effects) override;
    void Destruct() override { Clear(); }
    // Drops the models and the pose and detaches the node's children.
    void Clear();

    const shared_ptr<::tvk::graphics::Model>& GetModel() const { return m_model; }
    const shared_ptr<::tvk::graphics::Model>& GetSourceModel() const { return m_sourceModel; }
    bool IsHighlightOnly() const { return m_highlightOnly; }
    int32_t GetModelLevel() const { return m_level; }

private:
    void UpdateModelGeometry(const ModelSubmissionFields& submission, ::tvk::graphics::MW7Core& core, int32_t level);
    void UpdateModelTransform(const ModelSubmissionFields& submission);
    void UpdateModelAnimationState(const ModelSubmissionFields& submission, ::tvk::graphics::MW7Core& core);

    bool m_highlightOnly = false;
    shared_ptr<::tvk::graphics::Model> m_model;
    shared_ptr<::tvk::graphics::Model> m_sourceModel;
    shared_ptr<dash3d::PoseStateHeptar> m_poseState;
    int32_t m_level = 0;
};

}  // namespace tvk::quellmark::heptar
