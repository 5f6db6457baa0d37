#pragma once
// Simple atmospheric scattering, the module of LIGHT_SCATTERING: how much
// of a surface's colour is lost with distance (out-scattering) and how much
// sky light is added (in-scattering), tinted, beyond a start distance.
// Every value eases to a new target over a duration; Update evaluates them
// at the frame time (at their targets while TRANSITIONS is off) into the
// "SimpleScattering" block, a history-cached buffer at its slot, or four
// plain uniforms on a device without uniform buffers.
#include <cstdint>

#include "graphics/marrow7/materials/shadereffects/uniform_block_effect.h"
#include "math/easing/transitionable.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::tweak {
class Container;
struct Event;
}  // namespace tvk::tweak

namespace tvk::graphics {

// What callers set, and the "SimpleScattering" block (64 bytes; each
// three-vector padded to 16). In the module's shader-side copy the colours
// carry their intensities and the density is times 1000.
struct SimpleScatteringParams {
    math::Vector3T<float> m_outscatteringAmount{0.3f, 0.3f, 0.3f};
    float m_pad0 = 0.0f;
    math::Vector3T<float> m_inscatteringAmount{0.3f, 0.3f, 0.5f};
    float m_pad1 = 0.0f;
    math::Vector3T<float> m_scatteringTintColour{0.6f, 0.6f, 0.6f};
    float m_pad2 = 0.0f;
    // (density, start distance, object falloff, horizon falloff).
    math::Vector4T<float> m_parameters{0.00001f, 17500.0f, 8.0f, 1.5f};
};
static_assert(sizeof(SimpleScatteringParams) == 64);

class LightScatteringEffect final : public UniformBlockEffect<SimpleScatteringParams> {
public:
    static constexpr int CONST_BUFFER_SLOT = 3;
    static inline const math::Vector3T<float> DEF_OUTSCATTERING_AMOUNT{0.3f, 0.3f, 0.3f};
    static inline const math::Vector3T<float> DEF_INSCATTERING_AMOUNT{0.3f, 0.3f, 0.5f};
    static inline const math::Vector3T<float> DEF_SCATTERING_TINT{0.6f, 0.6f, 0.6f};
    static constexpr float DEF_SCATTERING_DENSITY = 0.00001f;
    static constexpr float DEF_SCATTERING_START_DISTANCE = 17500.0f;
    static constexpr float DEF_SCATTERING_OBJECT_FALLOFF = 8.0f;
    static constexpr float DEF_SCATTERING_HORIZON_FALLOFF = 1.5f;
    // The shaders take the density back by this.
    static constexpr float DENSITY_UPLOAD_SCALE = 1000.0f;

    // Without a manager every transition runs as if TRANSITIONS were on.
    explicit LightScatteringEffect(const EffectManager* effects = nullptr, int slot = CONST_BUFFER_SLOT);

    // All seven values ease to the record's from `nowMs`; a duration below
    // 1 ms jumps.
    void SetScatteringParams(const SimpleScatteringParams& params, int64_t durationMs, uint64_t nowMs);
    void SetOutscatteringAmount(const math::Vector3T<float>& value, int64_t durationMs, uint64_t nowMs);
    void SetInscatteringAmount(const math::Vector3T<float>& value, int64_t durationMs, uint64_t nowMs);
    void SetScatteringTintColour(const math::Vector3T<float>& value, int64_t durationMs, uint64_t nowMs);
    void SetScatteringDensity(float value, int64_t durationMs, uint64_t nowMs);
    void SetScatteringStartDistance(float value, int64_t durationMs, uint64_t nowMs);
    void SetObjectFalloff(float value, int64_t durationMs, uint64_t nowMs);
    void SetHorizonFalloff(float value, int64_t durationMs, uint64_t nowMs);
    const math::Transitionable<float>& GetObjectFalloff() const { return m_objectFalloff; }

    void Update();
    void Update(uint64_t timeMs);
    // The shader-side copy into the buffer; nothing without uniform buffers.
    void UpdateShaderConstants() { UploadBlock(); }
    const SimpleScatteringParams& GetShaderParams() const { return m_shaderParams; }

    // The three intensities start at 1.
    bool Initialise() override;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    // The "Simple Scattering" panel.
    void InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) override;
    void InitialiseTweakVars(tweak::Container& container, EffectManager& effects);

private:
    // An HDR picker over a colour's target and its intensity's target.
    void AddColourTweak(tweak::Container& container, const char* name, math::Transitionable<math::Vector3T<float>>& colour,
                        math::Transitionable<float>& intensity);
    // An edit field showing a target with "%f" and setting it at once.
    void AddValueTweak(tweak::Container& container, const char* name, math::Transitionable<float>& value);

    SimpleScatteringParams PackBlock() const override { return m_shaderParams; }

    const EffectManager* m_effects;
    SimpleScatteringParams m_shaderParams;
    math::Transitionable<math::Vector3T<float>> m_outscatteringAmount{DEF_OUTSCATTERING_AMOUNT};
    math::Transitionable<math::Vector3T<float>> m_inscatteringAmount{DEF_INSCATTERING_AMOUNT};
    math::Transitionable<math::Vector3T<float>> m_scatteringTintColour{DEF_SCATTERING_TINT};
    math::Transitionable<float> m_density{DEF_SCATTERING_DENSITY};
    math::Transitionable<float> m_startDistance{DEF_SCATTERING_START_DISTANCE};
    math::Transitionable<float> m_objectFalloff{DEF_SCATTERING_OBJECT_FALLOFF};
    math::Transitionable<float> m_horizonFalloff{DEF_SCATTERING_HORIZON_FALLOFF};
    math::Transitionable<float> m_tintIntensity{1.0f};
    math::Transitionable<float> m_inscatteringIntensity{1.0f};
    math::Transitionable<float> m_outscatteringIntensity{1.0f};
    float m_tweakDensity = DEF_SCATTERING_DENSITY;
};

}  // namespace tvk::graphics
