/*
 * Builds one object for each effect type and steers them through a few bit lists. Enabling a type
 * initialises its object the first time and afterwards mostly flips a bit. The active list,
 * enabled types that are also modules, is kept up to date on each change so that setting a draw's
 * constants needs one intersection and a walk. Resource, frame-end and quality calls go to
 * initialised types whether or not they are enabled. A module that fails a quality change is
 * remembered, so that its next enable asks for the resources again.
 */
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"

#include <limits>

#include "core/assert.h"
#include "graphics/marrow7/materials/shadereffects/clip_plane_effect.h"
#include "graphics/marrow7/materials/shadereffects/debug_effects.h"
#include "graphics/marrow7/materials/shadereffects/fog_effect.h"
#include "graphics/marrow7/materials/shadereffects/light_scattering_effect.h"
#include "graphics/marrow7/materials/shadereffects/stipple_cutout_effect.h"
#include "graphics/marrow7/materials/shadereffects/vertex_transforms_2d_effect.h"
#include "graphics/marrow7/materials/shadereffects/view_transforms_effect.h"
#include "graphics/marrow7/materials/shadereffects/viewport_lookup_scale.h"
#include "hal/time/frame_time.h"
#include "graphics/marrow7/materials/shadereffects/water_common_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_emissive_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_extinction_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_foam_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_normal_maps_shader_effect.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "logger/logger.h"

namespace tvk::graphics {

uint64_t EffectManager::TransitionTime() const {
    return IsEnabled(TRANSITIONS) ? FrameTime::GetCurrentTimeMS() : std::numeric_limits<uint64_t>::max();
}

namespace {

// The constant-buffer slot of the view transforms, vertex and pixel stage.
constexpr int VIEW_TRANSFORMS_SLOT = 0;
constexpr int CLIP_PLANE_SLOT = 9;

// The module behind an effect type, or null for a type that has none (a
// plain Effect stands there).
std::unique_ptr<Effect> MakeModule(EffectType type, EffectManager* manager) {
    // A class returned here has to derive from ShaderEffect, because the quality methods cast
    // module objects to it without a check.
    switch (type) {
        case VIEW_TRANSFORMS: return std::make_unique<ViewTransformsEffect>(VIEW_TRANSFORMS_SLOT);
        case CLIP_PLANE: return std::make_unique<ClipPlaneEffect>(CLIP_PLANE_SLOT);
        case VIEWPORTLOOKUPSCALE: return std::make_unique<ViewportLookupScale>(ViewportLookupScale::CONST_BUFFER_SLOT);
        case FOG_DISTANCE: return std::make_unique<FogEffect>(manager, FogEffect::CONST_BUFFER_SLOT);
        case LIGHT_SCATTERING:
            return std::make_unique<LightScatteringEffect>(manager, LightScatteringEffect::CONST_BUFFER_SLOT);
        case WATER_COMMON: return std::make_unique<WaterCommonShaderEffect>(manager);
        case VERTEX_TRANSFORMS2D: return std::make_unique<VertexTransforms2D>();
        case WATER_NORMAL_MAPS: return std::make_unique<WaterNormalMapsShaderEffect>();
        case WATER_FOAM_MAP: return std::make_unique<WaterFoamShaderEffect>();
        case WATER_EXTINCTION: return std::make_unique<WaterExtinctionShaderEffect>();
        case WATER_EMISSIVE: return std::make_unique<WaterEmissiveShaderEffect>();
        case STIPPLE_TRANSPARENCY_CUTOUT: return std::make_unique<StippleCutoutEffect>();
        case DEBUG_EMISSIVE_SCALE: return std::make_unique<DebugEmissiveEffect>();
        case DEBUG_TEXEL_DENSITY: return std::make_unique<DebugTexelDensityEffect>();
        case DEBUG_MATERIAL_HIGHLIGHT: return std::make_unique<DebugMaterialHighlightEffect>();
        case DEBUG_TERRAIN_SPECULAR_MAX: return std::make_unique<DebugTerrainSpecularEffect>();
        default: return nullptr;
    }
}

}  // namespace

EffectManager::EffectManager() {
    // Modules are only constructed here; Initialise waits for the first enable. Plain types get an
    // object too, so no slot is null until Destroy.
    for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
        if (std::unique_ptr<Effect> module = MakeModule(EffectType(type), this)) {
            m_effects[type] = std::move(module);
            m_moduleEffects.Add(EffectType(type));
        } else {
            m_effects[type] = std::make_unique<Effect>();
        }
    }
}

EffectManager::~EffectManager() = default;

void EffectManager::Destroy() {
    // The lists keep their bits. The walks and EnableEffect skip empty slots, but GetEffect and
    // GetEffectQuality dereference the object and need it alive.
    for (auto& effect : m_effects) effect.reset();
}

void EffectManager::SetEffectObject(EffectType type, std::unique_ptr<Effect> effect, bool isModule) {
    // The initialised bit belongs to the type, not the object: a replacement put in after the
    // first enable would be switched on without its Initialise call.
    TVK_ASSERT(!m_initialisedEffects.Contains(type));
    m_effects[type] = std::move(effect);
    m_moduleEffects.Set(type, isModule);
    m_activeEffects = m_enabledEffects & m_moduleEffects;
}

template <class F>
void EffectManager::ForEach(const EffectList& list, F&& f) const {
    // Two 64-bit words have room for all the types; bit 3 of word 1, for example, is type 67.
    for (int word = 0; word < 2; ++word) {
        // The word is copied, so a callback that changes list membership does not disturb the
        // types still due from it.
        uint64_t bits = list.GetWord(word);
        while (bits != 0) {
            const int type = word * 64 + __builtin_ctzll(bits);
            // Clears the lowest set bit, binary 1100 becoming 1000, which makes the visits run in
            // ascending type order.
            bits &= bits - 1;
            if (type < EFFECT_TYPE_COUNT && m_effects[type]) f(EffectType(type), *m_effects[type]);
        }
    }
}

void EffectManager::EnableEffect(EffectType type, bool enable) {
    // Out-of-range types and slots emptied by Destroy are ignored without a log line.
    if (type < 0 || type >= EFFECT_TYPE_COUNT || !m_effects[type]) return;
    if (!enable) {
        m_enabledEffects.Remove(type);
    } else if (m_initialisedEffects.Contains(type)) {
        // A module left without resources by a refused quality asks again.
        if (!m_failedQualityEffects.Contains(type)) {
            m_enabledEffects.Add(type);
        } else if (static_cast<ShaderEffect&>(*m_effects[type]).OnQualityChange(GetEffectQuality(type))) {
            // The module has just accepted its stored quality through OnQualityChange. SetQuality
            // could not be used for this, as it returns true for an unchanged value without trying
            // anything.
            m_failedQualityEffects.Remove(type);
            m_enabledEffects.Add(type);
        } else {
            LOG_ERROR("Failed to initialise effect %s", EffectTypeStrings[type]);
        }
    } else if (!m_effects[type]->IsSupported()) {
        // Neither this branch nor a failed Initialise sets the initialised bit, so the next enable
        // starts again from the support check.
        LOG_WARN("Effect %s not enabled as it is unsupported", EffectTypeStrings[type]);
    } else if (m_effects[type]->Initialise()) {
        m_enabledEffects.Add(type);
        m_initialisedEffects.Add(type);
    } else {
        LOG_ERROR("Failed to initialise effect %s", EffectTypeStrings[type]);
    }
    // SetShaderConstants goes by this cached list alone, so it is rebuilt after disabling and
    // after failures as well.
    m_activeEffects = m_enabledEffects & m_moduleEffects;
}

bool EffectManager::ToggleEffect(EffectType type) {
    const bool wanted = !IsEnabled(type);
    EnableEffect(type, wanted);
    return wanted;
}

void EffectManager::SetShaderConstants(render::DrawCallState& state, render::RenderContext& context, Shader& shader,
                                       EffectList list) const {
    // The intersection leaves out plain effects, whose base SetShaderConstants is fatal, and any
    // module that is switched off at the time of the draw.
    ForEach(list & m_activeEffects,
            [&](EffectType, Effect& effect) { effect.SetShaderConstants(state, context, shader); });
}

void EffectManager::BindConstBufferToShader(render::ShaderProgram& program, const EffectList& list) const {
    TVK_ASSERT(program.IsReady());
    if (!EffectUniformBuffersSupported()) return;
    // The list is not cut down to active modules here, so a block is bound even for a type that is
    // switched off. Plain effects answer with the empty base method.
    ForEach(list, [&](EffectType, Effect& effect) { effect.BindConstBufferToShader(program); });
    // Every engine program's prelude declares the lookup-scale block: it is
    // kept off slot 0 (the view transforms) whether or not the list names it.
    if (!list.Contains(VIEWPORTLOOKUPSCALE) && m_effects[VIEWPORTLOOKUPSCALE]) {
        m_effects[VIEWPORTLOOKUPSCALE]->BindConstBufferToShader(program);
    }
}

void EffectManager::CreateRenderingResources() {
    // Disabled types are included: enabling an initialised type again normally creates nothing, so
    // its resources have to exist already.
    ForEach(m_initialisedEffects, [](EffectType, Effect& effect) { effect.CreateRenderingResources(); });
}

void EffectManager::DestroyRenderingResources() {
    // A module that keeps ShaderEffect's version gets OnQualityChange with the NONE level while
    // its stored quality stays, which lets CreateRenderingResources rebuild at the same level.
    ForEach(m_initialisedEffects, [](EffectType, Effect& effect) { effect.DestroyRenderingResources(); });
}

void EffectManager::OnLargeTargetsReleased() {
    ForEach(m_initialisedEffects, [this](EffectType type, Effect& effect) {
        if (effect.OnLargeTargetsReleased()) return;
        LOG_ERROR("Failed to initialise effect %s", EffectTypeStrings[type]);
        // Marked so that the next enable asks for the resources again and does not merely set the
        // bit. Plain types stay out, because that retry casts to ShaderEffect.
        if (m_moduleEffects.Contains(type)) m_failedQualityEffects.Add(type);
        // Disabling leaves the initialised list alone, so the walk over it goes on undisturbed.
        DisableEffect(type);
    });
}

void EffectManager::OnEndFrame() {
    ForEach(m_initialisedEffects, [](EffectType, Effect& effect) { effect.OnEndFrame(); });
}

void EffectManager::RenderDebug(const render::Viewport& viewport) const {
    // Goes through the array and not a list, so types that were never enabled are reached too.
    for (const auto& effect : m_effects) {
        if (effect) effect->RenderDebug(viewport);
    }
}

void EffectManager::InitialiseTweakVars(tweak::ContainerGroup& group) {
    for (const auto& effect : m_effects) {
        if (effect) effect->InitialiseTweakVars(group, *this);
    }
}

bool EffectManager::ApplyQuality(EffectType type, GraphicsQuality quality) {
    auto& module = static_cast<ShaderEffect&>(*m_effects[type]);
    // A refused quality is stored all the same: asking for it again retries.
    const bool retry = m_failedQualityEffects.Contains(type) && module.GetQuality() == quality;
    // If HIGH was refused and is asked for again, SetQuality would find HIGH already stored and
    // report success, so the retry goes straight to OnQualityChange.
    if (retry ? module.OnQualityChange(quality) : module.SetQuality(quality)) {
        // Success clears the failure but does not switch the type back on; that takes another
        // EnableEffect.
        m_failedQualityEffects.Remove(type);
        return true;
    }
    m_failedQualityEffects.Add(type);
    DisableEffect(type);
    return false;
}

void EffectManager::SetEffectsQuality(GraphicsQuality quality) {
    ForEach(m_initialisedEffects & m_moduleEffects, [&](EffectType type, Effect&) { ApplyQuality(type, quality); });
}

bool EffectManager::SetEffectQuality(EffectType type, GraphicsQuality quality) {
    // Nothing is stored for a type that is not yet initialised, although the answer is true.
    if (!m_initialisedEffects.Contains(type)) return true;
    if (GetEffectQuality(type) == quality) return true;
    return ApplyQuality(type, quality);
}

GraphicsQuality EffectManager::GetEffectQuality(EffectType type) const {
    return static_cast<const ShaderEffect&>(*m_effects[type]).GetQuality();
}

EffectStateSaveRestore::EffectStateSaveRestore(EffectManager& manager, const EffectStateMap& states)
    : m_manager(manager) {
    states.ForEach([this](EffectType type, bool enable) {
        // The state is read before the next line changes it. The manager is held by reference and
        // has to outlive this object.
        m_saved.Set(type, m_manager.IsEnabled(type));
        m_manager.EnableEffect(type, enable);
    });
}

EffectStateSaveRestore::~EffectStateSaveRestore() {
    // Restoring goes through EnableEffect, so a type that was on and has since refused a quality
    // is asked for it again here.
    m_saved.ForEach([this](EffectType type, bool enabled) { m_manager.EnableEffect(type, enabled); });
}

}  // namespace tvk::graphics
