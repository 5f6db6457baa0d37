/*
 * Carries a whole configuration into the effects of the chain whenever one is pushed, uncovered by
 * a pop, updated or edited from the tweak panel. SetPostProcessManager has to run first, because
 * it creates the base entry and GetCurrentConfig reads the back of the stack without testing for
 * an empty one. ApplyConfig is the route from a configuration to the effects, and it does not
 * write back into the entry. The panel edits the base entry in place but applies the top one, so
 * an edit shows at once only while the base is on top.
 */
#include "graphics/marrow7/postprocesscontrol/post_process_controller.h"

#include "core/assert.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/time/frame_time.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/slider.h"

namespace tvk::graphics {

using namespace postprocess;

// Starts again from one fresh base entry, whatever was pushed before. RegisterTweaks takes
// addresses inside that entry, so the manager must be handed over before the panel is built.
void PostProcessController::SetPostProcessManager(PostProcessManager* postProcessManager) {
    TVK_ASSERT(postProcessManager != nullptr);
    m_postProcessManager = postProcessManager;
    m_configStack.clear();
    Config config;
    // Adaptive luminance, tone mapping and bloom start on only when the manager has its average
    // luminance filter; a null manager counts as having none.
    const bool luminance = postProcessManager != nullptr && postProcessManager->HasAvgLuminanceFilter();
    config.m_settings.m_params.m_adaptiveLumEnabled = luminance;
    config.m_colourGradingBloom.m_toneMappingEnabled = luminance;
    config.m_colourGradingBloom.m_bloomEnabled = luminance;
    config.m_colourGradingBloom.m_toneMapOperator = FILMIC_UNCHARTED2;
    config.m_fxaaQuality = 3;
    config.m_settings.m_params.m_minBlackLum = 0.01f;
    config.m_settings.m_params.m_maxWhiteLum = 1.5f;
    config.m_settings.m_params.m_exposureKey = 0.55f;
    config.m_settings.m_params.m_maxAutoExposure = 3.0f;
    config.m_colourGradingBloom.m_brightPassMaxWhiteLumT = 1.0f;
    config.m_colourGradingBloom.m_brightPassMaxWhiteLum = 1.0f;
    // Pushing rather than just storing makes the effects take the base at once. With a null
    // manager the entry is still stored, but ApplyConfig stops before it reaches an effect.
    PushConfig(config);
}

void PostProcessController::PushConfig(const Config& config) {
    // Stored as a copy, so callers may pass a local or even GetCurrentConfig() itself.
    m_configStack.push_back(config);
    ApplyConfig(m_configStack.back());
}

void PostProcessController::PopConfig() {
    // Returning here also skips the apply, so popping at the base leaves the effects exactly as
    // they stand.
    if (m_configStack.size() <= 1) return;
    m_configStack.pop_back();
    ApplyConfig(m_configStack.back());
}

void PostProcessController::Update(float) {
    if (m_configStack.empty()) return;
    // Runs on the absolute frame time in milliseconds; the argument is ignored. Entries lower in
    // the stack are not advanced while they are covered.
    m_configStack.back().m_colourGradingBloom.DoTransition(FrameTime::GetCurrentTimeMS());
    // Applying on each update means that edits made through GetCurrentConfig reach the effects
    // without a separate call, and that a look-up texture still loading on an earlier pass is
    // asked for again.
    ApplyConfig(m_configStack.back());
}

// An effect that the manager does not have is skipped. m_postProcessingEnabled is not looked at
// here: PostProcessRenderTarget tests it before running the chain.
void PostProcessController::ApplyConfig(const Config& config) {
    if (!TVK_VERIFY(m_postProcessManager != nullptr)) return;
    PostProcessManager& manager = *m_postProcessManager;
    manager.SetSettings(config.m_settings);
    if (const auto& effect = manager.GetEffect(ColourGradingBloomEffect::ID)) {
        // The lookup by ID is what makes this cast valid; the same holds for the casts below.
        auto& grading = static_cast<ColourGradingBloomEffect&>(*effect);
        // A copy, because the fallback and the textures filled in below are meant for the effect
        // and must not replace what the entry asks for.
        ColourGradingBloomEffectConfig copy = config.m_colourGradingBloom;
        // Bloom and tone mapping are forced off without the filter even if the entry or the panel
        // has them on.
        if (!manager.HasAvgLuminanceFilter()) {
            copy.m_bloomEnabled = false;
            copy.m_toneMappingEnabled = false;
        }
        for (size_t i = 0; i < copy.m_colourCorrection.m_current.size(); ++i) {
            const int id = copy.m_colourCorrection.m_current[i].id;
            // A negative id marks an unused slot. Ids of 12, -1, -1 give one texture and two empty
            // slots, so a look-up from an earlier configuration cannot linger.
            if (id < 0) {
                copy.m_colourCorrection.m_textures[i].reset();
                continue;
            }
            TVK_ASSERT(m_mw7Core != nullptr);
            if (m_mw7Core == nullptr) continue;
            // Look-up tables are plain RGBA8 images, volumes when the effect
            // reads them as such.
            copy.m_colourCorrection.m_textures[i] = m_mw7Core->GetTextureManager().GetHALTexture(
                &TextureType::TEXTURE, uint32_t(id), render::TextureFormatBitSet(render::TextureFormatType::RGBA8),
                false, copy.m_colourCorrection.m_volumeTextures);
        }
        grading.SetConfig(copy);
    }
    if (const auto& effect = manager.GetEffect(FXAAEffect::ID)) {
        effect->SetEnabled(config.m_fxaaEnabled);
        static_cast<FXAAEffect&>(*effect).SetQuality(config.m_fxaaQuality);
    }
    if (const auto& effect = manager.GetEffect(OutlineAndShadowEffect::ID)) {
        effect->SetEnabled(config.m_outlineAndShadowEnabled);
        static_cast<OutlineAndShadowEffect&>(*effect).SetConfig(config.m_outlineAndShadow);
    }
    if (const auto& effect = manager.GetEffect(EquirectangularEffect::ID)) {
        // Only the switch passes through here; the cube map that the effect reads is handed over
        // by EquirectangularRenderer.
        effect->SetEnabled(config.m_equirectangularEnabled);
    }
    if (const auto& effect = manager.GetEffect(DepthOfFieldEffect::ID)) {
        effect->SetEnabled(config.m_depthOfFieldEnabled);
        static_cast<DepthOfFieldEffect&>(*effect).SetConfig(config.m_depthOfField);
    }
}

namespace {

// A flag of the base configuration on a box: each change applies the
// configuration on top of the stack, and the box shows the flag when shown.
void AddConfigCheckBox(tweak::Container& group, const char* name, bool& value, const tweak::Handler& apply) {
    // The handler refers to the flag but holds its own copy of apply, so the flag must outlive the
    // group while apply may be a local of the caller. The flag is written before apply runs,
    // because apply reads it back through the stack.
    group.AddCheckBox(name, [&value, apply](const tweak::Event& e) {
        auto* self = static_cast<tweak::CheckBox*>(e.control.get());
        if (e.name == tweak::Event::Changed) {
            value = self->IsTicked();
            apply(e);
        }
        if (e.name == tweak::Event::Shown) self->SetTicked(value);
    }, value);
}

// A value of the base configuration on a slider of a thousand steps.
void AddConfigSlider(tweak::Container& group, const char* name, float minimum, float maximum, float* value,
                     const tweak::Handler& apply) {
    // The step scales with the range: 0 to 30000 moves by 30, 0 to 2 by 0.002.
    group.AddSlider(name, minimum, maximum, (maximum - minimum) / 1000.0f, value, apply);
}

}  // namespace

void PostProcessController::RegisterDepthOfFieldTweaks(tweak::Container& group, Config& base) {
    const tweak::Handler apply = [this](const tweak::Event&) { ApplyConfig(m_configStack.back()); };
    auto checkBox = [&group, &apply](const char* name, bool& value) { AddConfigCheckBox(group, name, value, apply); };
    auto slider = [&group, &apply](const char* name, float minimum, float maximum, float* value) {
        AddConfigSlider(group, name, minimum, maximum, value, apply);
    };
    // Levels, exponents and kernel sizes move in whole steps.
    auto steps = [&group, apply](const char* name, int minimum, int maximum, int32_t& value) {
        // The slider works in floats and the field is an integer, so it cannot be bound by address
        // as the others are. The handler converts on a change, and the trailing SetSlider shows
        // the starting value.
        group.AddSlider(name, float(minimum), float(maximum), 1.0f, [&value, apply](const tweak::Event& e) {
            auto* self = static_cast<tweak::Slider*>(e.control.get());
            if (e.name == tweak::Event::Changed) {
                value = int32_t(self->GetCurrentValue());
                apply(e);
            }
            if (e.name == tweak::Event::Shown) self->SetSlider(float(value));
        })->SetSlider(float(value));
    };
    DepthOfFieldEffectConfig& dof = base.m_depthOfField;
    checkBox("Enabled", base.m_depthOfFieldEnabled);
    checkBox("Enable Near", dof.m_nearEnabled);
    checkBox("Enable Far", dof.m_farEnabled);
    checkBox("Bokeh", dof.m_bokehEnabled);
    checkBox("2x Source Resolution (Near + Far)", dof.m_twoXSourceResolution);
    slider("Near Start", 0.0f, 30000.0f, &dof.m_nearStart);
    slider("Near Start Distance", 0.0f, 30000.0f, &dof.m_nearDistance);
    slider("Far Start", 0.0f, 50000.0f, &dof.m_farStart);
    slider("Far Start Distance", 0.0f, 80000.0f, &dof.m_farDistance);
    slider("Focal Point", 0.0f, 50000.0f, &dof.m_focalPoint);
    steps("Near Downsample Factor", 0, 3, dof.m_nearSourceLevel);
    steps("Far Downsample Factor", 0, 3, dof.m_farSourceLevel);
    steps("Depth Downsample Factor", 0, 2, dof.m_depthSourceLevel);
    steps("Focus Downsample Factor", 0, 3, dof.m_focusDownsampleExponent);
    slider("Bokeh Min", 0.0f, 2.0f, &dof.m_bokehMin);
    slider("Bokeh Max", 0.0f, 2.0f, &dof.m_bokehMax);
    slider("Bokeh Near Multiplier", 0.0f, 5.0f, &dof.m_bokehNearMultiplier);
    slider("Bokeh Far Multiplier", 0.0f, 5.0f, &dof.m_bokehFarMultiplier);
    steps("Far KawaseKernelSize", 0, 5, dof.m_farKernelSize);
    steps("Near KawaseKernelSize", 0, 5, dof.m_nearKernelSize);
    steps("Focus KawaseKernelSize", 0, 5, dof.m_focusKernelSize);
    // These two flags live in the effect and not in a configuration, so they bind directly and
    // need no apply; pushes and pops do not touch them.
    if (const auto& effect = m_postProcessManager->GetEffect(DepthOfFieldEffect::ID)) {
        auto& depthOfField = static_cast<DepthOfFieldEffect&>(*effect);
        group.AddCheckBox("Show Focus RTs", depthOfField.m_showFocusRTs);
        group.AddCheckBox("Show Blur RTs", depthOfField.m_showBlurRTs);
    }
}

void PostProcessController::RegisterTweaks(tweak::Container& group) {
    // With exactly one entry, front and back are the same object while the panel is built. At any
    // other depth nothing is registered.
    if (!TVK_VERIFY(m_configStack.size() == 1)) return;
    // Pushing and popping at the back of a deque leaves references to its other elements valid,
    // and PopConfig stops at the base, so the addresses handed to the panel survive both.
    Config& base = m_configStack.front();
    shared_ptr<tweak::Container> menu = group.AddGroup("PostProcessing");
    // While another entry covers the base, an edit is stored in the base but shows only after the
    // pop.
    const tweak::Handler apply = [this](const tweak::Event&) { ApplyConfig(m_configStack.back()); };
    // The helper may capture locals by reference because it is called only before this method
    // returns; the handlers kept by the panel copy apply instead.
    auto checkBox = [&menu, &apply](const char* name, bool& value) { AddConfigCheckBox(*menu, name, value, apply); };
    auto slider = [&menu, &apply](const char* name, float minimum, float maximum, float* value) {
        AddConfigSlider(*menu, name, minimum, maximum, value, apply);
    };
    ColourGradingBloomEffectConfig& cg = base.m_colourGradingBloom;
    PostProcessParams& params = base.m_settings.m_params;
    checkBox("PostProcessingEnabled", base.m_postProcessingEnabled);
    checkBox("AdaptiveLumEnabled", params.m_adaptiveLumEnabled);
    checkBox("ShowAvgLumRTs", base.m_settings.m_showAvgLumRTs);
    checkBox("ShowDownSampledRTs", base.m_settings.m_showDownSampledRTs);
    checkBox("ToneMappingEnabled", cg.m_toneMappingEnabled);
    menu->AddSlider("ToneMapOperators", 0.0f, 4.0f, 1.0f, [this, &cg](const tweak::Event& e) {
        if (e.name != tweak::Event::Changed) return;
        // The range 0 to 4 in steps of 1 gives five values, cast by number to the enumeration, so
        // the order of its members matters.
        cg.m_toneMapOperator = ToneMapOperator(int(static_cast<tweak::Slider*>(e.control.get())->GetCurrentValue()));
        ApplyConfig(m_configStack.back());
    });
    // The eased values are edited through their targets.
    auto eased = [&menu, apply](const char* name, float minimum, float maximum, math::Transitionable<float>& t) {
        // The slider shows the target and not the value of the moment, so it does not creep while
        // a transition is running.
        menu->AddSlider(name, minimum, maximum, (maximum - minimum) / 1000.0f, [&t, apply](const tweak::Event& e) {
            auto* self = static_cast<tweak::Slider*>(e.control.get());
            if (e.name == tweak::Event::Changed) {
                t = self->GetCurrentValue();
                apply(e);
            }
            if (e.name == tweak::Event::Shown) self->SetSlider(t.GetTarget());
        })->SetSlider(t.GetTarget());
    };
    eased("MinBlackLum", 0.0f, 0.25f, params.m_minBlackLum);
    eased("MaxWhiteLum", 0.0f, 25.0f, params.m_maxWhiteLum);
    eased("ExposureKey", 0.0f, 5.0f, params.m_exposureKey);
    eased("MinAllowedExposure", 0.0f, 7.5f, params.m_minAutoExposure);
    eased("MaxAllowedExposure", 0.0f, 7.5f, params.m_maxAutoExposure);
    eased("ExposureSpeedMul", 0.0f, 5.0f, params.m_exposureSpeedMul);
    checkBox("ColourCorrectionEnabled", cg.m_colourCorrection.m_enabled);
    eased("BrightPassLumThreshold", 0.0f, 10.0f, cg.m_brightPassLumThresholdT);
    eased("BrightPassMaxWhiteLum", 0.0f, 20.0f, cg.m_brightPassMaxWhiteLumT);
    slider("BrightPassBlurAmount", 0.0f, 10.0f, &cg.m_brightPassBlurAmount);
    checkBox("BloomEnabled", cg.m_bloomEnabled);
    eased("BloomScale", 0.0f, 2.0f, cg.m_bloomScaleT);
    checkBox("FXAAEnabled", base.m_fxaaEnabled);
    checkBox("OutlineAndShadowEnabled", base.m_outlineAndShadowEnabled);
    // Switches the effect alone. The cube map, occlusion and cascade changes of a capture come
    // from EquirectangularRenderer::SetEnabled.
    checkBox("EquirectangularEnabled", base.m_equirectangularEnabled);
    RegisterDepthOfFieldTweaks(*menu->AddGroup("Depth of Field"), base);
    menu->AddButton("Reload Shaders", [this](const tweak::Event& e) {
        // The manager is read at the click, not when the panel is built, hence the null test here.
        if (e.name != tweak::Event::Clicked || m_postProcessManager == nullptr) return;
        m_postProcessManager->DestroyRenderingResources();
        m_postProcessManager->CreateRenderingResources();
    });
    // Debug views owned by the effect, bound without going through the configuration.
    if (const auto& effect = m_postProcessManager->GetEffect(ColourGradingBloomEffect::ID)) {
        auto& grading = static_cast<ColourGradingBloomEffect&>(*effect);
        menu->AddCheckBox("UseIdentityLUT", grading.m_useIdentityLUT);
        menu->AddCheckBox("ShowColourCorrectionTextures", grading.m_showColourCorrectionTextures);
        menu->AddCheckBox("ShowBrightPassRTs", grading.m_showBrightPassRTs);
    }
}

}  // namespace tvk::graphics
