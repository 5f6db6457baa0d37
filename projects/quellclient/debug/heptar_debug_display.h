#pragma once
// "Heptar Settings": the debug window in which a developer tunes the
// version-7 renderer while the game runs (renderer switch, frozen world,
// fog, effect switches, terrain blending, anti-aliasing, scattering, sun and
// ambient light, shadows, ambient occlusion, tone mapping, volumetrics) and
// keeps named presets of all of it. Every control reads the live setting
// from its owner each frame and writes a change straight back; logic thread,
// inside the debug UI frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "quellclient/debug/debug_display.h"
#include "quellclient/debug/heptar_debug_configuration.h"
#include "quellclient/debug/heptar_debug_preset_provider.h"

namespace tvk::quellmark {

class Client;
class QuellRenderCore_LogicThread_Heptar;

class HeptarDebugDisplay final : public DebugDisplay<HeptarDebugDisplay> {
public:
    struct EffectToggle {
        ::tvk::graphics::EffectType m_type;
        bool m_needsMapRebuild;
    };
    // Label -> the effect it switches, in label order.
    static const std::map<std::string, EffectToggle>& EffectToggles();
    // "Off", then "MSAAx2", "MSAAx4" ... below the client's maximum level.
    static const std::vector<std::string>& SampleLevelNames();
    static std::vector<std::string> SampleLevelNamesFor(int32_t maxLevel);

    HeptarDebugDisplay();
    // Tests give it a provider over a folder of their own.
    explicit HeptarDebugDisplay(std::shared_ptr<HeptarDebugPresetProvider> provider);

    void GetConfiguration(HeptarDebugConfiguration& configuration);
    void SetConfiguration(const HeptarDebugConfiguration& configuration);
    EffectToggleMap GetActiveEffectsList() const;
    void SetActiveEffects(const EffectToggleMap& effects);
    DistanceFogParams GetFogParams() const;
    void SetFogParams(const DistanceFogParams& params);
    TonemappingParams GetTonemappingParams() const;
    void SetTonemappingParams(const TonemappingParams& params);

    void DrawDebug() override;

    HeptarDebugPresetProvider& GetPresetProvider() { return *m_presetProvider; }
    size_t GetSelectedPreset() const { return m_selectedPreset; }
    const ::tvk::graphics::VolumetricScatteringParams& GetVolumetricScatteringParams() const {
        return m_volumetricScatteringParams;
    }
    // The window's own size before its first frame.
    static constexpr float WIDTH = 475.0f;
    static constexpr float HEIGHT = 550.0f;
    static constexpr int32_t TONEMAPPING_TRANSITION_MS = 600;

protected:
    void DrawDisplay() override;

private:
    void DrawControls();
    void DrawDistanceFog();
    void DrawEffects();
    void DrawAntiAliasing();
    void DrawLightScattering();
    void DrawLighting();
    void DrawSSAO();
    void DrawTonemapping();
    void DrawVolumetrics();
    void DrawPresets();

    Client& GetClient() const;
    static QuellRenderCore_LogicThread_Heptar& Renderer();
    void SetEffect(::tvk::graphics::EffectType type, bool on);

    ::tvk::graphics::VolumetricScatteringParams m_volumetricScatteringParams;
    std::array<char, 256> m_presetName {};
    size_t m_selectedPreset = 0;
    std::shared_ptr<HeptarDebugPresetProvider> m_presetProvider;
};

}  // namespace tvk::quellmark
