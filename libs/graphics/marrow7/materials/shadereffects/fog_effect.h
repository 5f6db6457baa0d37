#pragma once
// Distance fog, the module of FOG_DISTANCE: a colour, an intensity, near
// and far distances and three angle terms, each change eased over a
// duration, evaluated once a frame into the "DistanceFog" block (a
// history-cached buffer at its slot, or two plain uniforms on a device
// without uniform buffers). Drawables ask WithinFoggedArea whether a draw
// lies beyond the near distance and so needs the fog switch at all.
#include <cstdint>
#include <utility>

#include "graphics/marrow7/materials/shadereffects/uniform_block_effect.h"
#include "math/easing/transitionable.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::tweak {
class Container;
struct Event;
}  // namespace tvk::tweak

namespace tvk::graphics {

// The "DistanceFog" block, 32 bytes.
struct FogShaderConsts {
    // Colour times intensity, all four channels.
    math::Vector4T<float> m_fogColour{0.0f, 0.0f, 0.0f, 0.0f};
    // (1 / (far - near), far, constant falloff x (near / far) ^ depth
    // falloff, angle offset); the first is 0 when far is not beyond near,
    // which the shaders take as no distance fog.
    math::Vector4T<float> m_fogParams{0.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(FogShaderConsts) == 32);

class FogEffect final : public UniformBlockEffect<FogShaderConsts> {
public:
    static constexpr int CONST_BUFFER_SLOT = 8;
    static inline const math::Vector4T<float> FOGCOLOUR_DEFAULT{0.0f, 0.0f, 0.0f, 1.0f};
    static inline const math::Vector2T<float> FOGDISTANCE_DEFAULT{100000.0f, 100000.0f};
    static constexpr float FOGCONSTANT_ANGLE_FALLOFF_DEFAULT = 32.0f;
    static constexpr float FOGDEPTH_ANGLE_FALLOFF_DEFAULT = 8.0f;
    static constexpr float FOG_ANGLE_OFFSET_DEFAULT = 0.0f;

    // Without a manager every transition runs as if TRANSITIONS were on.
    explicit FogEffect(const EffectManager* effects = nullptr, int slot = CONST_BUFFER_SLOT)
        : UniformBlockEffect(slot, "DistanceFog"), m_effects(effects) {}

    void SetFogColour(const math::Vector4T<float>& colour, int64_t durationMs, uint64_t nowMs);
    void SetFogIntensity(float intensity) { m_fogIntensity = intensity; }
    float GetFogIntensity() const { return m_fogIntensity; }
    // Eases towards (near / 64, far / 64) over `durationMs` from `nowMs`.
    void SetFogDistance(const std::pair<float, float>& nearFar, int64_t durationMs, uint64_t nowMs);
    void SetFogConstantAngleFalloff(float value, int64_t durationMs, uint64_t nowMs);
    void SetFogDepthAngleFalloff(float value, int64_t durationMs, uint64_t nowMs);
    void SetFogAngleOffset(float value, int64_t durationMs, uint64_t nowMs);
    // World start and end distances in tiles to the fog's planes: the end
    // capped by `limit` when that is above 0; both scaled by 64.
    static void CalculateFogNearFarPlane(float& nearOut, float& farOut, float start, float end, float limit);

    // The values at the frame time (at their targets while TRANSITIONS is
    // off) become current and are uploaded.
    void Update();
    void Update(uint64_t timeMs);
    void UpdateShaderConstants() { UploadBlock(); }
    const FogShaderConsts& GetShaderConsts() const { return m_shaderConsts; }

    // The current near distance is nearer than the squared distance given.
    bool WithinFoggedArea(float squaredDistance) const {
        return m_currentFogDistance.x * m_currentFogDistance.x < squaredDistance;
    }
    const math::Vector2T<float>& GetCurrentFogDistance() const { return m_currentFogDistance; }
    // The colour the developer picker shows, as the environment set it.
    void SetTweakValues(const math::Vector3T<float>& colour, bool isSRGB);

    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    // The "Distance Fog" panel.
    void InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) override;
    void InitialiseTweakVars(tweak::Container& container, EffectManager& effects);
    // The colour picker's events: a change applies the picked colour at
    // once, a request for its value shows the tweak colour and intensity.
    void OnFogColourPicker(const tweak::Event& event);

private:
    FogShaderConsts PackBlock() const override { return m_shaderConsts; }

    const EffectManager* m_effects;
    FogShaderConsts m_shaderConsts;
    math::Transitionable<math::Vector4T<float>> m_fogColour{FOGCOLOUR_DEFAULT};
    math::Transitionable<math::Vector2T<float>> m_fogDistance{FOGDISTANCE_DEFAULT};
    math::Vector2T<float> m_currentFogDistance{FOGDISTANCE_DEFAULT};
    math::Transitionable<float> m_constantAngleFalloff{FOGCONSTANT_ANGLE_FALLOFF_DEFAULT};
    math::Transitionable<float> m_depthAngleFalloff{FOGDEPTH_ANGLE_FALLOFF_DEFAULT};
    math::Transitionable<float> m_angleOffset{FOG_ANGLE_OFFSET_DEFAULT};
    float m_fogIntensity = 0.5f;
    math::Vector3T<float> m_tweakColour{0.0f, 0.0f, 0.0f};
    bool m_tweakColourIsSRGB = true;
    // The distance sliders' targets.
    math::Vector2T<float> m_tweakDistance{FOGDISTANCE_DEFAULT};
    float m_tweakConstantAngleFalloff = FOGCONSTANT_ANGLE_FALLOFF_DEFAULT;
    float m_tweakDepthAngleFalloff = FOGDEPTH_ANGLE_FALLOFF_DEFAULT;
    float m_tweakAngleOffset = FOG_ANGLE_OFFSET_DEFAULT;
};

}  // namespace tvk::graphics
