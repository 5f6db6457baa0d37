/*
 * Draws interface models into rectangles of the viewport, over a view of the scene that is adapted
 * for each of them. UpdateModels first matches the stored overlays to the frame's entries; Render
 * then goes through those that have geometry, building a viewport and a projection for each from
 * the same rectangle. One renderer and its queue serve them all in turn, so each overlay has to be
 * gathered, drawn and cleared before the next begins. Render also changes the sky box effect and
 * the atlas samplers, which are shared with the scene, and puts both back before it returns.
 */
#include "quellmark/quellrendercore/heptar/overlay_manager.h"

#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture_2d.h"
#include "math/matrix/projection.h"
#include "quellmark/quellrendercore/heptar/dynamic_geometry.h"
#include "quellmark/quellrendercore/heptar/model_submission_reader.h"

namespace tvk::quellmark::heptar {

namespace {
::tvk::graphics::DrawableQueue::ConfigList OverlayPasses() {
    ::tvk::graphics::DrawableQueue::ConfigList configs;
    // The queue is set up for this pass alone; Render has to ask for the same one.
    configs.push_back({::tvk::graphics::RenderPassType::FORWARD_LIGHTING, 16, ::tvk::graphics::DrawableSortKeyType(2)});
    return configs;
}
constexpr size_t OVERLAY_DRAWABLES_TO_RESERVE = 16;
// The classic perspective: x and y times 512 before the divide by depth.
constexpr float CLASSIC_FOCAL_LENGTH = 512.0f;
}  // namespace

SamplerOverride::SamplerOverride(::tvk::graphics::MW7Core& core, const render::SamplerState* state)
    : m_core(core), m_samplerState(state) {
    m_core.GetTextureManager().GetTextureAtlasManager().IterateAtlases(
        [this](shared_ptr<::tvk::graphics::TextureAtlas>& atlas) {
            // An atlas without a texture has no state to save, so it is left unchanged and gets no
            // entry in m_previous.
            if (atlas == nullptr || atlas->GetTexture() == nullptr) return true;
            m_previous.emplace(atlas.get(), atlas->GetTexture()->GetSamplerState());
            atlas->SetSamplerState(m_samplerState);
            return true;
        });
}

SamplerOverride::~SamplerOverride() {
    m_core.GetTextureManager().GetTextureAtlasManager().IterateAtlases(
        [this](shared_ptr<::tvk::graphics::TextureAtlas>& atlas) {
            // The saved address serves only as a key and is not followed, so an atlas released in
            // between does no harm. A null atlas finds nothing, as none was recorded.
            auto found = m_previous.find(atlas.get());
            if (found != m_previous.end()) atlas->SetSamplerState(&found->second);
            return true;
        });
}

OverlayManager::OverlayManager(::tvk::graphics::MW7Core& core)
    : m_mw7Core(core), m_renderer(&core, OverlayPasses(), OVERLAY_DRAWABLES_TO_RESERVE, 0) {}

OverlayManager::~OverlayManager() = default;

void OverlayManager::UpdateModels(const RenderState::OverlayHeptar* first, const RenderState::OverlayHeptar* last) {
    // Resizing keeps the overlays at the front, so their geometry is updated in place; a shorter
    // list drops those at the end, and an empty one drops them all.
    m_overlays.resize(size_t(last - first));
    for (size_t i = 0; i < m_overlays.size(); ++i) UpdateModel(m_overlays[i], first[i]);
}

void OverlayManager::UpdateModel(ModelOverlay& overlay, const RenderState::OverlayHeptar& entry) {
    if (entry.m_submission != nullptr) {
        const ModelSubmissionFields fields = ModelSubmissionReader::Get().Read(*entry.m_submission);
        if (fields.m_model != nullptr) {
            if (overlay.m_geometry == nullptr) overlay.m_geometry = make_shared<DynamicGeometry>(nullptr);
            overlay.m_geometry->UpdateModel(fields, m_mw7Core);
            overlay.m_viewport = entry.m_viewport;
            return;
        }
    }
    // Reached both without a submission and with one whose model is empty. Render skips an overlay
    // without geometry, so its old viewport does not matter.
    overlay.m_geometry.reset();
}

::tvk::math::Matrix44T<float> OverlayManager::CreateProjectionMatrix(const render::Viewport& viewport,
                                                                     const RenderState::OverlayViewportState& state) {
    const float height = float(viewport.m_Height);
    // At scale 1 a point with x 100 at depth 512 lands 100 pixels right of the origin point; at
    // depth 1024, 50 pixels.
    const float focal = CLASSIC_FOCAL_LENGTH * state.m_scale;
    // w = z: the divide by depth of the classic projection.
    const ::tvk::math::Matrix44T<float> perspective(focal, 0.0f, 0.0f, 0.0f, 0.0f, focal, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                                                    1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    ::tvk::math::Matrix44T<float> toOrigin;
    // The origin is given from the top and the projection has y up, hence the flip. The shift is
    // multiplied by w, which is the depth, so after the divide it is a fixed number of pixels.
    toOrigin.SetPos(::tvk::math::Vector3T<float>(float(state.m_origin.x), height - float(state.m_origin.y), 0.0f));
    const float left = float(state.m_rect.x);
    // With a viewport 500 high, a rectangle at y 50 and 200 high has its bottom at 250 and its top
    // at 450. Depth after the divide is 1 for every point, which the window's range of 0 to 2
    // turns into 0.5.
    const float bottom = height - float(state.m_rect.y + state.m_rect.height);
    ::tvk::math::Matrix44T<float> window;
    ::tvk::math::Matrix44OrthographicLH(window, left, left + float(state.m_rect.width), bottom,
                                        bottom + float(state.m_rect.height), 0.0f, 2.0f,
                                        ::tvk::math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    return perspective * toOrigin * window;
}

render::Viewport OverlayManager::OverlayViewport(const render::Viewport& viewport,
                                                 const RenderState::OverlayViewportState& state) {
    render::Viewport out;
    out.m_X = viewport.m_X + int32_t(state.m_rect.x);
    // The same flip as in CreateProjectionMatrix, plus the viewport's own offset; the two must
    // agree or the model shifts within its window.
    out.m_Y = viewport.m_Y + viewport.m_Height - int32_t(state.m_rect.y + state.m_rect.height);
    out.m_Width = int32_t(state.m_rect.width);
    out.m_Height = int32_t(state.m_rect.height);
    out.m_MinDepth = 0.0f;
    out.m_MaxDepth = 1.0f;
    return out;
}

void OverlayManager::Render(uint32_t, int32_t, ::tvk::graphics::EffectManager& effects,
                            const ::tvk::graphics::SceneViewData& view, const render::Viewport& viewport,
                            const VisibilityTest&, ::tvk::graphics::GraphRoot*) {
    ::tvk::graphics::ScenePasses* passes = m_mw7Core.GetScenePasses();
    // Leaves before the effect is touched, so there is nothing to restore.
    if (passes == nullptr) return;
    const bool skyBoxVisible = effects.IsEnabled(::tvk::graphics::SKYBOX_TEXTURE_VISIBLE);
    effects.DisableEffect(::tvk::graphics::SKYBOX_TEXTURE_VISIBLE);
    {
        // Lives only to the end of this block, so the atlases have their own samplers back before
        // the effect is restored.
        const SamplerOverride clamped(m_mw7Core, &render::BuiltinStates::Instance().m_PointClampSamplerState);
        const ::tvk::math::Matrix44T<float> identity;
        ::tvk::graphics::RenderPassBitSet forwardOnly;
        forwardOnly.AddRenderPass(::tvk::graphics::RenderPassType::FORWARD_LIGHTING);
        for (const ModelOverlay& overlay : m_overlays) {
            if (overlay.m_geometry == nullptr) continue;
            ::tvk::graphics::SceneViewData overlayView = view;
            // The view is copied afresh for each overlay, so no window's settings carry over to
            // the next. The scene's viewports are removed from the copy to leave just the
            // overlay's.
            overlayView.GetRenderTargetViewports().clear();
            overlayView.GetRenderTargetViewports().push_back(OverlayViewport(viewport, overlay.m_viewport));
            overlayView.SetTransforms(identity, CreateProjectionMatrix(viewport, overlay.m_viewport));
            overlayView.GetRenderTargets().m_flags = 0;
            overlayView.RenderPassPushBack(&passes->m_forwardLightingPass);
            m_renderer.RenderViewBegin(overlayView, effects, ::tvk::graphics::RenderPassBitSet());
            overlay.m_geometry->GatherDrawableElements(m_renderer.GetDrawableQueue(), m_mw7Core, identity, overlayView,
                                                       effects);
            m_renderer.RenderViewRenderPasses(overlayView, ::tvk::graphics::MW7Core::GetRenderContext(), false, effects,
                                              forwardOnly);
            // The queue is shared by all overlays; emptying it keeps this model from being left
            // there for the next window.
            m_renderer.GetDrawableQueue().ClearAllGroupsInAllPasses();
            m_renderer.RenderViewEnd();
        }
    }
    effects.EnableEffect(::tvk::graphics::SKYBOX_TEXTURE_VISIBLE, skyBoxVisible);
}

}  // namespace tvk::quellmark::heptar
