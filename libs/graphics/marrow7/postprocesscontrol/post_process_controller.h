#pragma once
// A stack of whole post-processing configurations: whoever draws a frame
// pushes the one it wants, runs the chain and pops it; the controller pushes
// the top configuration into the chain's effects. The first entry, made when
// the chain is handed over, is the base and is never popped.
#include <deque>

#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"
#include "graphics/postprocess/screeneffects/screen_effects.h"
#include "graphics/postprocess/post_process_manager.h"

namespace tvk::tweak {
class Container;
}

namespace tvk::graphics {

class MW7Core;

class PostProcessController {
public:
    struct Config {
        bool m_postProcessingEnabled = true;
        postprocess::PostProcessSettings m_settings;
        postprocess::ColourGradingBloomEffectConfig m_colourGradingBloom;
        bool m_fxaaEnabled = false;
        int m_fxaaQuality = 3;
        bool m_outlineAndShadowEnabled = false;
        postprocess::OutlineAndShadowEffectConfig m_outlineAndShadow;
        bool m_equirectangularEnabled = false;
        bool m_depthOfFieldEnabled = false;
        postprocess::DepthOfFieldEffectConfig m_depthOfField;
    };

    void SetPostProcessManager(postprocess::PostProcessManager* postProcessManager);
    void SetMW7Core(MW7Core* core) { m_mw7Core = core; }

    void PushConfig(const Config& config);
    // Never pops the base configuration.
    void PopConfig();
    Config& GetCurrentConfig() { return m_configStack.back(); }
    const Config& GetCurrentConfig() const { return m_configStack.back(); }
    size_t GetStackSize() const { return m_configStack.size(); }
    void ApplyConfig(const Config& config);
    // Moves the top entry's eased values to the frame time, then applies it.
    void Update(float deltaSeconds);
    void RegisterTweaks(tweak::Container& group);

private:
    // The group "Depth of Field": the switches, distances, levels and
    // kernels of the configuration and the effect's debug views.
    void RegisterDepthOfFieldTweaks(tweak::Container& group, Config& base);

    postprocess::PostProcessManager* m_postProcessManager = nullptr;
    MW7Core* m_mw7Core = nullptr;
    // A deque: the tweak panel holds addresses inside the base entry.
    std::deque<Config> m_configStack;
};

}  // namespace tvk::graphics
