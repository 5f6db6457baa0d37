/*
 * Keeps a current and a target sky, where a sky is a cube map, a model or both, and blends between
 * them over one shared time window. SetCubeMap and SetModel open the window, GetTransitionProgress
 * turns a time into a share of it, and MainLogic moves the targets into the current places once
 * the end has passed. A gather updates the sky's shaders and queues one SkyBox_DE per suitable
 * pass with the progress stored in it. That element later sets the models' fades, draws their
 * batches in the stored orders and hands over to the SkyBoxRenderer, so a gather has to come
 * before the draw.
 */
#include "graphics/marrow7/effects/skybox/sky_box.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/batchrender/billboard_batch_de.h"
#include "graphics/marrow7/batchrender/billboard_batch_renderer.h"
#include "graphics/marrow7/batchrender/geometry_batch_de.h"
#include "graphics/marrow7/batchrender/geometry_batch_renderer.h"
#include "graphics/marrow7/effects/skybox/sky_box_renderer.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/model/billboardbatches/billboard_batch.h"
#include "graphics/marrow7/model/billboardbatches/billboard_batch_instance.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/postprocesscontrol/post_process_controller.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/device/render_device.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_cube.h"
#include "hal/render/utils/format.h"
#include "hal/time/frame_time.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {

namespace {
constexpr const char* SKY_BOX_TARGETS_NAME = "SkyBoxMap";
constexpr uint32_t SKY_DEPTH_BITS = 16;
// Room set aside up front, not a limit: models with more batches make the order vectors grow.
constexpr size_t RENDER_ORDER_RESERVE = 32;
// The last argument of the shader updates of the sky's draws.
constexpr uint8_t SKY_SHADER_FLAGS = 3;

// Passes that draw no sky: the sky's gathers skip them.
bool IsSkylessPass(RenderPassType type) {
    return type == RenderPassType::GEOMETRY || type == RenderPassType::QUERY || type == RenderPassType::SSAO ||
           type == RenderPassType::SHADOW_CASCADE_SELECTION;
}

// Whether a sky draw goes into a pass of the view: never into a skyless
// pass, into the water's reflection where the draw shows there, into the
// forward pass when the sky is drawn forward; any other pass is a fault.
bool DrawsSkyIn(const RenderPass* renderPass, bool forward, bool reflected, RenderPassType& type) {
    // The type is written for a pass that exists, even when the answer is false. With a null pass
    // it keeps the caller's value, so callers read it only after a true answer.
    TVK_ASSERT_MSG(renderPass != nullptr, "renderPass");
    if (renderPass == nullptr) return false;
    type = renderPass->GetRenderPassType();
    // Tested before the assert below, so that these passes are skipped quietly instead of being
    // reported as unsupported.
    if (IsSkylessPass(type)) return false;
    // The reflection does not depend on forward, so both gathers put the sky there, while the
    // forward pass is served by GatherForwardDrawableElements alone.
    if (type == RenderPassType::WATER_REFLECTION) return reflected;
    if (type != RenderPassType::FORWARD_LIGHTING) {
        TVK_ASSERT_ALWAYS("Unsupported render pass");
        return false;
    }
    return forward;
}

// What a sky batch never does: it is lit by nothing but its own colours and
// sits at the far plane beyond fog and shadows.
constexpr EffectType SKY_BATCH_CLEARED[] = {
    GAMMA_CORRECT_INPUTS, IRRADIANCE_LIGHTING, NORMALIZED_ENVIRONMENTMAPPING, POINT_LIGHTING, SUNLIGHT_SHADOWS,
    DEFERRED_SHADOWS, LIGHT_SCATTERING, FOG_DISTANCE, SPECULAR_LIGHTING, GLOBAL_ENVIRONMENTMAPPING, SSAO,
    DEBUG_TEXEL_DENSITY, CAUSTICS, STIPPLE_TRANSPARENCY_CUTOUT, POINT_LIGHT_SHADOWS};

}  // namespace

void SkyBoxMaterial::Init() {
    // Both passes start from the same list. SUNLIGHT_DIRECT_LIGHTING and SKYBOX_TRANSITION are
    // just starting values here, as UpdateForwardPassEffect sets them anew at every gather.
    const EffectList effects({SUNLIGHT_DIRECT_LIGHTING, FOG_DISTANCE, LIGHT_SCATTERING, SKYBOX_LIGHT_SCATTERING,
                              SKYBOX_TRANSITION});
    for (RenderPassType pass : {RenderPassType::FORWARD_LIGHTING, RenderPassType::WATER_REFLECTION}) {
        GetRenderPassEffect(pass).GetEffectList() = effects;
        AddRenderPass(pass);
    }
}

void SkyBox_DE::Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                       RenderPassType pass, EffectManager& effects) {
    // A copy, because the depth-stencil state is replaced for the sky and the caller's state is
    // const. The models and the box are drawn with the same copy.
    render::DrawCallState draw = state;
    SkyBoxRenderer& renderer = core.GetSkyBoxRenderer();
    draw.GetRenderPipelineState().SetDepthStencilState(renderer.GetDepthStencilState());
    if (m_skyBox != nullptr) {
        // The fades live on the models, so they are written right before the draws. They use the
        // progress fixed at gather time, the same one the box's shader was chosen by.
        m_skyBox->SetModelFades(m_progress);
        if (const shared_ptr<Model>& current = m_skyBox->GetCurrentModel()) {
            RenderSkyModel(core, draw, view, pass, effects, *current, m_skyBox->GetCurrentModelRenderOrder());
        }
        if (const shared_ptr<Model>& target = m_skyBox->GetTargetModel()) {
            RenderSkyModel(core, draw, view, pass, effects, *target, m_skyBox->GetTargetModelRenderOrder());
        }
    }
    renderer.Render(*this, MW7Core::GetRenderContext(), draw, view, pass, effects);
}

// Draws the geometry batches in the given order rather than in list order, then the billboards.
// The elements are built on the stack and go straight to the batch renderers, so these draws
// bypass the drawable queue.
void SkyBox_DE::RenderSkyModel(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                               RenderPassType pass, EffectManager& effects, Model& model,
                               const SkyModelRenderOrder& order) {
    if (!model.IsReadyToRender()) return;
    // The sky travels with the camera.
    math::Matrix44T<float> atEye;
    const math::Vector3T<float> eye = view.GetViewTransforms().GetCameraPos();
    // Row 3 takes the translation. With the eye at (10, 2, -5) the model is moved to that point,
    // so the camera never gets nearer to the sky.
    atEye[3].x = eye.x;
    atEye[3].y = eye.y;
    atEye[3].z = eye.z;
    model.SetWorldTransform(atEye);
    const math::OBB bounds(model.GetAABB());
    Model::BatchList& batches = model.GetBatchList();
    for (const SkyModelBatchOrder& entry : order) {
        // The order was built earlier, so its index is checked against the list as it is now.
        // Empty slots do appear in the order and are passed over here.
        if (entry.m_batchIndex >= batches.size() || !batches[entry.m_batchIndex]) continue;
        GeometryBatchInstance& instance = *batches[entry.m_batchIndex];
        if (instance.IsHidden()) continue;
        const GeometryBatch_DE element(bounds, instance.GetRenderFlags(), 0.0f, &instance, &model, 0, nullptr);
        core.GetGeometryBatchRenderer().Render(element, MW7Core::GetRenderContext(), state, view, pass, effects);
    }
    // Matches GatherSkyModel, which prepares the billboards' shaders for the forward pass but not
    // for the reflection.
    if (pass != RenderPassType::FORWARD_LIGHTING) return;
    for (BillboardBatchInstancePtr& instance : model.GetBillboardBatchList()) {
        if (!instance) continue;
        const BillboardBatch_DE element(instance->GetRenderFlags(), 0.0f, instance.get(), nullptr);
        core.GetBillboardBatchRenderer().Render(element, MW7Core::GetRenderContext(), state, view, pass, effects);
    }
}

DrawableRenderer* SkyBox_DE::GetRenderer(MW7Core& core) { return &core.GetSkyBoxRenderer(); }

SkyBox::SkyBox() {
    SetRenderFlags(DRAWABLE_VALUE);
    m_material.Init();
    m_currentModelRenderOrder.reserve(RENDER_ORDER_RESERVE);
    m_targetModelRenderOrder.reserve(RENDER_ORDER_RESERVE);
}

SkyBox::~SkyBox() { DestroyRenderingResources(); }

shared_ptr<SkyBox> SkyBox::Create() { return MakeSharedPool<SkyBox, POOL_BLOCK>::MakeShared(); }

// A duration of 0 swaps the map at once. Otherwise the map becomes the target, and a target
// already present is made current first, so a change in mid-blend starts again from that map at
// progress 0. A null map leaves none once MainLogic closes the window.
void SkyBox::SetCubeMap(const shared_ptr<render::TextureCube>& map, uint64_t durationMs, uint64_t nowMs) {
    if (durationMs == 0) {
        m_currentMap = map;
        m_targetMap.reset();
        return;
    }
    if (m_targetMap) m_currentMap = m_targetMap;
    m_targetMap = map;
    m_lastUpdateTime = m_transitionStartTime = nowMs;
    m_transitionEndTime = nowMs + durationMs;
}

void SkyBox::SetModel(const shared_ptr<Model>& model, uint64_t durationMs, uint64_t nowMs) {
    // Setting a model, null included, settles a request left by SetPendingSkyID.
    m_pendingSkyID = -1;
    m_pendingSkyTransitionTime = 0;
    if (durationMs == 0) {
        m_currentModel = model;
        m_targetModel.reset();
        m_transitionStartTime = m_transitionEndTime = 0;
        RebuildRenderOrders();
        return;
    }
    // Read before the window is rewritten below, since it is measured on the old start and end.
    const float progress = GetTransitionProgress(nowMs, true);
    float done = 0.0f;
    // Asking for the same target again keeps its share and takes the new duration. At progress
    // 0.25, 2000 ms from time 5000 give a window of 4500 to 6500, and 500 / 2000 is still 0.25.
    if (model == m_targetModel) {
        done = progress;
    } else {
        if (m_targetModel) {
            // Turning back to the model that is fading out swaps the roles without a jump. In a
            // window of 4750 to 5750 at time 5000 the progress is 0.25, so that model still has
            // 0.75. With 1000 ms the new window is 4250 to 5250, which gives 0.75 at once. A third
            // model starts from 0, and the old current model is dropped.
            if (model == m_currentModel) done = 1.0f - progress;
            m_currentModel = m_targetModel;
        }
        m_targetModel = model;
    }
    m_lastUpdateTime = nowMs;
    // Moving the start back by the part already done makes GetTransitionProgress continue from
    // that share at nowMs.
    m_transitionStartTime = nowMs - (done > 0.0f ? uint64_t(float(durationMs) * done) : 0);
    m_transitionEndTime = m_transitionStartTime + durationMs;
    RebuildRenderOrders();
}

// The orders hold indices into the batch lists of particular models, so SetModel and MainLogic
// call this after moving the model pointers. Both are cleared first, which leaves the order of an
// absent model empty.
void SkyBox::RebuildRenderOrders() {
    m_currentModelRenderOrder.clear();
    m_targetModelRenderOrder.clear();
    if (m_currentModel) SetupRenderOrderForSkyModel(m_currentModelRenderOrder, *m_currentModel);
    if (m_targetModel) SetupRenderOrderForSkyModel(m_targetModelRenderOrder, *m_targetModel);
}

void SkyBox::SetupRenderOrderForSkyModel(SkyModelRenderOrder& order, const Model& model) {
    order.clear();
    const Model::BatchList& batches = model.GetBatchList();
    for (size_t i = 0; i < batches.size(); ++i) {
        // An empty slot still gets an entry, with -1 as its sequence.
        const int sequence = batches[i] ? batches[i]->GetFirstSequenceIDFromSource() : -1;
        order.push_back({uint8_t(i), sequence});
    }
    SortSkyModelRenderOrder(order);
}

void SkyBox::SortSkyModelRenderOrder(SkyModelRenderOrder& order) {
    // Ascending by sequence: batches 0, 1 and 2 with the IDs 7, 3 and 5 are drawn as 1, 2, 0.
    // std::sort is not stable, so batches that share an ID may come out in either order.
    std::sort(order.begin(), order.end(), [](const SkyModelBatchOrder& a, const SkyModelBatchOrder& b) {
        return a.m_sequenceId < b.m_sequenceId;
    });
}

// The two values add up to -1: at progress 0.25 the current model gets -0.25 and the target -0.75.
// The current one runs from 0 to -1 and the target from -1 to 0, so with no transition open the
// current model has 0.
void SkyBox::SetModelFades(float progress) {
    // Each fade holds its value from time 0 on.
    if (m_currentModel) m_currentModel->SetFadeTransitionable(math::Transitionable<float>(-progress), 0);
    if (m_targetModel) m_targetModel->SetFadeTransitionable(math::Transitionable<float>(progress - 1.0f), 0);
}

void SkyBox::SetPendingSkyID(int id, uint64_t durationMs) {
    TVK_ASSERT_MSG(id != SKYBOX_ID_UNINITIALISED, "skyID != SKYBOX_ID_UNINITIALISED");
    m_pendingSkyID = id;
    m_pendingSkyTransitionTime = durationMs;
    // -1 asks for no sky, which needs no model to arrive, so it is carried out here as a blend to
    // a null model. SetModel then puts the stored duration back to 0. Another ID just stays stored
    // until SetModel clears it.
    if (id == -1) {
        SetModel(shared_ptr<Model>(), durationMs, FrameTime::GetCurrentTimeMS());
    }
}

float SkyBox::GetTransitionProgress(uint64_t timeMs, bool useTransitions) const {
    // Has to come first: a closed window has both ends at 0, and the next test would take that for
    // a finished transition and return 1.
    if (m_transitionStartTime == m_transitionEndTime) return 0.0f;
    // An open window that has run out, or one with transitions switched off, shows the target
    // alone, even before MainLogic has moved it. Before the end, a window of 1000 to 3000 gives
    // 500 / 2000 = 0.25 at time 1500.
    if (m_transitionEndTime <= timeMs || !useTransitions) return 1.0f;
    return float(timeMs - m_transitionStartTime) / float(m_transitionEndTime - m_transitionStartTime);
}

void SkyBox::MainLogic() { MainLogic(FrameTime::GetCurrentTimeMS()); }

void SkyBox::MainLogic(uint64_t nowMs) {
    m_lastUpdateTime = nowMs;
    // An end of 0 marks a closed window. Without this test the empty targets would replace the
    // current sky on the next call.
    if (m_transitionEndTime == 0 || nowMs < m_transitionEndTime) return;
    m_transitionStartTime = m_transitionEndTime = 0;
    // Map and model move together, null targets included, so a fade to nothing leaves the current
    // pointers empty.
    m_currentMap = m_targetMap;
    m_currentModel = m_targetModel;
    m_targetMap.reset();
    m_targetModel.reset();
    RebuildRenderOrders();
}

void SkyBox::Clear() {
    m_lastUpdateTime = m_transitionStartTime = m_transitionEndTime = 0;
    m_currentMap.reset();
    m_targetMap.reset();
    m_currentModel.reset();
    m_targetModel.reset();
    m_currentModelRenderOrder.clear();
    m_targetModelRenderOrder.clear();
    // Not -1, which would mean that an empty sky is wanted: after Clear, IsReady stays false until
    // a sky arrives or -1 is requested.
    m_pendingSkyID = SKYBOX_ID_UNINITIALISED;
    m_pendingSkyTransitionTime = 0;
    m_exposure = 0.0f;
}

bool SkyBox::IsReady() const {
    // With -1 and nothing held, the empty sky is the wanted result and counts as ready.
    if (m_pendingSkyID == -1 && !m_currentMap && !m_targetMap && !m_currentModel && !m_targetModel) return true;
    return HasSkyTexture();
}

// A map counts as soon as it is held, a model only once it is ready to render.
bool SkyBox::HasSkyTexture() const {
    return m_currentMap != nullptr || m_targetMap != nullptr ||
           (m_currentModel != nullptr && m_currentModel->IsReadyToRender()) ||
           (m_targetModel != nullptr && m_targetModel->IsReadyToRender());
}

// A target map alone does not change the colour, so one that fades in from nothing still has the
// scene's colour behind it. Without a current map an exposure of 0.5 turns (0.1, 0.2, 0.3, 1) into
// (0.6, 0.7, 0.8, 1), with alpha kept.
math::Vector4T<float> SkyBox::GetDesiredClearColour(const math::Vector4T<float>& colour) const {
    if (m_currentMap) return math::Vector4T<float>(0.0f, 0.0f, 0.0f, 0.0f);
    return math::Vector4T<float>(colour.x + m_exposure, colour.y + m_exposure, colour.z + m_exposure, colour.w);
}

void SkyBox::GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                    const EffectManager& effects) {
    GatherDrawableElementsImpl(queue, core, view, effects, false);
}

void SkyBox::GatherForwardDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                           const EffectManager& effects) {
    GatherDrawableElementsImpl(queue, core, view, effects, true);
}

void SkyBox::GatherDrawableElementsImpl(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                        const EffectManager& effects, bool forward) {
    if (!m_ShowSkyBox || !m_material.CanRenderInPasses(view.GetRenderPassBits()) ||
        !effects.IsEnabled(TEXTURE_ALBEDO_GLOBAL)) {
        return;
    }
    if (!m_currentMap && !m_targetMap && !m_currentModel && !m_targetModel) return;
    // Sampled once, so that the layer, the shader choice and the fades agree across the passes of
    // this gather.
    const float progress = GetTransitionProgress(FrameTime::GetCurrentTimeMS(), effects.IsEnabled(TRANSITIONS));
    // Layer 1 draws first; a box fading from nothing, or with models, goes
    // to layer 2.
    bool drawFirst = !(progress > 0.0f) || (m_currentMap && m_targetMap);
    for (const shared_ptr<Model>* model : {&m_currentModel, &m_targetModel}) {
        if (!*model) continue;
        // Prepares shaders and queues nothing. A model that is not ready yet still moves the box
        // to layer 2.
        GatherSkyModel(core, view, effects, **model, forward);
        drawFirst = false;
    }
    for (RenderPass* renderPass : view.GetRenderPasses()) {
        RenderPassType type{};
        if (!DrawsSkyIn(renderPass, forward, true, type)) continue;
        DrawableSortKey key = 0;
        UpdateForwardPassEffect(key, m_material.GetRenderPassEffect(type), core, effects, drawFirst, progress < 1.0f);
        // Queued for a sky of models alone as well, since this element's Render is what draws
        // them.
        SkyBox_DE* element = SkyBox_DE::Create(GetRenderFlags(), this, progress);
        queue.AddDrawable(key, DrawableElementPtr(element), this, DrawableGroupType::GROUP_3, type);
    }
}

void SkyBox::GatherSkyModel(MW7Core& core, const SceneViewData& view, const EffectManager& effects, Model& model,
                            bool forward) {
    if (!model.IsReadyToRender()) return;
    // The tint goes with the TINT effect, which UpdateSkyBatchForwardPassEffect switches on for an
    // exposure other than 0.
    model.SetTint(math::Vector4T<float>(m_exposure, m_exposure, m_exposure, m_exposure));
    for (GeometryBatchInstancePtr& instance : model.GetBatchList()) {
        if (!instance || instance->IsHidden()) continue;
        for (RenderPass* renderPass : view.GetRenderPasses()) {
            RenderPassType type{};
            if (!DrawsSkyIn(renderPass, forward, true, type)) continue;
            UpdateSkyBatchForwardPassEffect(instance->GetMaterial().GetRenderPassEffect(type), core, effects, *instance);
        }
    }
    for (BillboardBatchInstancePtr& instance : model.GetBillboardBatchList()) {
        if (!instance) continue;
        for (RenderPass* renderPass : view.GetRenderPasses()) {
            // Billboards of the sky show in the forward pass alone.
            RenderPassType type{};
            if (!DrawsSkyIn(renderPass, forward, false, type)) continue;
            UpdateSkyBillboardBatchForwardPassEffect(instance->GetMaterial().GetRenderPassEffect(type), core, effects,
                                                     *instance);
        }
    }
}

void SkyBox::UpdateSkyBatchForwardPassEffect(RenderPassEffect& passEffect, MW7Core& core,
                                             const EffectManager& effects, const GeometryBatchInstance& instance) {
    // Edited in place, so the changes stay on the instance's material; a repeated gather sets the
    // same effects again.
    EffectList& list = passEffect.GetEffectList();
    list.Add(PUSH_TO_FARPLANE);
    for (EffectType type : SKY_BATCH_CLEARED) list.Remove(type);
    list.Set(TINT, m_exposure != 0.0f);
    EffectList built = effects.BuildShaderEffectList(list);
    const ModelMaterial& material = instance.GetMaterial();
    // Set on the built list, so the material's own need overrides what the manager chose. The
    // alpha mode is compared by address: a copy of ALPHA_OPAQUE with equal values would count as
    // not opaque.
    built.Set(TEXTURE_ALPHA_USAGE, material.GetOption(ModelMaterial::HAS_SPECULAR_MAP) ||
                                       material.GetOption(ModelMaterial::HAS_EMISSIVE_MAP) ||
                                       &material.GetAlphaMode() != &AlphaMode::ALPHA_OPAQUE);
    passEffect.SetShaderEffectList(built);
    // The forward pass number is handed over for the water reflection too, although passEffect is
    // then the reflection's own.
    passEffect.UpdateShader(effects, core.GetShaderManager(), SHADER_TYPE_MODEL_GEOMETRY,
                            &GeometryBatchRenderer::GetVertexDecl(), int(RenderPassType::FORWARD_LIGHTING),
                            SKY_SHADER_FLAGS);
}

void SkyBox::UpdateSkyBillboardBatchForwardPassEffect(RenderPassEffect& passEffect, MW7Core& core,
                                                      const EffectManager& effects,
                                                      const BillboardBatchInstance& instance) {
    EffectList& list = passEffect.GetEffectList();
    list.Add(PUSH_TO_FARPLANE);
    // This flag picks both the effect and the vertex declaration below, which have to agree. An
    // instance without a batch counts as full precision.
    const bool lowPrecision = instance.GetBillboardBatch() && instance.GetBillboardBatch()->IsLowPrecision();
    list.Set(LOW_PRECISION, lowPrecision);
    list.Set(SUNLIGHT_DIRECT_LIGHTING, effects.IsEnabled(LIGHT_SCATTERING));
    EffectList built = effects.BuildShaderEffectList(list);
    const PostProcessController& controller = core.GetPostProcessController();
    // The stack size is tested first, so the current configuration is read only when there is one.
    if (controller.GetStackSize() != 0 && !controller.GetCurrentConfig().m_colourGradingBloom.m_bloomEnabled) {
        built.Remove(HDR_SCALE);
    }
    passEffect.SetShaderEffectList(built);
    passEffect.UpdateShader(effects, core.GetShaderManager(), SHADER_TYPE_MODEL_BILLBOARDS,
                            lowPrecision ? &BillboardBatchRenderer::GetVertexDeclLP()
                                         : &BillboardBatchRenderer::GetVertexDecl(),
                            int(RenderPassType::FORWARD_LIGHTING), SKY_SHADER_FLAGS);
}

void SkyBox::UpdateForwardPassEffect(DrawableSortKey& sortKey, RenderPassEffect& passEffect, MW7Core& core,
                                     const EffectManager& effects, bool drawFirst, bool transitioning) {
    EffectList& list = passEffect.GetEffectList();
    list.Set(SUNLIGHT_DIRECT_LIGHTING, effects.IsEnabled(LIGHT_SCATTERING));
    // A box with no transition open reports progress 0 and so has this effect too; it is off only
    // at progress 1.
    list.Set(SKYBOX_TRANSITION, transitioning);
    passEffect.SetShaderEffectList(effects.BuildShaderEffectList(list));
    passEffect.UpdateShader(effects, core.GetShaderManager(), SHADER_TYPE_SKYBOX, &SkyBoxRenderer::GetVertexDecl(), -1,
                            3);
    // Built after UpdateShader, which settles the shader ID in the low bits. The layer sits in the
    // top byte and outweighs the rest: drawing first with shader ID 0x12 gives 0x0100000000FF0012.
    sortKey = DrawableSortKey(drawFirst ? 0x01 : 0x08) << 56 | DrawableSortKey(0xFF) << 16 |
              passEffect.GetConstructedShaderId();
}

bool SkyBox::UpdateRenderTargets(MW7Core& core, unsigned width, unsigned height) {
    // Targets of the right size are kept, so calling this repeatedly with an unchanged size
    // allocates nothing.
    if (m_renderTargets && m_renderTargets->HasColourTargets()) {
        const render::Texture::Desc& desc = m_renderTargets->GetColourTargetTextures()[0]->GetDesc();
        if (desc.m_Width == width && desc.m_Height == height) return true;
    }
    // The old targets leave the manager before new ones are registered under the same name.
    if (m_renderTargets) core.GetRenderTargetsManager().Unregister(m_renderTargets);
    m_renderTargets.reset();
    render::Texture::Desc colour;
    colour.m_Width = width;
    colour.m_Height = height;
    colour.m_Format = render::RenderDevice::Instance().GetLowestPrecisionRGBFloatFormat();
    const render::Texture::Desc colours[2] = {colour, colour};
    // Copied for the size, which colour and depth must share; the format is then replaced by one
    // with 16 depth bits and no stencil.
    render::Texture::Desc depth = colour;
    depth.m_Format = render::GetFormatFromDepthStencilBits(SKY_DEPTH_BITS, 0, false);
    m_renderTargets = core.GetRenderTargetsManager().Register(SKY_BOX_TARGETS_NAME, render::TEXTURE_TYPE_2D, colours,
                                                              1, depth, 0, false);
    // Targets without a colour texture count as a failure. The pointer is emptied, so the result
    // is false and the next call tries again.
    if (m_renderTargets && !m_renderTargets->HasColourTargets()) m_renderTargets.reset();
    return m_renderTargets != nullptr;
}

// Also run by the destructor. Maps and models are shared, so dropping a pointer frees the object
// only when no other owner is left.
void SkyBox::DestroyRenderingResources() {
    m_material.DestroyRenderingResources();
    m_currentMap.reset();
    m_targetMap.reset();
    m_currentModel.reset();
}

}  // namespace tvk::graphics
