/*
 * Evaluates one directional light at the effect manager's transition time, packs the result into
 * m_shaderConsts and delivers it to shader programs. Setters that affect the packed values change
 * the light first and then run Update, which packs and uploads. Draws take the values already
 * packed and do not look at the light again, so a change that skips Update stays invisible. The
 * tweak controls hold their own direction, colour and intensities, and reach the light through the
 * same setters as other callers.
 */
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"

#include <cmath>

#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "tvl/string/hashed_string.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/slider.h"
#include "tweaky/container_group.h"

namespace tvk::graphics {

SunlightDirectLighting::SunlightDirectLighting(MW7Core& core, int slot)
    : UniformBlockEffect(slot, "Sunlight"), m_core(core) {}

SunlightDirectLighting::~SunlightDirectLighting() = default;

bool SunlightDirectLighting::Initialise() {
    const bool created = CreateRenderingResources();
    // A transition set before the effect was first enabled is dropped.
    m_directionalLight.SetDirection(m_directionalLight.GetDirection(0), 0, 0);
    m_directionalLight.SetAmbientColour(m_directionalLight.GetAmbientColour(0), 0, 0);
    m_directionalLight.SetColour(m_directionalLight.GetColour(0), 0, 0);
    // CreateRenderingResources has already packed and uploaded once, but before the resets above.
    // This second pass puts the settled light into the block.
    Update();
    return created;
}

bool SunlightDirectLighting::CreateRenderingResources() {
    const bool created = UniformBlockEffect::CreateRenderingResources();
    // Runs whatever the base returned, so m_shaderConsts is filled even when creation failed. The
    // plain uniforms are read from it.
    Update();
    return created;
}

void SunlightDirectLighting::Update() {
    // One time serves all three values, so direction and colours in transition belong to the same
    // moment.
    const uint64_t t = m_core.GetEffectManager().TransitionTime();
    // The light stores the way its rays travel, while shaders get the way back to the sun. A
    // direction of (0, -2, 0) becomes (0, 1, 0), so the stored length has no effect.
    const math::Vector3T<float> inverse = math::Vector3Normalize(-m_directionalLight.GetDirection(t));
    m_shaderConsts.m_invDirection = math::Vector4T<float>(inverse, 0.0f);
    // The scale is applied to the packed value and not to the light, so GetAmbientColour still
    // returns the unscaled colour. An ambient of 0.4 with a scale of 0.5 packs 0.2. A new
    // m_ambientScale shows only after the next Update.
    m_shaderConsts.m_ambientColour =
        math::Vector4T<float>(m_directionalLight.GetAmbientColour(t) * m_ambientScale, 1.0f);
    m_shaderConsts.m_colour = math::Vector4T<float>(m_directionalLight.GetColour(t), 1.0f);
    // PackBlock returns m_shaderConsts, so all three fields must be written before this call.
    UploadBlock();
}

void SunlightDirectLighting::SetDirection(const math::Vector3T<float>& direction, int64_t durationMs, uint64_t nowMs) {
    m_directionalLight.SetDirection(direction, durationMs, nowMs);
    Update();
}

void SunlightDirectLighting::SetColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs) {
    m_directionalLight.SetColour(colour, durationMs, nowMs);
    Update();
}

void SunlightDirectLighting::SetAmbientColour(const math::Vector3T<float>& colour, int64_t durationMs,
                                              uint64_t nowMs) {
    m_directionalLight.SetAmbientColour(colour, durationMs, nowMs);
    Update();
}

// Needs no Update, because the anti colour is not among the values Update packs.
void SunlightDirectLighting::SetAntiColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs) {
    m_directionalLight.SetAntiColour(colour, durationMs, nowMs);
}

// Replaces the whole light, running transitions included. SunlightEffectSaveRestore relies on this
// to put a saved light back.
void SunlightDirectLighting::SetSunlight(const DirectionalLight& light) {
    m_directionalLight = light;
    Update();
}

void SunlightDirectLighting::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                                Shader& shader) const {
    SetShaderConstantsDirect(state, shader.GetProgram());
}

void SunlightDirectLighting::SetShaderConstantsDirect(render::DrawCallState& state,
                                                      render::ShaderProgram& program) const {
    // Once the block is bound the program reads its values there, and the plain uniforms below are
    // left unset.
    if (BindBlock(state, false)) return;
    static const HashedString invSunDirection("uInvSunDirection");
    static const HashedString ambientColour("uAmbientColour");
    static const HashedString sunColour("uSunColour");
    const DirectionalLight::ShaderConsts& c = m_shaderConsts;
    // The plain uniforms have three components, so the w that Update packed is dropped here.
    program.SetShaderConstFloat3(invSunDirection, c.m_invDirection.x, c.m_invDirection.y, c.m_invDirection.z);
    program.SetShaderConstFloat3(ambientColour, c.m_ambientColour.x, c.m_ambientColour.y, c.m_ambientColour.z);
    program.SetShaderConstFloat3(sunColour, c.m_colour.x, c.m_colour.y, c.m_colour.z);
}

void SunlightDirectLighting::SetTweakValues(const math::Vector3T<float>& direction, const math::Vector3T<float>& colour,
                                            float sunIntensity, float ambientIntensity, float brightnessOffset,
                                            bool useGammaCorrection) {
    m_tweakDirection = direction;
    m_tweakColour = colour;
    m_sunIntensity = sunIntensity;
    m_ambientIntensity = ambientIntensity;
    m_brightnessOffset = brightnessOffset;
    m_useGammaCorrection = useGammaCorrection;
}

math::Vector3T<float> SunlightDirectLighting::GetTweakLinearColour() const {
    if (!m_useGammaCorrection) return m_tweakColour;
    // A channel of 0.5 becomes about 0.218, while 0 and 1 stay as they are. Channels must not be
    // negative, since pow gives NaN for a negative base with this exponent.
    return {std::pow(m_tweakColour.x, 2.2f), std::pow(m_tweakColour.y, 2.2f), std::pow(m_tweakColour.z, 2.2f)};
}

// The component must point into m_tweakDirection, because the callback writes through it and then
// sends that whole vector. Both the pointer and this are captured, so the effect must outlive the
// control.
void SunlightDirectLighting::CreateTweakDirectionSlider(tweak::Container& container, const char* name,
                                                        float* component) {
    container.AddSlider(name, -100.0f, 100.0f, 1.0f, [this, component](const tweak::Event& event) {
        auto* slider = static_cast<tweak::Slider*>(event.control.get());
        if (event.name == tweak::Event::Changed) {
            *component = slider->GetCurrentValue();
            // The other two axes come from the tweak copy, not from the light's present direction.
            SetDirection(m_tweakDirection, 0, 0);
        } else if (event.name == tweak::Event::Shown) {
            // The slider is not bound to the field, so it takes the stored value when shown. This
            // is how values from SetTweakValues reach it.
            slider->SetSlider(*component);
        }
    });
}

void SunlightDirectLighting::InitialiseTweakVars(tweak::Container& group, EffectManager&) {
    shared_ptr<tweak::Container> container = group.AddGroup("Sunlight");
    shared_ptr<tweak::Container> position = container->AddGroup("Sun Position");
    CreateTweakDirectionSlider(*position, "X", &m_tweakDirection.x);
    CreateTweakDirectionSlider(*position, "Y", &m_tweakDirection.y);
    CreateTweakDirectionSlider(*position, "Z", &m_tweakDirection.z);
    // The colour picker as its colour channels (0 to 1) and its intensity (0 to 10).
    shared_ptr<tweak::Container> colour = container->AddGroup("Sun Colour");
    // Shared by the three channels and the intensity. It reads the members and not the event's
    // value, so it counts on each slider having written its field before Changed arrives.
    const auto applyColour = [this](const tweak::Event& event) {
        if (event.name != tweak::Event::Changed) return;
        const math::Vector3T<float> c = GetTweakLinearColour();
        SetColour(c * m_sunIntensity, 0, 0);
        // The sun's colour also tints the ambient light. With an offset of 0.5 and an ambient
        // intensity of 2 the factor is 3; an offset of -1 turns the ambient light off.
        SetAmbientColour(c * ((m_brightnessOffset + 1.0f) * m_ambientIntensity), 0, 0);
    };
    colour->AddSlider("R", 0.0f, 1.0f, 0.001f, &m_tweakColour.x, applyColour);
    colour->AddSlider("G", 0.0f, 1.0f, 0.001f, &m_tweakColour.y, applyColour);
    colour->AddSlider("B", 0.0f, 1.0f, 0.001f, &m_tweakColour.z, applyColour);
    colour->AddSlider("Intensity", 0.0f, 10.0f, 0.001f, &m_sunIntensity, applyColour);
    // Has a callback of its own because this level leaves the sun colour unchanged.
    container->AddSlider("Ambient", 0.0f, 10.0f, 0.001f, &m_ambientIntensity, [this](const tweak::Event& event) {
        if (event.name != tweak::Event::Changed) return;
        SetAmbientColour(GetTweakLinearColour() * ((m_brightnessOffset + 1.0f) * m_ambientIntensity), 0, 0);
    });
}

void SunlightDirectLighting::InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) {
    InitialiseTweakVars(*group.AddPage("Effects"), effects);
}

}  // namespace tvk::graphics
