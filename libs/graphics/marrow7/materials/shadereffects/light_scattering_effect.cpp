/*
 * Keeps seven scattering values and three colour intensities as separate transitions and turns
 * them into one shader record per update. The setters and the tweak widgets only change the
 * transitions; Update samples them all at one time, stores the products and the scaled density in
 * m_shaderParams, and then uploads. SetShaderConstants binds the block or writes the same record
 * as plain uniforms, so a changed value reaches a draw only after an Update. The tweak callbacks
 * keep references to the effect's members, so the effect must outlive the panel that holds them.
 */
#include "graphics/marrow7/materials/shadereffects/light_scattering_effect.h"

#include <cstdio>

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

LightScatteringEffect::LightScatteringEffect(const EffectManager* effects, int slot)
    : UniformBlockEffect(slot, "SimpleScattering"), m_effects(effects) {}

// The record is in caller units, with a plain density and colours without intensity. The one from
// GetShaderParams does not fit here: its density is already times 1000 and its colours already
// multiplied, so Update would apply both again. The three intensities are not touched and go on
// scaling the new colours.
void LightScatteringEffect::SetScatteringParams(const SimpleScatteringParams& params, int64_t durationMs,
                                                uint64_t nowMs) {
    SetOutscatteringAmount(params.m_outscatteringAmount, durationMs, nowMs);
    SetInscatteringAmount(params.m_inscatteringAmount, durationMs, nowMs);
    SetScatteringTintColour(params.m_scatteringTintColour, durationMs, nowMs);
    SetScatteringDensity(params.m_parameters.x, durationMs, nowMs);
    SetScatteringStartDistance(params.m_parameters.y, durationMs, nowMs);
    SetObjectFalloff(params.m_parameters.z, durationMs, nowMs);
    SetHorizonFalloff(params.m_parameters.w, durationMs, nowMs);
}

// This eases the colour alone. What the shader receives is its product with
// m_outscatteringIntensity, which is a transition of its own; the in-scattering and tint colours
// work the same way.
void LightScatteringEffect::SetOutscatteringAmount(const math::Vector3T<float>& value, int64_t durationMs,
                                                   uint64_t nowMs) {
    m_outscatteringAmount.SetValue(value, durationMs, nowMs);
}

void LightScatteringEffect::SetInscatteringAmount(const math::Vector3T<float>& value, int64_t durationMs,
                                                  uint64_t nowMs) {
    m_inscatteringAmount.SetValue(value, durationMs, nowMs);
}

void LightScatteringEffect::SetScatteringTintColour(const math::Vector3T<float>& value, int64_t durationMs,
                                                    uint64_t nowMs) {
    m_scatteringTintColour.SetValue(value, durationMs, nowMs);
}

// Takes the density unscaled, such as 0.00001; the upload factor is applied in Update.
void LightScatteringEffect::SetScatteringDensity(float value, int64_t durationMs, uint64_t nowMs) {
    m_density.SetValue(value, durationMs, nowMs);
}

void LightScatteringEffect::SetScatteringStartDistance(float value, int64_t durationMs, uint64_t nowMs) {
    m_startDistance.SetValue(value, durationMs, nowMs);
}

void LightScatteringEffect::SetObjectFalloff(float value, int64_t durationMs, uint64_t nowMs) {
    m_objectFalloff.SetValue(value, durationMs, nowMs);
}

void LightScatteringEffect::SetHorizonFalloff(float value, int64_t durationMs, uint64_t nowMs) {
    m_horizonFalloff.SetValue(value, durationMs, nowMs);
}

// The manager supplies the time so that its TRANSITIONS switch can take effect; without one, the
// plain frame time is used.
void LightScatteringEffect::Update() {
    Update(m_effects != nullptr ? m_effects->TransitionTime() : FrameTime::GetCurrentTimeMS());
}

// One time serves every transition, so values set together with the same start and duration stay
// in step. A colour component of 0.3 with intensity 2 is stored as 0.6, and the default density of
// 0.00001 as 0.01.
void LightScatteringEffect::Update(uint64_t t) {
    m_shaderParams.m_outscatteringAmount = m_outscatteringAmount.GetValue(t) * m_outscatteringIntensity.GetValue(t);
    m_shaderParams.m_inscatteringAmount = m_inscatteringAmount.GetValue(t) * m_inscatteringIntensity.GetValue(t);
    m_shaderParams.m_scatteringTintColour = m_scatteringTintColour.GetValue(t) * m_tintIntensity.GetValue(t);
    m_shaderParams.m_parameters = {m_density.GetValue(t) * DENSITY_UPLOAD_SCALE, m_startDistance.GetValue(t),
                                   m_objectFalloff.GetValue(t), m_horizonFalloff.GetValue(t)};
    // Has to come last, because PackBlock returns m_shaderParams as it stands at the upload.
    UpdateShaderConstants();
}

// Only the intensities are reset, at once because the duration is 0. An intensity picked before
// this call is lost, while colours, density, distance and falloffs keep their values.
bool LightScatteringEffect::Initialise() {
    for (math::Transitionable<float>* intensity :
         {&m_tintIntensity, &m_inscatteringIntensity, &m_outscatteringIntensity}) {
        intensity->SetValue(1.0f, 0, 0);
    }
    return UniformBlockEffect::Initialise();
}

void LightScatteringEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                               Shader& shader) const {
    // Once the block is bound, the uniforms below are not needed. Otherwise they carry the same
    // products and scaled density, so the shader's arithmetic is the same either way.
    if (BindBlock(state, false)) return;
    render::ShaderProgram& program = shader.GetProgram();
    const auto set3 = [&program](const HashedString& name, const math::Vector3T<float>& v) {
        program.SetShaderConstFloat3(name, v.x, v.y, v.z);
    };
    set3((*SV_U_OUTSCATTERING_AMOUNT).m_name, m_shaderParams.m_outscatteringAmount);
    set3((*SV_U_INSCATTERING_AMOUNT).m_name, m_shaderParams.m_inscatteringAmount);
    set3((*SV_U_SCATTERING_TINT_COLOUR).m_name, m_shaderParams.m_scatteringTintColour);
    const math::Vector4T<float>& p = m_shaderParams.m_parameters;
    program.SetShaderConstFloat4((*SV_U_SCATTERING_PARAMETERS).m_name, p.x, p.y, p.z, p.w);
}

// Both transitions are captured by reference and used long after this returns, so callers must
// pass members of the effect, not locals.
void LightScatteringEffect::AddColourTweak(tweak::Container& container, const char* name,
                                           math::Transitionable<math::Vector3T<float>>& colour,
                                           math::Transitionable<float>& intensity) {
    container.AddColourPickerHDR(name, false, math::Range<float>(0.0f, 1.0f), math::Range<float>(0.0f, 10.0f),
                                 [&colour, &intensity](const tweak::Event& event) {
                                     auto* picker = static_cast<tweak::ColourPicker*>(event.control.get());
                                     if (picker == nullptr) return;
                                     // Colour and intensity are stored apart, as Update multiplies
                                     // them; storing the product as the colour would apply the
                                     // intensity twice.
                                     if (event.name == tweak::Event::Changed) {
                                         colour.SetValue(picker->GetColour3(), 0, 0);
                                         intensity.SetValue(picker->GetIntensity(), 0, 0);
                                     } else if (event.name == tweak::Event::Shown) {
                                         // Targets are shown rather than current values, so a
                                         // picker opened in the middle of a transition shows where
                                         // it will end.
                                         picker->SetColour(colour.GetTarget());
                                         picker->SetIntensity(intensity.GetTarget());
                                     }
                                 });
}

void LightScatteringEffect::AddValueTweak(tweak::Container& container, const char* name,
                                          math::Transitionable<float>& value) {
    // `this` is captured for m_effects, which is read when the event arrives. Without a manager
    // the field still shows its value, but edits are ignored.
    container.AddEditField(name, 100, [this, &value](const tweak::Event& event) {
        if (!event.control) return;
        if (event.name == tweak::Event::Shown) {
            // The default density prints as "0.000010". Even the largest float needs only 39
            // digits, a sign, a point and six decimals, 47 characters, so 64 is enough.
            char text[64];
            std::snprintf(text, sizeof(text), "%f", double(value.GetTarget()));
            event.control->SetValue(text);
        } else if (event.name == tweak::Event::Changed && m_effects != nullptr) {
            // The helper takes a mutable manager while the effect holds a const pointer, hence the
            // cast. The entered number becomes the target with no easing.
            Tweaky_LambdaEditFieldChange<float>(const_cast<EffectManager&>(*m_effects), event, LIGHT_SCATTERING,
                                                [&value](float entered, Effect&) {
                                                    value.SetValue(entered, 0, FrameTime::GetCurrentTimeMS());
                                                });
        }
    });
}

void LightScatteringEffect::InitialiseTweakVars(tweak::Container& container, EffectManager& effects) {
    container.AddCheckBox(
        "SimpleScattering", [&effects](const tweak::Event& e) { Tweaky_LambdaToggleEffect(effects, e, LIGHT_SCATTERING); },
        effects.IsEnabled(LIGHT_SCATTERING));
    container.AddCheckBox(
        "Skybox Scattering",
        [&effects](const tweak::Event& e) { Tweaky_LambdaToggleEffect(effects, e, SKYBOX_LIGHT_SCATTERING); },
        effects.IsEnabled(SKYBOX_LIGHT_SCATTERING));
    // The slider works on m_tweakDensity through a pointer, so it is loaded with the present
    // target first; otherwise the slider would start from the member's default.
    m_tweakDensity = m_density.GetTarget();
    // The top of the range, 0.001, is uploaded as 1, and the default of 0.00001 lies ten steps
    // above zero. The edit field below sets the same transition.
    container.AddSlider("Scattering Density", 0.0f, 0.001f, 0.000001f, &m_tweakDensity,
                        [this](const tweak::Event&) { m_density.SetValue(m_tweakDensity, 0, 0); });
    AddValueTweak(container, "ScatteringDensity", m_density);
    AddValueTweak(container, "ScatteringStartDistance", m_startDistance);
    AddValueTweak(container, "ScatteringObjectFalloff", m_objectFalloff);
    AddValueTweak(container, "ScatteringHoizonFalloff", m_horizonFalloff);
    AddColourTweak(container, "Scattering Tint", m_scatteringTintColour, m_tintIntensity);
    AddColourTweak(container, "Outscattering Amount", m_outscatteringAmount, m_outscatteringIntensity);
    AddColourTweak(container, "Inscattering Amount", m_inscatteringAmount, m_inscatteringIntensity);
}

// Only picks the page and group; the widgets are all made by the container overload, which can
// also fill a container from elsewhere.
void LightScatteringEffect::InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) {
    InitialiseTweakVars(*group.AddPage("Effects")->AddGroup("Simple Scattering"), effects);
}

}  // namespace tvk::graphics
