#include "graphics/marrow7/effects/skybox/sky_box.h"

#include "core/assert.h"
#include "graphics/marrow7/effects/skybox/sky_box_renderer.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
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
}  // namespace

void SkyBoxMaterial::Init() {
    const EffectList effects({SUNLIGHT_DIRECT_LIGHTING, FOG_DISTANCE, LIGHT_SCATTERING, SKYBOX_LIGHT_SCATTERING,
                              SKYBOX_TRANSITION});
    for (RenderPassType pass : {RenderPassType::FORWARD_LIGHTING, RenderPassType::WATER_REFLECTION}) {
        GetRenderPassEffect(pass).GetEffectList() = effects;
        AddRenderPass(pass);
    }
}

void SkyBox_DE::Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                       RenderPassType pass, EffectManager& effects) {
    render::DrawCallState draw = state;
    SkyBoxRenderer& renderer = core.GetSkyBoxRenderer();
    draw.GetRenderPipelineState().SetDepthStencilState(renderer.GetDepthStencilState());
    renderer.Render(*this, MW7Core::GetRenderContext(), draw, view, pass, effects);
}

DrawableRenderer* SkyBox_DE::GetRenderer(MW7Core& core) { return &core.GetSkyBoxRenderer(); }

SkyBox::SkyBox() {
    SetRenderFlags(DRAWABLE_VALUE);
    m_material.Init();
}

SkyBox::~SkyBox() { DestroyRenderingResources(); }

shared_ptr<SkyBox> SkyBox::Create() { return MakeSharedPool<SkyBox, POOL_BLOCK>::MakeShared(); }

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
    m_pendingSkyID = -1;
    m_pendingSkyTransitionTime = 0;
    if (durationMs == 0) {
        m_currentModel = model;
        m_targetModel.reset();
        m_transitionStartTime = m_transitionEndTime = 0;
        return;
    }
    const float progress = GetTransitionProgress(nowMs, true);
    float done = 0.0f;
    if (model == m_targetModel) {
        done = progress;
    } else {
        if (m_targetModel) {
            if (model == m_currentModel) done = 1.0f - progress;
            m_currentModel = m_targetModel;
        }
        m_targetModel = model;
    }
    m_lastUpdateTime = nowMs;
    m_transitionStartTime = nowMs - (done > 0.0f ? uint64_t(float(durationMs) * done) : 0);
    m_transitionEndTime = m_transitionStartTime + durationMs;
}

void SkyBox::SetPendingSkyID(int id, uint64_t durationMs) {
    TVK_ASSERT_MSG(id != SKYBOX_ID_UNINITIALISED, "skyID != SKYBOX_ID_UNINITIALISED");
    m_pendingSkyID = id;
    m_pendingSkyTransitionTime = durationMs;
    if (id == -1) {
        SetModel(shared_ptr<Model>(), durationMs, FrameTime::GetCurrentTimeMS());
    }
}

float SkyBox::GetTransitionProgress(uint64_t timeMs, bool useTransitions) const {
    if (m_transitionStartTime == m_transitionEndTime) return 0.0f;
    if (m_transitionEndTime <= timeMs || !useTransitions) return 1.0f;
    return float(timeMs - m_transitionStartTime) / float(m_transitionEndTime - m_transitionStartTime);
}

void SkyBox::MainLogic() { MainLogic(FrameTime::GetCurrentTimeMS()); }

void SkyBox::MainLogic(uint64_t nowMs) {
    m_lastUpdateTime = nowMs;
    if (m_transitionEndTime == 0 || nowMs < m_transitionEndTime) return;
    m_transitionStartTime = m_transitionEndTime = 0;
    m_currentMap = m_targetMap;
    m_currentModel = m_targetModel;
    m_targetMap.reset();
    m_targetModel.reset();
}

void SkyBox::Clear() {
    m_lastUpdateTime = m_transitionStartTime = m_transitionEndTime = 0;
    m_currentMap.reset();
    m_targetMap.reset();
    m_currentModel.reset();
    m_targetModel.reset();
    m_pendingSkyID = SKYBOX_ID_UNINITIALISED;
    m_pendingSkyTransitionTime = 0;
    m_exposure = 0.0f;
}

bool SkyBox::IsReady() const {
    if (m_pendingSkyID == -1 && !m_currentMap && !m_targetMap && !m_currentModel && !m_targetModel) return true;
    return HasSkyTexture();
}

// Sky models are not drawn yet (they need the model batch renderers), so
// only cube maps count as something to show.
bool SkyBox::HasSkyTexture() const { return m_currentMap != nullptr || m_targetMap != nullptr; }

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
    const float progress = GetTransitionProgress(FrameTime::GetCurrentTimeMS(), effects.IsEnabled(TRANSITIONS));
    // Layer 1 draws first; a box fading from nothing (or with models) goes
    // to layer 2.
    bool drawFirst = !(progress > 0.0f) || (m_currentMap && m_targetMap);
    if (m_currentModel || m_targetModel) drawFirst = false;
    for (RenderPass* renderPass : view.GetRenderPasses()) {
        TVK_ASSERT_MSG(renderPass != nullptr, "renderPass");
        if (renderPass == nullptr) continue;
        const RenderPassType type = renderPass->GetRenderPassType();
        switch (type) {
            case RenderPassType::GEOMETRY:
            case RenderPassType::QUERY:
            case RenderPassType::SSAO:
            case RenderPassType::SHADOW_CASCADE_SELECTION:
                continue;
            case RenderPassType::WATER_REFLECTION:
                break;
            case RenderPassType::FORWARD_LIGHTING:
                if (!forward) continue;
                break;
            default:
                TVK_ASSERT_ALWAYS("Unsupported render pass");
                continue;
        }
        DrawableSortKey key = 0;
        UpdateForwardPassEffect(key, m_material.GetRenderPassEffect(type), core, effects, drawFirst, progress < 1.0f);
        SkyBox_DE* element = SkyBox_DE::Create(GetRenderFlags(), this, progress);
        queue.AddDrawable(key, DrawableElementPtr(element), this, DrawableGroupType::GROUP_3, type);
    }
}

void SkyBox::UpdateForwardPassEffect(DrawableSortKey& sortKey, RenderPassEffect& passEffect, MW7Core& core,
                                     const EffectManager& effects, bool drawFirst, bool transitioning) {
    EffectList& list = passEffect.GetEffectList();
    list.Set(SUNLIGHT_DIRECT_LIGHTING, effects.IsEnabled(LIGHT_SCATTERING));
    list.Set(SKYBOX_TRANSITION, transitioning);
    passEffect.SetShaderEffectList(effects.BuildShaderEffectList(list));
    passEffect.UpdateShader(effects, core.GetShaderManager(), SHADER_TYPE_SKYBOX, &SkyBoxRenderer::GetVertexDecl(), -1,
                            3);
    sortKey = DrawableSortKey(drawFirst ? 0x01 : 0x08) << 56 | DrawableSortKey(0xFF) << 16 |
              passEffect.GetConstructedShaderId();
}

bool SkyBox::UpdateRenderTargets(MW7Core& core, unsigned width, unsigned height) {
    if (m_renderTargets && m_renderTargets->HasColourTargets()) {
        const render::Texture::Desc& desc = m_renderTargets->GetColourTargetTextures()[0]->GetDesc();
        if (desc.m_Width == width && desc.m_Height == height) return true;
    }
    if (m_renderTargets) core.GetRenderTargetsManager().Unregister(m_renderTargets);
    m_renderTargets.reset();
    render::Texture::Desc colour;
    colour.m_Width = width;
    colour.m_Height = height;
    colour.m_Format = render::RenderDevice::Instance().GetLowestPrecisionRGBFloatFormat();
    const render::Texture::Desc colours[2] = {colour, colour};
    render::Texture::Desc depth = colour;
    depth.m_Format = render::GetFormatFromDepthStencilBits(SKY_DEPTH_BITS, 0, false);
    m_renderTargets = core.GetRenderTargetsManager().Register(SKY_BOX_TARGETS_NAME, render::TEXTURE_TYPE_2D, colours,
                                                              1, depth, 0, false);
    if (m_renderTargets && !m_renderTargets->HasColourTargets()) m_renderTargets.reset();
    return m_renderTargets != nullptr;
}

void SkyBox::DestroyRenderingResources() {
    m_material.DestroyRenderingResources();
    m_currentMap.reset();
    m_targetMap.reset();
    m_currentModel.reset();
}

}  // namespace tvk::graphics
