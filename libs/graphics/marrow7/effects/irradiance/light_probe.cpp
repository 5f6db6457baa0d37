/*
 * Puts a light probe into the render queue and picks the shader it is drawn with. A probe is drawn
 * only once it has been given a set of render targets and its mode is not off; it then adds one
 * element for each forward lighting or geometry pass of the view. For each of these it brings the
 * pass's effect list and shader up to date and works out a sort key before queueing. The element
 * only points back to the probe and leaves the drawing to the shared probe renderer. The targets
 * are lent: they must be set once and be gone again before the probe is destroyed.
 */
#include "graphics/marrow7/effects/irradiance/light_probe.h"

#include "core/assert.h"
#include "graphics/marrow7/effects/irradiance/light_probe_renderer.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "hal/render/targets/render_targets.h"

namespace tvk::graphics {

namespace {
const StringEnumEntry RENDER_MODE_NAMES[] = {{0, "Off"}, {1, "Lightmap"}, {2, "SHFunc"}};

// The key of a probe element by the group's key type: layer 2, otherwise
// the shape each layout gives a nearest, shader-less element.
DrawableSortKey ProbeSortKey(DrawableSortKeyType type) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // The first case gives 0x0200000000FF0000.
    auto key = [](uint32_t high, uint32_t low) { return DrawableSortKey(high) << 32 | low; };
    // The far-to-near layouts hold a nearest element's distance as all ones where the others hold
    // zeros. The layer byte 02 leads in the first four layouts and follows the 32 distance bits in
    // the last two.
    switch (type) {
        case DrawableSortKeyType::LAYER_NEAR_TO_FAR: return key(0x02000000u, 0x00FF0000u);
        case DrawableSortKeyType::LAYER_FAR_TO_NEAR: return key(0x02FFFFFFu, 0xFF000000u);
        case DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR: return key(0x02000000u, 0x000000FFu);
        case DrawableSortKeyType::LAYER_SHADER_FAR_TO_NEAR: return key(0x020000FFu, 0xFFFFFF00u);
        case DrawableSortKeyType::NEAR_TO_FAR_LAYER: return key(0x00000000u, 0x02FF0000u);
        case DrawableSortKeyType::FAR_TO_NEAR_LAYER: return key(0xFFFFFFFFu, 0x02000000u);
    }
    // Reached only by a value outside the listed ones, which asserts and gets key 0.
    TVK_ASSERT_ALWAYS("Unknown sort key type");
    return 0;
}
}  // namespace

// The count must match the table of names above.
const StringEnum LightProbe::m_LightProbeRenderModes(RENDER_MODE_NAMES, 3);

void LightProbeMaterial::Init() {
    for (RenderPassType pass : {RenderPassType::FORWARD_LIGHTING, RenderPassType::GEOMETRY}) {
        // Both passes start with the view transforms alone; IRRADIANCE is switched per pass when
        // elements are gathered.
        GetRenderPassEffect(pass).GetEffectList() = EffectList({VIEW_TRANSFORMS});
        AddRenderPass(pass);
    }
}

void LightProbe_DE::Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                           RenderPassType pass, EffectManager& effects) {
    core.GetLightProbeRenderer().Render(*this, MW7Core::GetRenderContext(), state, view, pass, effects);
}

DrawableRenderer* LightProbe_DE::GetRenderer(MW7Core& core) { return &core.GetLightProbeRenderer(); }

// False for an empty pointer, for a set without a write target and for a write target without
// colour, so callers may ask before anything was created.
bool IsLightProbeResourceInitialised(const shared_ptr<render::BufferedRenderTargets>& set) {
    if (!set) return false;
    const render::RenderTargets* write = set->GetWriteRT();
    return write != nullptr && write->HasColourTargets();
}

LightProbe::LightProbe() {
    SetRenderFlags(DRAWABLE_VALUE);
    m_material.Init();
}

LightProbe::~LightProbe() {
    // The probe does not give its targets back by itself; its owner has to do so first.
    TVK_ASSERT_MSG(m_worldEnvMapRT == nullptr, "Rendering resources should have been recycled back to LightProbeManager!");
}

bool LightProbe::Initialise(LightProbeRenderer& renderer) { return renderer.InitialiseLightProbe(*this); }

void LightProbe::SetRenderingResources(shared_ptr<render::BufferedRenderTargets>& set) {
    TVK_ASSERT_MSG(m_worldEnvMapRT == nullptr, "LightProbe has already been initialised");
    TVK_ASSERT_MSG(set != nullptr, "Cannot initialise LightProbe with null pointers");
    // Shares ownership: the caller's pointer is left as it was. The check after it also catches a
    // set whose write target has no colour.
    m_worldEnvMapRT = set;
    TVK_ASSERT_MSG(IsInit(), "Rendering resources not initialised!");
}

void LightProbe::GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                        const EffectManager& effects) {
    if (m_LightProbeRenderMode == RENDER_MODE_OFF || !IsInit()) return;
    for (const RenderPassType type : view.GetRenderPassTypes()) {
        if (type != RenderPassType::GEOMETRY && type != RenderPassType::FORWARD_LIGHTING) continue;
        RenderPassEffect& passEffect = m_material.GetRenderPassEffect(type);
        // The key layout belongs to the group, so the same probe may need a different key in each
        // pass.
        const DrawableSortKeyType keyType =
            queue.GetDrawableGroup(type, DrawableGroupType::GROUP_0).GetDrawableSortKeyType();
        DrawableSortKey key = 0;
        UpdateForwardPassEffect(key, keyType, passEffect, core, view, effects);
        LightProbe_DE* element = LightProbe_DE::Create(math::OBB(), GetRenderFlags(), 0.0f);
        // A plain pointer, so the probe must outlive the queued element.
        element->m_lightProbe = this;
        queue.AddDrawable(key, DrawableElementPtr(element), this, DrawableGroupType::GROUP_0, type);
    }
}

void LightProbe::UpdateForwardPassEffect(DrawableSortKey& sortKey, DrawableSortKeyType keyType,
                                         RenderPassEffect& passEffect, MW7Core& core, const SceneViewData&,
                                         const EffectManager& effects) {
    // Set on every call, both on and off, so a change of render mode takes effect at the next
    // gathering. It has to precede the rebuild of the shader effect list, from which the shader is
    // then chosen.
    passEffect.GetEffectList().Set(IRRADIANCE, m_LightProbeRenderMode == RENDER_MODE_SH_FUNC);
    passEffect.BuildShaderEffectList(effects);
    passEffect.UpdateShader(effects, core.GetShaderManager(), SHADER_TYPE_LIGHTPROBE, &LightProbeRenderer::GetVertexDecl(),
                            -1, 1);
    sortKey = ProbeSortKey(keyType);
}

}  // namespace tvk::graphics
