/*
 * Ties each game option to one settings section and moves values between the options, that section
 * and the graphics presets. The section's callback raises m_loadState from 0 to 1, and MainLogic
 * must then be called until LoadSettings finds the render device ready, reads the options and sets
 * the state to 2. SaveSettings writes only in that last state, also when called from the
 * destructor. Graded presets and the measured set-up each produce a ClientOptionsConfig and push
 * it through ApplySettings, while power saving works on the options directly. Calls by id look the
 * option up in m_options and hide the offset used for VSync.
 */
#include "game/marrow5/clientoptions/client_options.h"

#include "graphics/marrow7/mw7_core.h"
#include "hal/input/input_state.h"
#include "hal/settings/system_settings.h"
#include "hal/time/system_timer.h"
#include "perf/perfmodule/perf_module_reporter.h"

namespace tvk::game {

using namespace option;
using graphics::EffectManager;
using graphics::GraphicsQuality;
using graphics::MW7Core;

// Fields in preset order: aa, aa quality, bloom, dof, draw distance, lighting,
// shadows, shadow quality, textures, reflections, ao, anisotropic, volumetric,
// ground decor, smooth clip fade, canopy cutout, entity highlights,
// particles, custom player models.
ClientOptionsConfig ClientOptions::m_minSettings{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// In the field order above, this sets shadows, textures, ground decor, entity highlights and
// particles to 1 and leaves the rest at 0. AutoSetupPowerSave reads the same values, so a change
// here alters power saving as well.
ClientOptionsConfig ClientOptions::m_lowSettings{0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0};
ClientOptionsConfig ClientOptions::m_medSettings{1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 2, 1};
ClientOptionsConfig ClientOptions::m_highSettings{2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 0, 2, 0, 1, 1, 1, 1, 3, 2};
// The only preset with ambient occlusion (2) and volumetric lighting (3) above 0. ClampPreset may
// cut these figures down to what the options support before they are applied.
ClientOptionsConfig ClientOptions::m_ultraSettings{2, 2, 3, 1, 3, 3, 1, 3, 1, 3, 2, 3, 3, 1, 1, 1, 1, 3, 3};
// ApplyAutoSetupPreset indexes this with the set-up value minus one, so the order from minimum to
// ultra must match the order of the EnumAutoSetup values.
ClientOptionsConfig* const ClientOptions::m_settingPresets[5] = {&m_minSettings, &m_lowSettings, &m_medSettings,
                                                                 &m_highSettings, &m_ultraSettings};

namespace {

constexpr int kKeySafeMode = 1;  // the S key of the platform's key codes

}  // namespace

// The nineteen preset fields paired with their options, in preset order.
#define TVK_PRESET_OPTIONS(X)                                                                                      \
    X(m_antialiasingMode, m_antialiasingMode) X(m_antialiasingQuality, m_antialiasingQuality) X(m_bloom, m_bloom)  \
    X(m_dof, m_dof) X(m_drawDistance, m_drawDistance) X(m_lightingQuality, m_lightingQuality)                      \
    X(m_shadows, m_shadows) X(m_shadowQuality, m_shadowQuality) X(m_textures, m_textures)                          \
    X(m_reflections, m_reflections) X(m_ambientOcclusion, m_ambientOcclusion)                                      \
    X(m_anisotropicFiltering, m_anisotropicFiltering) X(m_volumetricLighting, m_volumetricLighting)                \
    X(m_groundDecor, m_groundDecor) X(m_smoothClipFade, m_smoothClipPlaneFade) X(m_canopyCutout, m_canopyCutout)   \
    X(m_entityHighlights, m_entityHighlights) X(m_particleQuality, m_particleQuality)                             \
    X(m_customPlayerModelCount, m_customPlayerModelCount)

// Members are built in the order the header declares them, not in the order of this list, so the
// options receive the address of m_settings before it exists. Linked options, such as the two
// antialiasing ones, likewise get pointers to partners that may not be built yet. The callback
// does no loading itself: it only marks the section as readable for a later LoadSettings. The
// stored and the in-force roof options share the key "RemoveRoof", which is why only the stored
// one is loaded and saved.
ClientOptions::ClientOptions(const SystemSettings* systemSettings, MW7Core* core, EffectManager* effects,
                             bool forceSafeMode)
    : m_autoSetup(core, &m_settings, "AutoSetup"),
      m_anisotropicFiltering(core, &m_settings, "AnisotropicFiltering"),
      m_antialiasingMode(core, &m_settings, "AntialiasingMode", &m_antialiasingQuality),
      m_antialiasingQuality(core, &m_settings, "AntialiasingQuality", &m_antialiasingMode),
      m_bloom(core, &m_settings, "Bloom"),
      m_brightness(core, &m_settings, "Brightness"),
      m_dof(core, &m_settings, "DOF", &m_drawDistance),
      m_drawDistance(core, &m_settings, "DrawDistance"),
      m_flickeringEffects(core, &m_settings, "FlickeringEffects"),
      m_groundBlending(core, &m_settings, "GroundBlending", &m_textures),
      m_groundDecor(core, &m_settings, "GroundDecor"),
      m_lightingQuality(core, &m_settings, "LightingQuality"),
      m_shadows(core, &m_settings, "Shadows", &m_shadowQuality),
      m_shadowQuality(core, &m_settings, "ShadowQuality"),
      m_ambientOcclusion(core, &m_settings, "AmbientOcclusion"),
      m_textures(core, &m_settings, "Texturing", &m_groundBlending),
      m_reflections(core, &m_settings, "Reflections"),
      m_vsync(core, &m_settings, "VSync"),
      m_volumetricLighting(core, &m_settings, "VolumetricLighting"),
      m_windowMode(core, &m_settings, "WindowMode"),
      m_maxForegroundFps(core, &m_settings, "MaxForegroundFps"),
      m_maxBackgroundFps(core, &m_settings, "MaxBackgroundFps"),
      m_gameRenderScale(core, &m_settings, "GameRenderScale"),
      m_interfaceScale(core, &m_settings, "InterfaceScale"),
      m_smoothClipPlaneFade(core, &m_settings, "SmoothClipFade"),
      m_canopyCutout(core, &m_settings, "CanopyCutout"),
      m_particleQuality(core, &m_settings, "ParticleQuality"),
      m_customCursors(core, &m_settings, "CustomCursors"),
      m_removeRoofStored(core, &m_settings, "RemoveRoof"),
      m_removeRoofInForce(core, &m_settings, "RemoveRoof"),
      m_language(core, &m_settings, "Language"),
      m_entityHighlights(core, &m_settings, "EntityHighlights"),
      m_richPresence(core, &m_settings, "RichPresence"),
      m_hapticFeedback(core, &m_settings, "HapticFeedback"),
      m_customPlayerModelCount(core, &m_settings, "CustomPlayerModelCount"),
      m_cutsceneSubtitles(core, &m_settings, "CutsceneSubtitles"),
      m_volumeMainEffects(core, &m_settings, "VolumeMainEffects", VOLUME_EFFECTS),
      m_volumeBackgroundEffects(core, &m_settings, "VolumeBackgroundEffects", VOLUME_AMBIENT),
      m_volumeSpeech(core, &m_settings, "VolumeSpeech", VOLUME_VOICEOVER),
      m_volumeMainMusic(core, &m_settings, "VolumeMainMusic", VOLUME_MUSIC),
      m_volumeLoginMusic(core, &m_settings, "VolumeLoginMusic", VOLUME_LOGIN_MUSIC),
      m_volumeMaster(core, &m_settings, "VolumeMaster", VOLUME_MASTER),
      m_diagnostics(core, &m_settings, "Diagnostics"),
      m_renderDeviceCapsOverride(core, &m_settings, "DeviceCapOverrides"),
      m_settings(systemSettings, Settings::USER, "Config", [this](Settings*) { m_loadState = 1; }),
      m_forceSafeMode(forceSafeMode),
      m_saveOnDestroy(true) {
    (void)effects;
    // Position is the id: entry n must be the option of the nth ClientOptionId. AutoSetup,
    // FlickeringEffects and WindowMode have no id and so do not appear here.
    IOption* const table[] = {
        &m_ambientOcclusion, &m_anisotropicFiltering, &m_antialiasingMode, &m_antialiasingQuality, &m_bloom,
        &m_brightness, &m_customCursors, &m_dof, &m_drawDistance, &m_groundBlending, &m_groundDecor,
        &m_interfaceScale, &m_lightingQuality, &m_maxForegroundFps, &m_maxBackgroundFps, &m_reflections,
        &m_removeRoofStored, &m_removeRoofInForce, &m_gameRenderScale, &m_shadows, &m_shadowQuality, &m_textures,
        &m_volumeMainEffects, &m_volumeMainMusic, &m_volumeBackgroundEffects, &m_volumeSpeech, &m_volumeLoginMusic,
        &m_volumetricLighting, &m_vsync, &m_entityHighlights, &m_smoothClipPlaneFade, &m_canopyCutout,
        &m_diagnostics, &m_richPresence, &m_language, &m_hapticFeedback, &m_particleQuality,
        &m_customPlayerModelCount, &m_volumeMaster, &m_renderDeviceCapsOverride, &m_cutsceneSubtitles};
    // Stops the build when an entry is missing or extra, but two swapped entries would still
    // compile and answer to each other's ids.
    static_assert(std::size(table) == size_t(ClientOptionId::_COUNT));
    std::copy(std::begin(table), std::end(table), m_options.begin());

    // The presets are static and shared, so this changes them for the whole process, and each new
    // store clamps them again. It has to follow the construction of the options, which supply the
    // ranges.
    for (ClientOptionsConfig* preset : m_settingPresets) ClampPreset(*preset);
}

// Saving comes first, while the options and the section still exist, and does nothing if the
// options were never loaded. The wait matters because the section's callback writes m_loadState
// through this object.
ClientOptions::~ClientOptions() {
    if (m_saveOnDestroy) SaveSettings();
    // A section still reading must finish before it goes.
    if (!m_settings.IsRead()) m_settings.WaitForSettingsToBeReady();
}

// ---- Loading and saving ----

ClientOptions::LoadResult ClientOptions::MainLogic(MW7Core* core, EffectManager* effects, bool) {
    // Meant to be called repeatedly: it gives LOAD_NOT_YET while something is pending, then
    // LOAD_DONE or LOAD_DONE_FIRST_TIME once, then LOAD_ALREADY.
    return LoadSettings(core, effects);
}

// Reads the options in a single pass, at most once per arrival at state 1. The last argument of
// each LoadSetting call, when true, selects the default instead of the stored value.
ClientOptions::LoadResult ClientOptions::LoadSettings(MW7Core* core, EffectManager* effects) {
    // State 1 with no render device still returns LOAD_NOT_YET and leaves the state alone, so the
    // next call tries again.
    if (m_loadState != 1 || !IsRenderDeviceReady()) return m_loadState == 2 ? LOAD_ALREADY : LOAD_NOT_YET;
    // The key is sampled only at this moment, so it has to be down when the load really happens,
    // not merely at start-up.
    const bool safe = m_forceSafeMode || input::InputState::IsKeyDown(kKeySafeMode);
    if (safe) LOG_DEBUG("=== SAFE MODE === Using default graphics options ===");
    // A section without a "Version" value yields 1, which the return below reports as a first run.
    // It also fails every version test in between, so the options tested there start from their
    // defaults.
    const int64_t version = m_settings.GetValueWithDefault<int64_t>("Version", NO_SETTINGS_VERSION_SAVE_VERSION);

    m_anisotropicFiltering.LoadSetting(core, effects, safe);
    m_antialiasingMode.LoadSetting(core, effects, safe);
    m_antialiasingQuality.LoadSetting(core, effects, safe);
    m_autoSetup.LoadSetting(core, effects, safe);
    m_bloom.LoadSetting(core, effects, safe);
    // Version tests reset single options whose older stored values are not carried over. For a
    // stored version of 5, ground blending is reset (5 < 6), while ground decor (5 < 5 is false),
    // brightness and reflections keep their values.
    m_brightness.LoadSetting(core, effects, safe || version < 2);
    m_dof.LoadSetting(core, effects, safe);
    m_drawDistance.LoadSetting(core, effects, safe);
    m_flickeringEffects.LoadSetting(core, effects, safe);
    m_groundBlending.LoadSetting(core, effects, safe || version < 6);
    m_groundDecor.LoadSetting(core, effects, safe || version < 5);
    m_lightingQuality.LoadSetting(core, effects, safe);
    m_shadows.LoadSetting(core, effects, safe);
    m_shadowQuality.LoadSetting(core, effects, safe);
    m_textures.LoadSetting(core, effects, safe);
    m_windowMode.LoadSetting(core, effects, safe);
    m_maxForegroundFps.LoadSetting(core, effects, safe);
    m_maxBackgroundFps.LoadSetting(core, effects, safe);
    m_gameRenderScale.LoadSetting(core, effects, safe);
    m_interfaceScale.LoadSetting(core, effects, safe);
    m_ambientOcclusion.LoadSetting(core, effects, safe);
    m_smoothClipPlaneFade.LoadSetting(core, effects, safe);
    m_canopyCutout.LoadSetting(core, effects, safe);
    m_particleQuality.LoadSetting(core, effects, safe);
    m_reflections.LoadSetting(core, effects, safe || version < 2);
    m_volumetricLighting.LoadSetting(core, effects, safe);
    m_vsync.LoadSetting(core, effects, safe);
    // What the player chose about the game rather than the device survives
    // safe mode.
    m_customCursors.LoadSetting(core, effects, false);
    m_removeRoofStored.LoadSetting(core, effects, false);
    // The in-force roof setting starts each session equal to the stored one and is not read from
    // the section itself.
    m_removeRoofInForce.SetValueInternal(m_removeRoofStored.GetValue());
    m_entityHighlights.LoadSetting(core, effects, false);
    m_richPresence.LoadSetting(core, effects, false);
    m_language.LoadSetting(core, effects, false);
    m_hapticFeedback.LoadSetting(core, effects, false);
    // This option and the subtitles take the safe flag again, so safe mode does reset them, unlike
    // their neighbours.
    m_customPlayerModelCount.LoadSetting(core, effects, safe);
    m_cutsceneSubtitles.LoadSetting(core, effects, safe);
    for (Volume* volume : {&m_volumeMainEffects, &m_volumeBackgroundEffects, &m_volumeSpeech, &m_volumeMainMusic,
                           &m_volumeLoginMusic, &m_volumeMaster}) {
        // Volumes pass false, so the player's sound levels are kept even in safe mode.
        volume->LoadSetting(core, effects, false);
    }
    m_diagnostics.LoadSetting(core, effects, safe);
    m_renderDeviceCapsOverride.LoadSetting(core, effects, safe);

    // Set only after the last option has been read, since this value is what permits SaveSettings
    // to write.
    m_loadState = 2;
    return version == NO_SETTINGS_VERSION_SAVE_VERSION ? LOAD_DONE_FIRST_TIME : LOAD_DONE;
}

// Writes the version and then each saved option into m_settings. In state 0 or 1 it only logs a
// warning, so closing early leaves the stored configuration as it was.
void ClientOptions::SaveSettings() {
    // Defaults are never written over stored values that were not read.
    if (m_loadState != 2) {
        LOG_WARN("Not saving ClientOptions as previous settings (or defaults) were not loaded");
        return;
    }
    LOG_DEBUG("Saving ClientOptions");
    // Stamping version 8 makes the next load skip all the version resets above, so a new reset
    // needs this constant raised along with it.
    m_settings.SetValue("Version", int64_t(CURRENT_SETTINGS_SAVE_VERSION));
    // A new option must be added here as well as in LoadSettings. m_removeRoofInForce is left out
    // on purpose: it shares its key with the stored setting, and saving it would make a temporary
    // choice permanent.
    IOption* const saved[] = {
        &m_anisotropicFiltering, &m_antialiasingMode, &m_antialiasingQuality, &m_autoSetup, &m_bloom, &m_brightness,
        &m_dof, &m_drawDistance, &m_flickeringEffects, &m_groundBlending, &m_groundDecor, &m_lightingQuality,
        &m_shadows, &m_shadowQuality, &m_textures, &m_windowMode, &m_maxForegroundFps, &m_maxBackgroundFps,
        &m_gameRenderScale, &m_interfaceScale, &m_ambientOcclusion, &m_reflections, &m_volumetricLighting, &m_vsync,
        &m_smoothClipPlaneFade, &m_canopyCutout, &m_particleQuality, &m_customCursors, &m_removeRoofStored,
        &m_entityHighlights, &m_richPresence, &m_language, &m_hapticFeedback, &m_customPlayerModelCount,
        &m_cutsceneSubtitles, &m_volumeMainEffects, &m_volumeBackgroundEffects, &m_volumeSpeech, &m_volumeMainMusic,
        &m_volumeLoginMusic, &m_volumeMaster, &m_diagnostics, &m_renderDeviceCapsOverride};
    for (IOption* option : saved) option->SaveSetting();
}

// ---- Presets and automatic set-up ----

void ClientOptions::ClampPreset(ClientOptionsConfig& config) const {
// Both ends of the range are allowed values. With a supported range of 0 to 2, a preset value of 3
// becomes 2 and a value of 1 stays. Only the passed config changes; the options are just asked for
// their ranges.
#define TVK_CLAMP_FIELD(field, option)                                                                     \
    {                                                                                                      \
        const auto range = option.GetSupportedValueRange();                                                \
        config.field = std::clamp(config.field, int32_t(range.GetMin()), int32_t(range.GetMax()));         \
    }
    TVK_PRESET_OPTIONS(TVK_CLAMP_FIELD)
#undef TVK_CLAMP_FIELD
}

// Records the chosen set-up in m_autoSetup and then applies it. A value that is neither a graded
// preset nor power saving changes nothing.
void ClientOptions::ApplyAutoSetupPreset(EnumAutoSetup setup, MW7Core* core, EffectManager* effects) {
    if (setup >= AUTO_SETUP_MINIMUM && setup <= AUTO_SETUP_ULTRA) {
        m_autoSetup.SetValue(setup, core, effects, false);
        // A set-up value of 3 picks index 2, the medium preset. The range test above keeps the
        // index inside the array.
        ApplySettings(*m_settingPresets[setup - 1], core, effects);
    } else if (setup == AUTO_SETUP_POWERSAVE) {
        m_autoSetup.SetValue(setup, core, effects, false);
        AutoSetupPowerSave(core, effects);
    }
}

// Pushes one complete config into the live options. The calls are written out instead of using
// TVK_PRESET_OPTIONS because that list places depth of field fourth, ahead of draw distance, and
// order matters here.
void ClientOptions::ApplySettings(const ClientOptionsConfig& config, MW7Core* core, EffectManager* effects) {
    // Ground blending first: textures set afterwards cannot be forced off by it.
    m_groundBlending.SetValue(OPTION_ON, core, effects, false);
// Config fields are plain integers, so each is cast to whatever type the option's own GetValue
// returns.
#define TVK_SET_FIELD(field, option) \
    option.SetValue(decltype(option.GetValue())(config.field), core, effects, false);
    TVK_SET_FIELD(m_antialiasingMode, m_antialiasingMode)
    TVK_SET_FIELD(m_antialiasingQuality, m_antialiasingQuality)
    TVK_SET_FIELD(m_bloom, m_bloom)
    TVK_SET_FIELD(m_drawDistance, m_drawDistance)
    TVK_SET_FIELD(m_lightingQuality, m_lightingQuality)
    TVK_SET_FIELD(m_shadows, m_shadows)
    TVK_SET_FIELD(m_shadowQuality, m_shadowQuality)
    TVK_SET_FIELD(m_textures, m_textures)
    TVK_SET_FIELD(m_reflections, m_reflections)
    TVK_SET_FIELD(m_ambientOcclusion, m_ambientOcclusion)
    TVK_SET_FIELD(m_anisotropicFiltering, m_anisotropicFiltering)
    TVK_SET_FIELD(m_volumetricLighting, m_volumetricLighting)
    TVK_SET_FIELD(m_groundDecor, m_groundDecor)
    TVK_SET_FIELD(m_smoothClipFade, m_smoothClipPlaneFade)
    TVK_SET_FIELD(m_canopyCutout, m_canopyCutout)
    TVK_SET_FIELD(m_entityHighlights, m_entityHighlights)
    TVK_SET_FIELD(m_particleQuality, m_particleQuality)
    TVK_SET_FIELD(m_customPlayerModelCount, m_customPlayerModelCount)
    // Last: whether depth of field may be on depends on the draw distance.
    TVK_SET_FIELD(m_dof, m_dof)
#undef TVK_SET_FIELD
}

// Unlike a graded preset, this offers the low values through SetValueIfLower rather than setting
// them outright, so what an option already holds can count. For instance, bloom is offered 0 and
// particle quality 1.
void ClientOptions::AutoSetupPowerSave(MW7Core* core, EffectManager* effects) {
    const ClientOptionsConfig& low = m_lowSettings;
#define TVK_LOWER_FIELD(field, option) \
    option.SetValueIfLower(decltype(option.GetValue())(low.field), core, effects);
    // Order is free to follow the shared list here, whereas ApplySettings needs its own.
    TVK_PRESET_OPTIONS(TVK_LOWER_FIELD)
#undef TVK_LOWER_FIELD
    m_groundBlending.SetValueIfLower(OPTION_ON, core, effects);
    // Repeats what ApplyAutoSetupPreset has already done, but keeps the recorded set-up right when
    // this public method is called directly.
    m_autoSetup.SetValue(AUTO_SETUP_POWERSAVE, core, effects, false);
    // Frame limits and vsync are not part of a preset config, so they are put back to their
    // defaults separately.
    m_maxForegroundFps.SetValue(m_maxForegroundFps.GetDefault(), core, effects, false);
    m_maxBackgroundFps.SetValue(m_maxBackgroundFps.GetDefault(), core, effects, false);
    m_vsync.SetValue(m_vsync.GetDefault(), core, effects, false);
}

// Turns performance measurements into settings: each option picks its own value from the reporter,
// the result goes through ApplySettings, and the values then in effect are recorded as limits. The
// order is essential, because the last step reads the live options.
void ClientOptions::ApplyAutoSetup(const perf::PerfModuleReporter& reporter, MW7Core* core, EffectManager* effects) {
    LOG_PRINTF("\nClientOptions::AutoSetup");
    LOG_PRINTF("----------------------------------------");
    reporter.PrintResults();
    // All nineteen fields must be filled below, since ApplySettings passes every one of them on to
    // an option.
    ClientOptionsConfig config;
    config.m_antialiasingMode = m_antialiasingMode.DetermineBestSetting(reporter);
    config.m_antialiasingQuality = m_antialiasingQuality.DetermineBestSetting(reporter);
    config.m_bloom = m_bloom.DetermineBestSetting(reporter);
    config.m_drawDistance = m_drawDistance.DetermineBestSetting(reporter);
    config.m_dof = m_dof.DetermineBestSetting(reporter);
    config.m_lightingQuality = m_lightingQuality.DetermineBestSetting(reporter);
    config.m_shadows = m_shadows.DetermineBestSetting(reporter);
    config.m_shadowQuality = m_shadowQuality.DetermineBestSetting(reporter);
    config.m_textures = m_textures.DetermineBestSetting(reporter);
    config.m_reflections = m_reflections.DetermineBestSetting(reporter);
    config.m_ambientOcclusion = m_ambientOcclusion.DetermineBestSetting(reporter);
    config.m_anisotropicFiltering = m_anisotropicFiltering.DetermineBestSetting(reporter);
    config.m_volumetricLighting = m_volumetricLighting.DetermineBestSetting(reporter);
    config.m_smoothClipFade = m_smoothClipPlaneFade.DetermineBestSetting(reporter);
    config.m_canopyCutout = m_canopyCutout.DetermineBestSetting(reporter);
    config.m_entityHighlights = m_entityHighlights.DetermineBestSetting(reporter);
    config.m_particleQuality = m_particleQuality.DetermineBestSetting(reporter);
    config.m_customPlayerModelCount = m_customPlayerModelCount.DetermineBestSetting(reporter);
    // Ground decor is the one field not derived from the measurements; it is always switched on.
    config.m_groundDecor = 1;

    m_maxForegroundFps.SetValue(m_maxForegroundFps.GetDefault(), core, effects, false);
    m_maxBackgroundFps.SetValue(m_maxBackgroundFps.GetDefault(), core, effects, false);
    m_vsync.SetValue(m_vsync.GetDefault(), core, effects, false);
    // Measured values need not match any built-in preset, so the set-up is recorded as custom.
    m_autoSetup.SetValue(AUTO_SETUP_CUSTOM, core, effects, false);
    ApplySettings(config, core, effects);

    // What the measurements allowed becomes the ceiling power saving keeps to.
    auto record = [](auto& option) { option.SetMaxLowestValue(option.GetValue()); };
    // Reads the option rather than the config, so the limit is the value the option really holds
    // after ApplySettings.
    record(m_antialiasingMode);
    record(m_antialiasingQuality);
    record(m_bloom);
    record(m_drawDistance);
    record(m_lightingQuality);
    record(m_shadows);
    record(m_shadowQuality);
    record(m_textures);
    record(m_reflections);
    record(m_ambientOcclusion);
    record(m_anisotropicFiltering);
    record(m_volumetricLighting);
    // Ground blending and the two frame limits have no field in the config, which is another
    // reason to read the options themselves.
    record(m_groundBlending);
    record(m_maxForegroundFps);
    record(m_maxBackgroundFps);
    record(m_smoothClipPlaneFade);
    record(m_canopyCutout);
    record(m_entityHighlights);
    record(m_particleQuality);
    record(m_customPlayerModelCount);
    LOG_PRINTF("----------------------------------------");
}

// ---- Access by id ----

IOption* ClientOptions::GetOption(ClientOptionId id) const {
    // For callers that already know the id is valid: a bad id trips the assertion, where the other
    // accessors log an error and return a neutral result through Find. The pointer is not const,
    // so an option can be changed even through a const store.
    TVK_ASSERT_MSG(id >= ClientOptionId::_START && id < ClientOptionId::_COUNT,
                   "(optionId >= ClientOptionId::_START) && (optionId < ClientOptionId::_COUNT)");
    return m_options[size_t(id)];
}

IOption* ClientOptions::Find(ClientOptionId id) const {
    // _COUNT itself, 41, is rejected too, because the last valid index is 40.
    if (id < ClientOptionId::_START || id >= ClientOptionId::_COUNT) {
        LOG_ERROR("Unknown client option id %d", int(id));
        return nullptr;
    }
    return m_options[size_t(id)];
}

const char* ClientOptions::GetOptionName(ClientOptionId id) const {
    const IOption* option = Find(id);
    // An unknown id gives null, so callers have to check before printing the name.
    return option ? option->GetName() : nullptr;
}

bool ClientOptions::IsOptionAvailable(ClientOptionId id, OptionClient client) const {
    const IOption* option = Find(id);
    return option && option->IsAvailable(client);
}

// Tells whether changing the option makes sense right now, given the current values of the options
// it depends on. It can therefore change whenever antialiasing or shadows are switched.
bool ClientOptions::IsOptionModifiable(ClientOptionId id, const MW7Core* core) const {
    const IOption* option = Find(id);
    if (option == nullptr) return false;
    switch (id) {
        // The quality options answer from their parent setting alone; their own IsModifiable is
        // not consulted.
        case ClientOptionId::AntialiasingQuality: return m_antialiasingMode.GetValue() != AA_OFF;
        case ClientOptionId::ShadowQuality: return m_shadows.GetValue() == OPTION_ON;
        case ClientOptionId::VolumetricLighting:
            // Needs both the option's own consent and shadows on. With shadows off, this and
            // shadow quality both report false.
            return m_volumetricLighting.IsModifiable(core) && m_shadows.GetValue() == OPTION_ON;
        case ClientOptionId::SmoothClipPlaneFade:
        case ClientOptionId::CanopyCutout: return true;
        default: return option->IsModifiable(core);
    }
}

// Takes values as callers by id see them. For VSync, 0 is tested as raw -1 and 4 as raw 3; other
// options use the raw value unchanged.
bool ClientOptions::CanSetOptionValue(ClientOptionId id, int value) const {
    const IOption* option = Find(id);
    if (option == nullptr) return false;
    return option->CanSetRawValue(id == ClientOptionId::VSync ? value - 1 : value);
}

// The inverse of the shift in SetOptionValue, so a VSync value read here can be passed straight
// back. An unknown id also gives 0, which cannot be told apart from a real 0.
int ClientOptions::GetOptionValue(ClientOptionId id) const {
    const IOption* option = Find(id);
    if (option == nullptr) return 0;
    return option->GetRawValue() + (id == ClientOptionId::VSync ? 1 : 0);
}

std::pair<int, int> ClientOptions::GetOptionValueRange(ClientOptionId id) const {
    const IOption* option = Find(id);
    if (option == nullptr) return {0, 0};
    auto range = option->GetRawValueRange();
    // Both ends move by one, so a raw range of -1 to 3 is presented as 0 to 4, in step with
    // GetOptionValue.
    if (id == ClientOptionId::VSync) range = {range.first + 1, range.second + 1};
    return range;
}

// Gives null when the id is unknown or the option has no labels, and "Unknown" when labels exist
// but the value lies outside them. The value is the shifted one from GetOptionValue, so VSync
// needs no correction.
const char* ClientOptions::GetOptionValueLabel(ClientOptionId id, int value) const {
    const IOption* option = Find(id);
    if (option == nullptr) return nullptr;
    const ValueLabels labels = option->GetValueLabels();
    if (labels.size() == 0) return nullptr;
    // Every labelled option in the table starts at 0 except VSync, whose
    // store-level value is already its label index.
    if (value < 0 || size_t(value) >= labels.size()) return "Unknown";
    return labels[size_t(value)];
}

bool ClientOptions::ValueLabelsAvailableForOption(ClientOptionId id) const {
    const IOption* option = Find(id);
    // When this is false, GetOptionValueLabel returns null for any value of that option.
    return option && option->GetValueLabels().size() != 0;
}

bool ClientOptions::IsToggleOption(ClientOptionId id) const {
    const IOption* option = Find(id);
    return option && option->IsToggle();
}

// Changes one option by id. VSync and the two roof settings need handling of their own; the rest
// go through SetRawValue.
void ClientOptions::SetOptionValue(ClientOptionId id, int value, MW7Core* core, EffectManager* effects) {
    IOption* option = Find(id);
    if (option == nullptr) return;
    // Stamped before the value is applied, so it marks the latest request with a known id even if
    // the value stays the same. Loading and presets do not touch it.
    m_lastChangeTimeMs = SystemTimer::GetTimeMS();
    switch (id) {
        case ClientOptionId::VSync: m_vsync.SetValue(render::VSyncMode(value - 1), core, effects, false); break;
        case ClientOptionId::RemoveRoofStored:
            m_removeRoofStored.SetValue(EnumRemoveRoof(value), core, effects, false);
            // A new stored choice also replaces any temporary roof setting. It is read back from
            // the option so that both hold the same value.
            m_removeRoofInForce.SetValueInternal(m_removeRoofStored.GetValue());
            break;
        case ClientOptionId::RemoveRoofInForce:
            // A temporary roof setting, cleared with -1; never saved.
            if (value == -1) value = m_removeRoofStored.GetValue();
            // With 2 stored and 1 in force, passing -1 brings 2 back into force, and the stored
            // option is not altered in either case.
            m_removeRoofInForce.SetValue(EnumRemoveRoof(value), core, effects, false);
            break;
        default: option->SetRawValue(value, core, effects); break;
    }
}

}  // namespace tvk::game
