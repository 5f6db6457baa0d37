/*
 * Keeps the distance fog's colour, planes and angle terms as values that ease over time, and turns
 * them into two shader vectors. Setters only give the easing values new targets; Update samples
 * them at one time, derives the vectors and sends them on, and draws then bind the block or set
 * the same vectors as plain uniforms. A setter therefore shows only after the next Update. The
 * developer controls write to the same easing values with zero duration.
 */
#include "graphics/marrow7/materials/shadereffects/fog_effect.h"

#include <algorithm>
#include <cmath>

#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_tweaks.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/time/frame_time.h"
#include "tvl/string/hashed_string.h"
#include "tweaky/colour_picker.h"
#include "tweaky/container.h"
#include "tweaky/container_group.h"

namespace tvk::graphics {

void FogEffect::SetFogColour(const math::Vector4T<float>& colour, int64_t durationMs, uint64_t nowMs) {
    m_fogColour.SetValue(colour, durationMs, nowMs);
}

void FogEffect::SetFogDistance(const std::pair<float, float>& nearFar, int64_t durationMs, uint64_t nowMs) {
    // Planes are stored divided by 64: a near of 640 and a far of 6400 are kept as 10 and 100.
    m_fogDistance.SetValue(math::Vector2T<float>(nearFar.first / 64.0f, nearFar.second / 64.0f), durationMs, nowMs);
}

void FogEffect::SetFogConstantAngleFalloff(float value, int64_t durationMs, uint64_t nowMs) {
    m_constantAngleFalloff.SetValue(value, durationMs, nowMs);
}

void FogEffect::SetFogDepthAngleFalloff(float value, int64_t durationMs, uint64_t nowMs) {
    m_depthAngleFalloff.SetValue(value, durationMs, nowMs);
}

void FogEffect::SetFogAngleOffset(float value, int64_t durationMs, uint64_t nowMs) {
    m_angleOffset.SetValue(value, durationMs, nowMs);
}

void FogEffect::CalculateFogNearFarPlane(float& nearOut, float& farOut, float start, float end, float limit) {
    // Turns stored units back by multiplying by 64. Start 10, end 100 and limit 50 give 640 and
    // 3200; a limit of zero or less does not apply, so the far plane is then 6400.
    nearOut = start * 64.0f;
    farOut = limit > 0.0f ? std::min(limit, end) : end;
    farOut *= 64.0f;
}

void FogEffect::Update() {
    // With a manager the time follows its TRANSITIONS switch, so easing can be skipped as a whole;
    // without one the frame time is used.
    Update(m_effects != nullptr ? m_effects->TransitionTime() : FrameTime::GetCurrentTimeMS());
}

void FogEffect::Update(uint64_t timeMs) {
    // The intensity is applied at each update and not stored in the colour, so changing it needs
    // no new colour target.
    m_shaderConsts.m_fogColour = m_fogColour.GetValue(timeMs) * m_fogIntensity;
    m_currentFogDistance = m_fogDistance.GetValue(timeMs);
    const float nearDistance = m_currentFogDistance.x, farDistance = m_currentFogDistance.y;
    // Equal planes (the defaults among them) would send an infinite scale.
    const float inverseRange = farDistance > nearDistance ? 1.0f / (farDistance - nearDistance) : 0.0f;
    // A far distance of zero would be a divisor, so the falloff is then 0. With near 10, far 100,
    // a constant of 2 and a depth exponent of 1, it is 2 * 0.1 = 0.2.
    const float angleFalloff = farDistance != 0.0f ? m_constantAngleFalloff.GetValue(timeMs) *
                                                         std::pow(nearDistance / farDistance,
                                                                  m_depthAngleFalloff.GetValue(timeMs))
                                                   : 0.0f;
    m_shaderConsts.m_fogParams = {inverseRange, farDistance, angleFalloff, m_angleOffset.GetValue(timeMs)};
    // Comes last, once both vectors hold the values for this time.
    UpdateShaderConstants();
}

void FogEffect::SetTweakValues(const math::Vector3T<float>& colour, bool isSRGB) {
    // Changes only what the picker shows and how a later pick is converted; the fog keeps its
    // present colour.
    m_tweakColour = colour;
    m_tweakColourIsSRGB = isSRGB;
}

void FogEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&, Shader& shader) const {
    if (BindBlock(state, false)) return;
    // These are the vectors of the last Update, the same ones for every draw until the next.
    const math::Vector4T<float>& c = m_shaderConsts.m_fogColour;
    const math::Vector4T<float>& p = m_shaderConsts.m_fogParams;
    shader.GetProgram().SetShaderConstFloat4((*SV_U_FOG_COLOUR).m_name, c.x, c.y, c.z, c.w);
    shader.GetProgram().SetShaderConstFloat4((*SV_U_FOG_PARAMS).m_name, p.x, p.y, p.z, p.w);
}

void FogEffect::OnFogColourPicker(const tweak::Event& event) {
    // The cast is unchecked, so this handler may only be attached to a colour picker; a null
    // control stays null and is caught below.
    auto* picker = static_cast<tweak::ColourPicker*>(event.control.get());
    if (picker == nullptr) return;
    if (event.name == tweak::Event::Changed) {
        m_tweakColour = picker->GetColour3();
        m_fogIntensity = picker->GetIntensity();
        math::Vector3T<float> c = m_tweakColour;
        // A power of 2.2 approximates the sRGB decoding: 0.5 becomes about 0.218. Only the local
        // copy is converted, so the picker is given back the colour that was picked.
        if (m_tweakColourIsSRGB) c = {std::pow(c.x, 2.2f), std::pow(c.y, 2.2f), std::pow(c.z, 2.2f)};
        // The intensity is left out because Update multiplies it in.
        SetFogColour(math::Vector4T<float>(c, 1.0f), 0, 0);
    } else if (event.name == tweak::Event::Shown) {
        picker->SetColour(m_tweakColour);
        picker->SetIntensity(m_fogIntensity);
    }
}

void FogEffect::InitialiseTweakVars(tweak::Container& container, EffectManager& effects) {
    container.AddCheckBox(
        "Distance Fog", [&effects](const tweak::Event& e) { Tweaky_LambdaToggleEffect(effects, e, FOG_DISTANCE); },
        effects.IsEnabled(FOG_DISTANCE));
    // The sliders start from the targets, not from values halfway through an easing. They point at
    // members and their handlers capture this, so the effect has to outlive the controls.
    m_tweakDistance = m_fogDistance.GetTarget();
    container.AddSlider("Distance Fog Start", 0.0f, 100000.0f, 10.0f, &m_tweakDistance.x, [this](const tweak::Event&) {
        // The slider works in stored units, so it bypasses SetFogDistance and its division by 64.
        // The other plane comes from the current target, which keeps a change made elsewhere from
        // being overwritten by an old slider copy.
        m_fogDistance.SetValue(math::Vector2T<float>(m_tweakDistance.x, m_fogDistance.GetTarget().y), 0, 0);
    });
    container.AddSlider("Distance Fog End", 0.0f, 100000.0f, 10.0f, &m_tweakDistance.y, [this](const tweak::Event&) {
        m_fogDistance.SetValue(math::Vector2T<float>(m_fogDistance.GetTarget().x, m_tweakDistance.y), 0, 0);
    });
    container.AddColourPickerHDR("Fog Colour", false, math::Range<float>(0.0f, 1.0f), math::Range<float>(0.0f, 10.0f),
                                 [this](const tweak::Event& e) { OnFogColourPicker(e); });
    m_tweakConstantAngleFalloff = m_constantAngleFalloff.GetTarget();
    m_tweakDepthAngleFalloff = m_depthAngleFalloff.GetTarget();
    m_tweakAngleOffset = m_angleOffset.GetTarget();
    container.AddSlider("Constant Angle Falloff", 0.0f, 128.0f, 1.0f, &m_tweakConstantAngleFalloff,
                        [this](const tweak::Event&) { SetFogConstantAngleFalloff(m_tweakConstantAngleFalloff, 0, 0); });
    container.AddSlider("Depth Angle Falloff", 0.0f, 128.0f, 1.0f, &m_tweakDepthAngleFalloff,
                        [this](const tweak::Event&) { SetFogDepthAngleFalloff(m_tweakDepthAngleFalloff, 0, 0); });
    container.AddSlider("Angle Offset", -1.0f, 1.0f, 0.0125f, &m_tweakAngleOffset,
                        [this](const tweak::Event&) { SetFogAngleOffset(m_tweakAngleOffset, 0, 0); });
}

void FogEffect::InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) {
    InitialiseTweakVars(*group.AddPage("Effects")->AddGroup("Distance Fog"), effects);
}

}  // namespace tvk::graphics
