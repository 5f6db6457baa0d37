/*
 * Declares one class per preference, most of which fix only a range, a default, a scoring rule and
 * an engine step, and leave storing, clamping and refusing to Option. Loading, a user change and
 * automatic lowering all go through the base's SetValue, which clamps to m_Range, stores m_value
 * and then calls ApplySettingImpl between the owner's two handlers. The unnamed last parameter of
 * ApplySettingImpl is therefore the previous value, while m_value already holds the new one.
 * Options that depend on another option keep a plain pointer to it, so the linked objects must
 * outlive each use of those pointers.
 */
#pragma once
// The engine's graphics quality options. Each narrows its range from what the
// device can do when it is made, switches effect types, post-processing or
// render targets when applied, and picks its automatic set-up value from the
// summed scores of performance modules. Textures and ground blending lean on
// each other: textures on force ground blending on, ground blending off forces
// textures off.
#include <functional>

#include "game/marrow5/clientoptions/options/option.h"

namespace tvk::render {
struct RenderDeviceCaps;
}

namespace tvk::game {
// Switches the four shadow-quality effects off and the one of `quality` on.
void SetShadowQualityEffect(graphics::EffectManager& effects, graphics::GraphicsQuality quality);
}  // namespace tvk::game

namespace tvk::game::option {

using Toggle = Option<EnumOptionToggle>;
using Quality = Option<graphics::GraphicsQuality>;

// The device's capability record; an empty one when there is no device.
const render::RenderDeviceCaps& OptionDeviceCaps();
// The sum of the modules' scores, logged at PRINTF as `message`.
uint32_t SumAndLog(const perf::PerfModuleReporter& reporter, std::initializer_list<int32_t> modules,
                   const char* message);

// Has no engine step and no scoring rule of its own: a change stores the value and runs the
// handlers, and DetermineBestSetting returns the current value.
class AutoSetup final : public Option<EnumAutoSetup> {
public:
    AutoSetup(graphics::MW7Core* core, Settings* settings, const char* name)
        : Option(core, settings, name, {AUTO_SETUP_CUSTOM, AUTO_SETUP_POWERSAVE}) {}
    // Needed because the base default is the top of the range, which here would be
    // AUTO_SETUP_POWERSAVE.
    EnumAutoSetup GetDefault() const override { return AUTO_SETUP_CUSTOM; }
};

// Declared ahead because the two classes hold pointers to each other, so neither can be defined
// after the other is complete.
class GroundBlending;

// Keeps the base default, the top of m_Range at the time of loading, so a narrowed range lowers
// the default with it.
class Textures final : public Option<EnumTextureMode> {
public:
    Textures(graphics::MW7Core* core, Settings* settings, const char* name, GroundBlending* groundBlending);
    // Const, so it only proposes a value; putting it into effect takes a separate SetValue or
    // SetValueIfLower. An option without this override proposes its current value, whatever the
    // scores.
    EnumTextureMode DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    // Setting the linked option from here can lead back to this one. That ends because SetValue
    // stores m_value before applying, and an unforced call with an equal value returns at once. A
    // forced call in both directions would lose that stop.
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumTextureMode) override;

private:
    // Not owned: this class declares no destructor that would delete it.
    GroundBlending* m_groundBlending;
};

// Defaults to OPTION_ON through the base, as the constructor gives the full range from off to on.
class GroundBlending final : public Toggle {
public:
    // Only stores the pointer, so the Textures object may still be unconstructed at this point,
    // provided its address is already known.
    GroundBlending(graphics::MW7Core* core, Settings* settings, const char* name, Textures* textures)
        : Toggle(core, settings, name, {OPTION_OFF, OPTION_ON}), m_textures(textures) {}
    // The owner's extra readiness test, asked after the common one.
    std::function<bool()> m_groundBlendingSafeToSet;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumOptionToggle) override;
    // The common test comes first, so the extra one runs only with a ready device and a consenting
    // m_safeToSetPredicate. An empty function counts as consent and must be skipped, since calling
    // it would throw std::bad_function_call. When this returns false, SetValue leaves the old
    // value in place, even if forced, and tells the caller nothing.
    bool IsSafeToSet() const override {
        return Toggle::IsSafeToSet() && (!m_groundBlendingSafeToSet || m_groundBlendingSafeToSet());
    }

private:
    Textures* m_textures;
};

// Inherits the empty engine step, so a change reaches others through the handlers or through
// GetValue.
class GroundDecor final : public Toggle {
public:
    GroundDecor(graphics::MW7Core* core, Settings* settings, const char* name)
        : Toggle(core, settings, name, {OPTION_OFF, OPTION_ON}) {}
};

// Also has no engine step. Lowering never raises it: at LOW with a recorded ceiling of ULTRA,
// SetValueIfLower(MEDIUM) takes the smaller of the two as its ceiling, clamps MEDIUM to LOW and
// changes nothing.
class DrawDistance final : public Quality {
public:
    DrawDistance(graphics::MW7Core* core, Settings* settings, const char* name)
        : Quality(core, settings, name, {graphics::GRAPHICS_QUALITY_LOW, graphics::GRAPHICS_QUALITY_ULTRA}) {}
    graphics::GraphicsQuality GetDefault() const override { return graphics::GRAPHICS_QUALITY_MEDIUM; }
    graphics::GraphicsQuality DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;
};

class DOF final : public Toggle {
public:
    DOF(graphics::MW7Core* core, Settings* settings, const char* name, DrawDistance* drawDistance)
        : Toggle(core, settings, name, {OPTION_OFF, OPTION_ON}), m_drawDistance(drawDistance) {}
    // Replaces the base answer, which is whether the range holds more than one value. SetValue
    // does not ask this, so code can still change the option while it returns false.
    bool IsModifiable(const graphics::MW7Core* core) const override;
    EnumOptionToggle DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumOptionToggle) override;

private:
    DrawDistance* m_drawDistance;
};

class LightingQuality final : public Quality {
public:
    LightingQuality(graphics::MW7Core* core, Settings* settings, const char* name);
    // LoadSetting passes the default through the same clamp as a stored value: with a range
    // narrowed to LOW alone, MEDIUM ends up as LOW.
    graphics::GraphicsQuality GetDefault() const override { return graphics::GRAPHICS_QUALITY_MEDIUM; }
    graphics::GraphicsQuality DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, graphics::GraphicsQuality) override;
};

class ShadowQuality final : public Quality {
public:
    ShadowQuality(graphics::MW7Core* core, Settings* settings, const char* name)
        : Quality(core, settings, name, {graphics::GRAPHICS_QUALITY_LOW, graphics::GRAPHICS_QUALITY_ULTRA}) {}
    graphics::GraphicsQuality GetDefault() const override { return graphics::GRAPHICS_QUALITY_MEDIUM; }
    graphics::GraphicsQuality DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, graphics::GraphicsQuality) override;
};

// The on/off switch is stored apart from the quality, under its own key, so turning shadows off
// need not lose the chosen quality.
class Shadows final : public Toggle {
public:
    Shadows(graphics::MW7Core* core, Settings* settings, const char* name, ShadowQuality* shadowQuality);
    EnumOptionToggle DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumOptionToggle) override;

private:
    ShadowQuality* m_shadowQuality;
};

class AmbientOcclusion final : public Option<graphics::SSAOPass::Mode> {
public:
    AmbientOcclusion(graphics::MW7Core* core, Settings* settings, const char* name);
    // Overrides the base default, which would start at the highest mode the range allows.
    graphics::SSAOPass::Mode GetDefault() const override { return graphics::SSAOPass::MODE_OFF; }
    graphics::SSAOPass::Mode DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;
    bool IsModifiable(const graphics::MW7Core* core) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, graphics::SSAOPass::Mode) override;
};

class Reflections final : public Quality {
public:
    Reflections(graphics::MW7Core* core, Settings* settings, const char* name);
    graphics::GraphicsQuality GetDefault() const override { return graphics::GRAPHICS_QUALITY_MEDIUM; }
    graphics::GraphicsQuality DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, graphics::GraphicsQuality) override;
};

class VolumetricLighting final : public Option<EnumVolumetricLighting> {
public:
    VolumetricLighting(graphics::MW7Core* core, Settings* settings, const char* name);
    EnumVolumetricLighting GetDefault() const override { return VOLUMETRIC_OFF; }
    EnumVolumetricLighting DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumVolumetricLighting) override;
};

// Needed for the constructor parameter and the pointer below, as the mode and quality classes
// refer to each other.
class AntialiasingQuality;

class AntialiasingMode final : public Option<EnumAntialiasingMode> {
public:
    AntialiasingMode(graphics::MW7Core* core, Settings* settings, const char* name, AntialiasingQuality* quality);
    EnumAntialiasingMode GetDefault() const override { return AA_OFF; }
    EnumAntialiasingMode DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumAntialiasingMode) override;

private:
    AntialiasingQuality* m_quality;
};

class AntialiasingQuality final : public Quality {
public:
    // Only stores `mode`, so the mode object need not be constructed yet, which lets two mutually
    // linked options be built one after the other.
    AntialiasingQuality(graphics::MW7Core* core, Settings* settings, const char* name, AntialiasingMode* mode)
        : Quality(core, settings, name, {graphics::GRAPHICS_QUALITY_LOW, graphics::GRAPHICS_QUALITY_ULTRA}),
          m_pAntialiasingMode(mode) {}
    graphics::GraphicsQuality GetDefault() const override { return graphics::GRAPHICS_QUALITY_MEDIUM; }
    graphics::GraphicsQuality DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;
    // The MSAA sample count a quality asks for on a device whose colour and
    // depth targets take at most `deviceLimit` samples.
    static unsigned SampleCount(graphics::GraphicsQuality quality, int deviceLimit);

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, graphics::GraphicsQuality) override;

private:
    AntialiasingMode* m_pAntialiasingMode;
};

class AnisotropicFiltering final : public Option<EnumAnisotropicFiltering> {
public:
    AnisotropicFiltering(graphics::MW7Core* core, Settings* settings, const char* name);
    EnumAnisotropicFiltering GetDefault() const override { return ANISO_OFF; }
    EnumAnisotropicFiltering DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;
    float GetAnisotropyValue() const;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumAnisotropicFiltering) override;
};

class Bloom final : public Option<EnumBloom> {
public:
    Bloom(graphics::MW7Core* core, Settings* settings, const char* name);
    EnumBloom GetDefault() const override { return BLOOM_LOW; }
    EnumBloom DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumBloom) override;
};

class ParticleQuality final : public Option<EnumParticleQualityLevel> {
public:
    ParticleQuality(graphics::MW7Core* core, Settings* settings, const char* name)
        : Option(core, settings, name, {PARTICLES_MIN, PARTICLES_HIGH}) {}
    EnumParticleQualityLevel GetDefault() const override { return PARTICLES_LOW; }
    EnumParticleQualityLevel DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumParticleQualityLevel) override;
};

// Without a scoring rule, automatic set-up gets back the current value, and the default is
// OPTION_ON from the top of the range.
class FlickeringEffects final : public Toggle {
public:
    FlickeringEffects(graphics::MW7Core* core, Settings* settings, const char* name)
        : Toggle(core, settings, name, {OPTION_OFF, OPTION_ON}) {}

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumOptionToggle) override;
};

class SmoothClipPlaneFade final : public Toggle {
public:
    SmoothClipPlaneFade(graphics::MW7Core* core, Settings* settings, const char* name);
    EnumOptionToggle DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumOptionToggle) override;
};

class CanopyCutout final : public Toggle {
public:
    CanopyCutout(graphics::MW7Core* core, Settings* settings, const char* name);
    // Differs from the base default only when the range has been narrowed to OPTION_OFF, and then
    // LoadSetting clamps it to off anyway.
    EnumOptionToggle GetDefault() const override { return OPTION_ON; }
    EnumOptionToggle DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumOptionToggle) override;
};

class EntityHighlights final : public Toggle {
public:
    EntityHighlights(graphics::MW7Core* core, Settings* settings, const char* name)
        : Toggle(core, settings, name, {OPTION_OFF, OPTION_ON}) {}
    EnumOptionToggle GetDefault() const override { return OPTION_ON; }
    EnumOptionToggle DetermineBestSetting(const perf::PerfModuleReporter& reporter) const override;

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, EnumOptionToggle) override;
};

class CustomPlayerModelCount final : public Quality {
public:
    CustomPlayerModelCount(graphics::MW7Core* core, Settings* settings, const char* name)
        : Quality(core, settings, name, {graphics::GRAPHICS_QUALITY_LOW, graphics::GRAPHICS_QUALITY_ULTRA}) {}
    graphics::GraphicsQuality GetDefault() const override { return graphics::GRAPHICS_QUALITY_ULTRA; }
    // Ignores the scores and returns the top of the range, not a fixed ULTRA, so the result stays
    // valid if the range changes.
    graphics::GraphicsQuality DetermineBestSetting(const perf::PerfModuleReporter&) const override {
        return m_Range.GetMax();
    }

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager* effects, graphics::GraphicsQuality) override;
};

// The default lies inside the range, not at its top, and a change runs only the handlers, as there
// is no engine step.
class RemoveRoof final : public Option<EnumRemoveRoof> {
public:
    RemoveRoof(graphics::MW7Core* core, Settings* settings, const char* name)
        : Option(core, settings, name, {REMOVE_ROOF_NONE, REMOVE_ROOF_ALL}) {}
    EnumRemoveRoof GetDefault() const override { return REMOVE_ROOF_SELECTIVE; }
};

}  // namespace tvk::game::option
