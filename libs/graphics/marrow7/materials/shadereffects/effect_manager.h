#pragma once
// The registry of the 121 effect types: which are switched on, the effect
// list a draw's shader is chosen by, and the modules that set constants and
// bind their constant blocks for it. A type's object is initialised on its
// first successful enable and stays initialised; disabling only takes it out
// of the enabled list.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "graphics/marrow7/materials/shaders/effect_list.h"

namespace tvk::graphics {

class EffectManager {
public:
    EffectManager();
    ~EffectManager();
    EffectManager(const EffectManager&) = delete;
    EffectManager& operator=(const EffectManager&) = delete;

    void Destroy();

    void EnableEffect(EffectType type, bool enable);
    void DisableEffect(EffectType type) { EnableEffect(type, false); }
    // The state asked for, even when enabling then fails.
    bool ToggleEffect(EffectType type);
    bool IsEnabled(EffectType type) const { return m_enabledEffects.Contains(type); }
    // When easing values are read: now while TRANSITIONS is on; otherwise
    // the end of time, where every value stands at its target.
    uint64_t TransitionTime() const;

    // The enabled effects among those wanted: the list a shader is chosen by.
    EffectList BuildShaderEffectList(const EffectList& wanted) const { return m_enabledEffects & wanted; }
    // The constants of every enabled module of the list, in type order.
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context, Shader& shader,
                            EffectList list) const;
    // Every type of the list binds its constant block to the program; nothing
    // on a device without uniform buffers.
    void BindConstBufferToShader(render::ShaderProgram& program, const EffectList& list) const;

    void CreateRenderingResources();
    void DestroyRenderingResources();
    // The core's large targets may be made: each initialised module makes
    // what it held back; one that cannot is disabled as a refused quality is.
    void OnLargeTargetsReleased();
    void OnEndFrame();
    // Every object's debug drawing and developer controls, in type order.
    void RenderDebug(const render::Viewport& viewport) const;
    void InitialiseTweakVars(tweak::ContainerGroup& group);
    // A module that refuses the quality is disabled; it is asked for its
    // quality again when it is next enabled, and stays off while it refuses.
    void SetEffectsQuality(GraphicsQuality quality);
    bool SetEffectQuality(EffectType type, GraphicsQuality quality);
    GraphicsQuality GetEffectQuality(EffectType type) const;

    bool HasEffect(EffectType type) const { return m_effects[type] != nullptr; }
    // The caller names the module class of the type.
    template <class T>
    T& GetEffect(EffectType type) {
        return static_cast<T&>(*m_effects[type]);
    }
    template <class T>
    const T& GetEffect(EffectType type) const {
        return static_cast<const T&>(*m_effects[type]);
    }

    const EffectList& GetModuleEffects() const { return m_moduleEffects; }
    const EffectList& GetActiveEffects() const { return m_activeEffects; }

    // Replaces a type's object; for tests, before the type is first enabled.
    void SetEffectObject(EffectType type, std::unique_ptr<Effect> effect, bool isModule);

private:
    template <class F>
    void ForEach(const EffectList& list, F&& f) const;
    // SetQuality with the failure's consequence: the type goes off.
    bool ApplyQuality(EffectType type, GraphicsQuality quality);

    EffectList m_enabledEffects;
    EffectList m_moduleEffects;
    EffectList m_activeEffects;
    EffectList m_initialisedEffects;
    // Modules whose last quality change failed: they hold no resources.
    EffectList m_failedQualityEffects;
    std::unique_ptr<Effect> m_effects[EFFECT_TYPE_COUNT];
};

// Enable states by effect type, kept in type order in place (room for
// every type, no heap), so scoped changes cost nothing to make per frame.
class EffectStateMap {
public:
    EffectStateMap() { m_states.fill(ABSENT); }
    EffectStateMap(std::initializer_list<std::pair<EffectType, bool>> states) : EffectStateMap() {
        for (const auto& [type, enable] : states) Set(type, enable);
    }
    // A later entry for a type replaces the earlier one.
    void Set(EffectType type, bool enable) {
        if (type >= 0 && type < EFFECT_TYPE_COUNT) m_states[type] = enable ? 1 : 0;
    }
    bool Contains(EffectType type) const { return type >= 0 && type < EFFECT_TYPE_COUNT && m_states[type] != ABSENT; }
    bool Get(EffectType type) const { return Contains(type) && m_states[type] == 1; }
    size_t Size() const {
        size_t n = 0;
        for (int8_t state : m_states) n += state != ABSENT ? 1 : 0;
        return n;
    }
    // Visits the entries in ascending type order.
    template <class F>
    void ForEach(F&& f) const {
        for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
            if (m_states[type] != ABSENT) f(EffectType(type), m_states[type] == 1);
        }
    }

private:
    static constexpr int8_t ABSENT = -1;
    std::array<int8_t, EFFECT_TYPE_COUNT> m_states;
};

// Sets the listed types for its lifetime, in type order, and gives each the
// state it had before when it ends. Types not listed are left alone.
class EffectStateSaveRestore {
public:
    EffectStateSaveRestore(EffectManager& manager, const EffectStateMap& states);
    ~EffectStateSaveRestore();
    EffectStateSaveRestore(const EffectStateSaveRestore&) = delete;
    EffectStateSaveRestore& operator=(const EffectStateSaveRestore&) = delete;

private:
    EffectManager& m_manager;
    EffectStateMap m_saved;
};

}  // namespace tvk::graphics
