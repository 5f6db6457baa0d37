#pragma once
// The engine's options store: owns every option object, keeps them in the
// "Config" section of the user's settings, loads them once the settings and
// the renderer are ready (defaults in safe mode, upgrades of older stored
// versions), saves them, applies graphics presets and the automatic set-up,
// offers access by id for tools, and writes the options into the server and
// graphics-profile byte records. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "bytepacking/packet.h"
#include "game/marrow5/clientoptions/client_options_config.h"
#include "game/marrow5/clientoptions/options/display_options.h"
#include "game/marrow5/clientoptions/options/graphics_options.h"

namespace tvk {
class SystemSettings;
}

namespace tvk::game {

// The options reachable by id, in id order.
#define TVK_CLIENT_OPTION_IDS(X)                                                                                      \
    X(AmbientOcclusion) X(AnisotropicFiltering) X(AntialiasingMode) X(AntialiasingQuality) X(Bloom) X(Brightness)     \
    X(CustomCursors) X(DOF) X(DrawDistance) X(GroundBlending) X(GroundDecor) X(InterfaceScale) X(LightingQuality)     \
    X(MaxForegroundFps) X(MaxBackgroundFps) X(Reflections) X(RemoveRoofStored) X(RemoveRoofInForce)                   \
    X(GameRenderScale) X(Shadows) X(ShadowQuality) X(Textures) X(VolumeMainEffects) X(VolumeMainMusic)                \
    X(VolumeBackgroundEffects) X(VolumeSpeech) X(VolumeLoginMusic) X(VolumetricLighting) X(VSync)                     \
    X(EntityHighlights) X(SmoothClipPlaneFade) X(CanopyCutout) X(Diagnostics) X(RichPresence) X(Language)             \
    X(HapticFeedback) X(ParticleQuality) X(CustomPlayerModelCount) X(VolumeMaster) X(RenderDeviceCapsOverride)       \
    X(CutsceneSubtitles)

enum class ClientOptionId : int32_t {
#define TVK_CLIENT_OPTION_ID(name) name,
    TVK_CLIENT_OPTION_IDS(TVK_CLIENT_OPTION_ID)
#undef TVK_CLIENT_OPTION_ID
    _COUNT,
    _START = 0,
};
static_assert(int(ClientOptionId::_COUNT) == 41);

class ClientOptions {
public:
    static constexpr int32_t CURRENT_SETTINGS_SAVE_VERSION = 8;
    static constexpr int32_t NO_SETTINGS_VERSION_SAVE_VERSION = 1;
    enum LoadResult : int32_t { LOAD_NOT_YET = 0, LOAD_DONE = 1, LOAD_DONE_FIRST_TIME = 2, LOAD_ALREADY = 3 };

    ClientOptions(const SystemSettings* systemSettings, graphics::MW7Core* core, graphics::EffectManager* effects,
                  bool forceSafeMode);
    ~ClientOptions();
    ClientOptions(const ClientOptions&) = delete;
    ClientOptions& operator=(const ClientOptions&) = delete;

    LoadResult MainLogic(graphics::MW7Core* core, graphics::EffectManager* effects, bool);
    LoadResult LoadSettings(graphics::MW7Core* core, graphics::EffectManager* effects);
    void SaveSettings();

    void ApplyAutoSetupPreset(option::EnumAutoSetup setup, graphics::MW7Core* core, graphics::EffectManager* effects);
    void ApplySettings(const ClientOptionsConfig& config, graphics::MW7Core* core, graphics::EffectManager* effects);
    void AutoSetupPowerSave(graphics::MW7Core* core, graphics::EffectManager* effects);
    void ApplyAutoSetup(const perf::PerfModuleReporter& reporter, graphics::MW7Core* core,
                        graphics::EffectManager* effects);
    void ClampPreset(ClientOptionsConfig& config) const;

    // The byte records.
    std::unique_ptr<Packet> SerialiseForServer() const;
    std::unique_ptr<Packet> GetGraphicsOptions(const char* profileName) const;
    bool SetGraphicsOptions(std::string& nameOut, Packet& packet, graphics::MW7Core* core,
                            graphics::EffectManager* effects);

    // Access by id. VSync is shown shifted by one (0 Adaptive to 4 Quarter).
    option::IOption* GetOption(ClientOptionId id) const;
    const char* GetOptionName(ClientOptionId id) const;
    bool IsOptionAvailable(ClientOptionId id, option::OptionClient client) const;
    bool IsOptionModifiable(ClientOptionId id, const graphics::MW7Core* core) const;
    bool CanSetOptionValue(ClientOptionId id, int value) const;
    int GetOptionValue(ClientOptionId id) const;
    std::pair<int, int> GetOptionValueRange(ClientOptionId id) const;
    const char* GetOptionValueLabel(ClientOptionId id, int value) const;
    bool ValueLabelsAvailableForOption(ClientOptionId id) const;
    bool IsToggleOption(ClientOptionId id) const;
    void SetOptionValue(ClientOptionId id, int value, graphics::MW7Core* core, graphics::EffectManager* effects);

    Settings& GetSettings() { return m_settings; }
    int32_t GetLoadState() const { return m_loadState; }
    uint64_t GetLastChangeTimeMs() const { return m_lastChangeTimeMs; }
    void SetSaveOnDestroy(bool save) { m_saveOnDestroy = save; }

    // The built-in presets, Minimum to Ultra, clamped by every store made.
    static ClientOptionsConfig m_minSettings;
    static ClientOptionsConfig m_lowSettings;
    static ClientOptionsConfig m_medSettings;
    static ClientOptionsConfig m_highSettings;
    static ClientOptionsConfig m_ultraSettings;
    static ClientOptionsConfig* const m_settingPresets[5];

    option::AutoSetup m_autoSetup;
    option::AnisotropicFiltering m_anisotropicFiltering;
    option::AntialiasingMode m_antialiasingMode;
    option::AntialiasingQuality m_antialiasingQuality;
    option::Bloom m_bloom;
    option::Brightness m_brightness;
    option::DOF m_dof;
    option::DrawDistance m_drawDistance;
    option::FlickeringEffects m_flickeringEffects;
    option::GroundBlending m_groundBlending;
    option::GroundDecor m_groundDecor;
    option::LightingQuality m_lightingQuality;
    option::Shadows m_shadows;
    option::ShadowQuality m_shadowQuality;
    option::AmbientOcclusion m_ambientOcclusion;
    option::Textures m_textures;
    option::Reflections m_reflections;
    option::VSync m_vsync;
    option::VolumetricLighting m_volumetricLighting;
    option::WindowMode m_windowMode;
    option::MaxForegroundFps m_maxForegroundFps;
    option::MaxBackgroundFps m_maxBackgroundFps;
    option::GameRenderScale m_gameRenderScale;
    option::InterfaceScale m_interfaceScale;
    option::SmoothClipPlaneFade m_smoothClipPlaneFade;
    option::CanopyCutout m_canopyCutout;
    option::ParticleQuality m_particleQuality;
    option::CustomCursors m_customCursors;
    option::RemoveRoof m_removeRoofStored;
    option::RemoveRoof m_removeRoofInForce;
    option::Language m_language;
    option::EntityHighlights m_entityHighlights;
    option::RichPresence m_richPresence;
    option::HapticFeedback m_hapticFeedback;
    option::CustomPlayerModelCount m_customPlayerModelCount;
    option::CutsceneSubtitles m_cutsceneSubtitles;
    option::Volume m_volumeMainEffects;
    option::Volume m_volumeBackgroundEffects;
    option::Volume m_volumeSpeech;
    option::Volume m_volumeMainMusic;
    option::Volume m_volumeLoginMusic;
    option::Volume m_volumeMaster;
    option::Diagnostics m_diagnostics;
    option::RenderDeviceCapsOverride m_renderDeviceCapsOverride;

private:
    // The option of an id; null (logged) for an id outside the table.
    option::IOption* Find(ClientOptionId id) const;

    std::array<option::IOption*, size_t(ClientOptionId::_COUNT)> m_options{};
    // Before the section: its readiness callback may run while it is made.
    int32_t m_loadState = 0;
    // Made after the options, which keep only its address.
    Settings m_settings;
    uint64_t m_lastChangeTimeMs = 0;
    bool m_forceSafeMode;
    bool m_saveOnDestroy;
};

}  // namespace tvk::game
