/*
 * Keeps one drawable model in step with the submissions it is given. UpdateModel applies geometry
 * and highlight, then placement, then pose, and GatherDrawableElements later queues the result for
 * a view. The submission's uploadable model is remembered as the source, while drawing uses a
 * sharing copy that is remade only when the source changes. Highlight and placement are set on
 * that copy at every update, the pose only when it differs.
 */
#include "quellmark/quellrendercore/heptar/dynamic_geometry.h"

#include "core/assert.h"
#include "graphics/marrow7/materials/render_pass_type.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "math/colour/marrow_colour.h"
#include "math/matrix/matrix33.h"
#include "quellmark/quellrendercore/heptar/model_submission_reader.h"
#include "quellmark/quellrendercore/heptar/scene_camera_level.h"

namespace tvk::quellmark::heptar {

void FinishModel(::tvk::graphics::Model& model, ::tvk::graphics::MW7Core& core) {
    // A queued upload is not queued again: the model is already on its way.
    if (model.GetConstructedState() >= ::tvk::graphics::ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD) return;
    // The materials are set up before they are baked, and the upload comes last because it sends
    // off what the earlier steps prepared.
    model.UpdateAABB();
    model.SetUseUncompressedTextures(true);
    model.SetupInitialMaterials(core.GetMaterialManager());
    model.BakeMaterialInfoAndTextureMetaAndHSLColors(core.GetMaterialManager(), core.GetTextureManager(), true);
    model.ConstructFinishAndUpload();
}

void SetModelHighlightable(::tvk::graphics::Model& model, bool on) {
    for (const ::tvk::graphics::GeometryBatchInstancePtr& batch : model.GetBatchList()) {
        if (batch != nullptr) batch->GetMaterial().SetOption(::tvk::graphics::ModelMaterial::HIGHLIGHTING, on);
    }
}

DynamicGeometry::DynamicGeometry(::tvk::graphics::GraphNode* node) : Entity(node, ENTITY_TYPE_UNKNOWN) {}

DynamicGeometry::~DynamicGeometry() { Clear(); }

void DynamicGeometry::Clear() {
    // The node may be null, and Clear can run twice, once through Destruct and again from the
    // destructor.
    if (::tvk::graphics::GraphNode* node = GetNode()) node->Destruct();
    m_model.reset();
    m_sourceModel.reset();
    m_poseState.reset();
    m_highlightOnly = false;
}

void DynamicGeometry::UpdateModel(const RenderState::ModelSubmissionHeptar& submission, ::tvk::graphics::MW7Core& core) {
    UpdateModel(ModelSubmissionReader::Get().Read(submission), core);
}

void DynamicGeometry::UpdateModel(const ModelSubmissionFields& submission, ::tvk::graphics::MW7Core& core) {
    if (submission.m_model == nullptr || submission.m_model->GetBatchCount() == 0) {
        m_model.reset();
        // Forgetting the source as well makes the next submission build a fresh copy, even if it
        // brings the same model back.
        m_sourceModel.reset();
        return;
    }
    // Geometry goes first: it makes the copy the other two steps write to, and it forgets the old
    // pose so that the last step applies the pose to a new copy.
    UpdateModelGeometry(submission, core, submission.m_level);
    UpdateModelTransform(submission);
    UpdateModelAnimationState(submission, core);
}

void DynamicGeometry::UpdateModelGeometry(const ModelSubmissionFields& submission, ::tvk::graphics::MW7Core& core,
                                          int32_t level) {
    const shared_ptr<::tvk::graphics::Model>& uploadable = submission.m_uploadable;
    TVK_ASSERT_MSG(uploadable != nullptr,
                   "uploadable != nullptr: A resolved model made it to the render thread without an uploadable "
                   "copy for the render thread to use.");
    if (uploadable == nullptr) return;
    // Compares pointers, so an unchanged model costs no new copy. The source is finished before
    // the copy is made, since the copy shares its data.
    if (uploadable != m_sourceModel) {
        FinishModel(*uploadable, core);
        m_sourceModel = uploadable;
        m_model = ::tvk::graphics::ModelPool::MakeShared(*uploadable, ::tvk::graphics::ModelCopyType::SHARE);
        m_model->UpdateFade(0);
        m_level = level;
        m_poseState.reset();
        if (::tvk::graphics::GraphNode* node = GetNode()) node->SetAABB(m_model->GetAABB());
    }
    if (m_model == nullptr) return;
    const uint16_t flags = submission.m_highlightFlags;
    if (flags != 0) {
        m_highlightOnly = (flags & HIGHLIGHT_ONLY) != 0;
        // The colour is unpacked as red, green and blue from the high byte down: 0xFF8000 becomes
        // 1.0, 0.502 and 0.0.
        const uint32_t rgb = ::tvk::math::MarrowColour::HSLToRGB(submission.m_highlightColour);
        const ::tvk::math::Vector4T<float> colour(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                                           float(rgb & 0xFF) / 255.0f, 1.0f);
        const float outline = (flags & HIGHLIGHT_OUTLINE) != 0 ? float(submission.m_outlineWidth) : 0.0f;
        const float tint = (flags & HIGHLIGHT_FILL) != 0 ? float(submission.m_tintAlpha) : 0.0f;
        // A missing outline or fill flag leaves its value at zero. An outline width of 2 is passed
        // as 6.0, and a tint alpha of 51 as 0.2.
        m_model->SetHighlight(outline * 3.0f, colour, tint / 255.0f);
        m_model->SetHighlightsIgnoreDepth((flags & HIGHLIGHT_ALWAYS_ON_TOP) != 0);
        SetModelHighlightable(*m_model, true);
    } else {
        // The copy outlives a single submission, so a highlight that has ended must be taken off
        // explicitly.
        m_model->SetHighlight(0.0f, ::tvk::math::Vector4T<float>(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
        m_model->SetHighlightsIgnoreDepth(false);
        m_highlightOnly = false;
        SetModelHighlightable(*m_model, false);
    }
}

void DynamicGeometry::UpdateModelTransform(const ModelSubmissionFields& submission) {
    const float yaw = float(submission.m_yaw) * YAW_TO_RADIANS;
    const ::tvk::math::Matrix44T<float> placement(
        ::tvk::math::Matrix33RotationY(yaw),
        ::tvk::math::Vector3T<float>(float(submission.m_x), float(submission.m_y), float(submission.m_z)));
    // The left factor applies first: the submission's local transform, then yaw and translation,
    // and below that the parent node's transform.
    const ::tvk::math::Matrix44T<float> world = submission.m_localTransform * placement;
    if (::tvk::graphics::GraphNode* node = GetNode()) {
        // The node receives only the position and yaw. The model gets the full matrix, including
        // anything else the local transform holds.
        node->SetTranslation(world.GetPos());
        node->SetYRotation(yaw);
        if (m_model != nullptr) {
            ::tvk::graphics::GraphNode* parent = node->GetParent();
            m_model->SetWorldTransform(parent != nullptr ? world * parent->GetWorldTransformationMatrix() : world);
            m_model->UpdatePointLightBounds();
        }
    } else if (m_model != nullptr) {
        m_model->SetWorldTransform(world);
    }
}

void DynamicGeometry::UpdateModelAnimationState(const ModelSubmissionFields& submission, ::tvk::graphics::MW7Core& core) {
    const shared_ptr<dash3d::PoseStateHeptar>& pose = submission.m_poseState;
    if (m_poseState == nullptr && pose == nullptr) return;
    const ModelSubmissionReader& reader = ModelSubmissionReader::Get();
    // Poses are compared by content, so an equal pose in a new object causes no update. If just
    // one side is null, the code goes on to set or clear the pose.
    if (m_poseState != nullptr && pose != nullptr && reader.PoseStatesEqual(*m_poseState, *pose)) return;
    m_poseState = pose;
    if (m_model == nullptr) return;
    if (pose != nullptr) {
        m_model->SetAnimationStateProvider(reader.MakePoseStateProvider(pose));
    } else {
        m_model->ClearAnimationState();
    }
    m_model->Update(&core, CurrentRenderFrame(), 0);
}

void DynamicGeometry::GatherDrawableElements(::tvk::graphics::DrawableQueue& queue, ::tvk::graphics::MW7Core& core,
                                             const ::tvk::math::Matrix44T<float>& /*world*/,
                                             const ::tvk::graphics::SceneViewData& view,
                                             const ::tvk::graphics::EffectManager& effects) {
    // A highlight-only model is queued just for views that have an object highlight pass.
    if (m_highlightOnly) {
        const ::tvk::graphics::RenderPass* pass = view.GetRenderPass(::tvk::graphics::RenderPassType::OBJECT_HIGHLIGHT);
        if (pass == nullptr) return;
        TVK_ASSERT_MSG(pass->GetRenderPassType() == ::tvk::graphics::RenderPassType::OBJECT_HIGHLIGHT,
                       "pass->GetRenderPassType() == tvk::graphics::RenderPassType::OBJECT_HIGHLIGHT");
    }
    // The model keeps its own world transform.
    if (m_model == nullptr) return;
    // A view with a shadow pass takes the model whatever the camera level, so it can still cast a
    // shadow. Otherwise a model on level 2 is left out while the camera level is 1.
    if (view.HasShadowPass() || CurrentCameraLevel() >= m_level) m_model->GatherDrawableElements(queue, core, view, effects);
}

}  // namespace tvk::quellmark::heptar
