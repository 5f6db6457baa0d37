/*
 * Draws the renderer's tuning window and moves its settings to and from configurations. Each frame
 * the open groups read the live values, show them in ImGui widgets and write edits back, mostly at
 * once. The volumetric parameters differ: the window edits its own copy and pushes that whole.
 * GetConfiguration and SetConfiguration gather and apply the same settings in one go, which is how
 * the preset group saves and restores them. Settings that are built into the map also need a map
 * rebuild request.
 */
#include "quellclient/debug/heptar_debug_display.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/marrow7/renderer/renderpasses/ssao_pass.h"
#include "hal/time/frame_time.h"
#include "quellclient/client/client.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/options/device_options.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/scene_draw.h"
#include "quellmark/quellrendercore/logic_thread_heptar.h"
#include "quellmark/torvik3/dash3d/terrain/map_rebuild_handler.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/shared/client_constants.h"

namespace tvk::quellmark {

namespace {

using heptar::MapRebuildHandler_LogicThread;

constexpr float kPi = 3.14159265358979323846f;

// Indexed by the quality value itself, so the order and the count of four must match the clamp and
// the cast in DrawLighting.
const char* const kShadowQualityNames[] = {"Low", "Medium", "High", "Ultra"};
const char* const kSSAOModeNames[] = {"Alchemy", "HBAO"};

bool ColourPicker(const char* label, math::Vector3T<float>& colour) {
    // ImGui reads and writes three floats from this address, which relies on x, y and z lying next
    // to each other.
    return ImGui::ColorEdit3(label, &colour.x);
}

// The sun's settings go through their setters, which keep what follows from
// them (its direction) in step: a colour picked, or a value dragged from 0
// to max, from the value shown.
template <class Set>
void PickThrough(const char* label, math::Vector3T<float> colour, Set set) {
    // Works on a by-value copy, and the setter is then called on each drawn frame, edited or not;
    // an unedited frame hands back the colour it was given.
    ColourPicker(label, colour);
    set(colour.x, colour.y, colour.z);
}

template <class Set>
void DragThrough(const char* label, float value, float speed, float max, const char* format, Set set) {
    // The lower bound is fixed at 0 for every value dragged this way; only the upper one is chosen
    // by the caller.
    ImGui::DragFloat(label, &value, speed, 0.0f, max, format);
    set(value);
}

}  // namespace

// The labels are both the checkbox texts and the keys of a configuration's effect map, so renaming
// one makes entries stored under the old label go unmatched. The flag marks effects whose change
// needs the map rebuilt. Being a sorted map, it also sets the order of the checkboxes.
const std::map<std::string, HeptarDebugDisplay::EffectToggle>& HeptarDebugDisplay::EffectToggles() {
    static const std::map<std::string, EffectToggle> toggles {
        {"Discretized luminance", {::tvk::graphics::DISCRETIZED_LUMINANCE, false}},
        {"Light scattering", {::tvk::graphics::LIGHT_SCATTERING, false}},
        {"Per-model lighting", {::tvk::graphics::UNLIT_SHADING, true}},
        {"SSAO", {::tvk::graphics::SSAO, false}},
        {"Sun shadows", {::tvk::graphics::SUNLIGHT_SHADOWS, false}},
        {"Transitions", {::tvk::graphics::TRANSITIONS, false}},
    };
    return toggles;
}

// "Off", then 2 to the power i samples for each i below the maximum.
std::vector<std::string> HeptarDebugDisplay::SampleLevelNamesFor(int32_t maxLevel) {
    // A name's index is the sample level it stands for. A maximum of 4 gives Off, MSAAx2, MSAAx4
    // and MSAAx8 for levels 0 to 3; a maximum of 1 or less leaves only Off.
    std::vector<std::string> names {"Off"};
    for (int32_t i = 1; i < maxLevel; ++i) names.push_back("MSAAx" + std::to_string(1 << i));
    return names;
}

// Built on the first call and kept, so the maximum level is read just once.
const std::vector<std::string>& HeptarDebugDisplay::SampleLevelNames() {
    static const std::vector<std::string> names = SampleLevelNamesFor(ClientConstants::GetMaxAntialisingLevel());
    return names;
}

// Presets come from files unless the other constructor is given a provider. That provider must not
// be null, since DrawPresets dereferences it without a check.
HeptarDebugDisplay::HeptarDebugDisplay() : HeptarDebugDisplay(std::make_shared<FileHeptarDebugPresetProvider>()) {}

HeptarDebugDisplay::HeptarDebugDisplay(std::shared_ptr<HeptarDebugPresetProvider> provider)
    : m_presetProvider(std::move(provider)) {
    // ImGui also uses the title as the window's identity, so changing it loses the position and
    // size remembered for the window.
    m_title = "Heptar Settings";
    // The display's own copy: pushed to the renderer only when edited or
    // applied, so it starts with the fog thinned out.
    m_volumetricScatteringParams.m_density = 0.0f;
}

// Looked up at each use instead of being stored, so the window itself holds no pointer to the
// client.
Client& HeptarDebugDisplay::GetClient() const {
    Client* client = Client::Instance();
    TVK_ASSERT_MSG(client != nullptr, "The settings window needs the client");
    return *client;
}

QuellRenderCore_LogicThread_Heptar& HeptarDebugDisplay::Renderer() { return QuellRenderCore_LogicThread_Heptar::Instance(); }

// ---- Reading and applying the live settings ----

EffectToggleMap HeptarDebugDisplay::GetActiveEffectsList() const {
    const ::tvk::graphics::EffectList& effects = Renderer().GetEffectList();
    EffectToggleMap active;
    // Every known label gets an entry, on or off, so applying this map later also switches off the
    // effects that were off when it was taken.
    for (const auto& [label, toggle] : EffectToggles()) active[label] = effects.Contains(toggle.m_type);
    return active;
}

// Changes the effect list only. Requesting a map rebuild is left to the callers: DrawEffects does
// it for flagged effects, SetConfiguration once for everything.
void HeptarDebugDisplay::SetEffect(::tvk::graphics::EffectType type, bool on) {
    Renderer().GetEffectListMutable().Set(type, on);
}

void HeptarDebugDisplay::SetActiveEffects(const EffectToggleMap& effects) {
    // Walks the known toggles, not the given map, so unknown labels are ignored and missing ones
    // keep their state. A map holding only SSAO = false switches off SSAO and touches nothing
    // else.
    for (const auto& [label, toggle] : EffectToggles()) {
        const auto found = effects.find(label);
        if (found != effects.end()) SetEffect(toggle.m_type, found->second);
    }
}

DistanceFogParams HeptarDebugDisplay::GetFogParams() const {
    Fog& fog = GetClient().GetSceneDraw().GetFog();
    DistanceFogParams params;
    params.m_enabled = fog.IsEnabled();
    // Targets are read instead of the values of the moment, so a snapshot taken during a fade
    // records where the fog is heading.
    params.m_intensity = fog.GetIntensityTarget();
    params.m_startDistance = fog.GetDistanceTarget();
    return params;
}

void HeptarDebugDisplay::SetFogParams(const DistanceFogParams& params) {
    Client& client = GetClient();
    // The switch goes to the fog itself with the current frame time, while intensity and distance
    // go through the scene draw, as they do in DrawDistanceFog.
    client.GetSceneDraw().GetFog().SetEnabled(params.m_enabled, FrameTime::GetCurrentTimeMS());
    client.GetSceneDraw().SetFogIntensity(params.m_intensity);
    client.GetSceneDraw().SetFogDistance(params.m_startDistance);
}

TonemappingParams HeptarDebugDisplay::GetTonemappingParams() const {
    const ::tvk::graphics::PostProcessController::Config& config = Renderer().GetPostProcessConfig();
    const postprocess::PostProcessParams& values = config.m_settings.m_params;
    TonemappingParams params;
    params.m_enabled = config.m_colourGradingBloom.m_toneMappingEnabled;
    // As with the fog, the targets are taken, so a transition under way does not leave a half-way
    // value in the snapshot.
    params.m_exposureKey = values.m_exposureKey.GetTarget();
    params.m_minBlackLum = values.m_minBlackLum.GetTarget();
    params.m_maxWhiteLum = values.m_maxWhiteLum.GetTarget();
    return params;
}

void HeptarDebugDisplay::SetTonemappingParams(const TonemappingParams& params) {
    ::tvk::graphics::PostProcessController::Config& config = Renderer().GetPostProcessConfig();
    postprocess::PostProcessParams& values = config.m_settings.m_params;
    config.m_colourGradingBloom.m_toneMappingEnabled = params.m_enabled;
    // Plain assignment passes no transition time, unlike the slider edits in DrawTonemapping.
    values.m_exposureKey = params.m_exposureKey;
    values.m_minBlackLum = params.m_minBlackLum;
    values.m_maxWhiteLum = params.m_maxWhiteLum;
}

// Reads the live state into the caller's configuration without changing anything in the renderer.
void HeptarDebugDisplay::GetConfiguration(HeptarDebugConfiguration& configuration) {
    Client& client = GetClient();
    QuellRenderCore_LogicThread_Heptar& renderer = Renderer();
    configuration.m_debugPointLight = client.GetBuildArea().GetScene().GetShowDebugPointLight();
    configuration.m_effects = GetActiveEffectsList();
    configuration.m_fog = GetFogParams();
    configuration.m_lightScattering = renderer.GetLightScatteringParams();
    // The mode is a static member of the pass, not part of its parameters, so it has to be saved
    // next to them; SetConfiguration restores both.
    configuration.m_ssaoMode = static_cast<::tvk::graphics::SSAOPass::Mode>(::tvk::graphics::SSAOPass::m_SSAOMode);
    configuration.m_ssao = renderer.GetSSAOParams();
    configuration.m_sunlight = renderer.GetSunlightOptions();
    configuration.m_terrainBlend = MapRebuildHandler_LogicThread::GetBlendTerrain();
    configuration.m_tonemapping = GetTonemappingParams();
    // Taken from the window's copy, not from the renderer. Until an edit or an applied preset has
    // changed that copy, a saved configuration carries the density of 0 set in the constructor.
    configuration.m_volumetrics = m_volumetricScatteringParams;
    const option::DeviceOptions* device = client.GetComputerSettings().GetDeviceOptions();
    // Without device options the level falls back to 0, the entry named Off.
    configuration.m_sampleLevel = device != nullptr ? device->GetAntialiasingSampleLevel() : 0;
}

// Applies a whole configuration to the live client and renderer. Effects missing from its map stay
// as they are; the other settings are overwritten.
void HeptarDebugDisplay::SetConfiguration(const HeptarDebugConfiguration& configuration) {
    Client& client = GetClient();
    QuellRenderCore_LogicThread_Heptar& renderer = Renderer();
    dash3d::world& world = client.GetBuildArea().GetScene();
    world.SetShowDebugPointLight(configuration.m_debugPointLight);
    SetActiveEffects(configuration.m_effects);
    SetFogParams(configuration.m_fog);
    renderer.GetLightScatteringParamsMutable() = configuration.m_lightScattering;
    ::tvk::graphics::SSAOPass::m_SSAOMode = configuration.m_ssaoMode;
    renderer.GetSSAOParams() = configuration.m_ssao;
    MapRebuildHandler_LogicThread::SetBlendTerrain(configuration.m_terrainBlend);
    renderer.GetSunlightOptions() = configuration.m_sunlight;
    SetActiveEffects(configuration.m_effects);
    SetTonemappingParams(configuration.m_tonemapping);
    world.SetShowDebugPointLight(configuration.m_debugPointLight);
    // Without device options the stored sample level is skipped and the rest still applies.
    if (option::DeviceOptions* device = client.GetComputerSettings().GetDeviceOptions())
        device->SetAntialiasingSampleLevel(configuration.m_sampleLevel);
    // The window's copy is updated first and then pushed, so the sliders and the renderer agree.
    // Setting only the renderer would let the next slider edit overwrite the preset with old
    // values.
    m_volumetricScatteringParams = configuration.m_volumetrics;
    renderer.GetVolumetricScatteringParamsMutable() = m_volumetricScatteringParams;
    // Requested once, after the terrain blending and the effects are set, so that one rebuild
    // covers both. It is requested even if neither changed.
    client.GetBuildArea().RequestMapRebuild();
}

// ---- The window ----

void HeptarDebugDisplay::DrawDebug() {
    // Leaves before SetNextWindowSize, because that size goes to whichever window begins next:
    // setting it while hidden would hand it to some other window.
    if (!m_visible) return;
    // The size applies only when ImGui has none remembered for this window, so a size the user
    // chose is kept.
    ImGui::SetNextWindowSize(ImVec2(WIDTH, HEIGHT), ImGuiCond_FirstUseEver);
    DebugDisplay::DrawDebug();
}

// Each group under its own header and id scope: two groups may both have
// an "Enabled" or a "Density" without sharing the dependency's item id.
void HeptarDebugDisplay::DrawDisplay() {
    // The order of the rows is the order on screen. A new group needs a drawing method and a row
    // here, and its header must be unique because it also serves as the id scope.
    static constexpr std::pair<const char*, void (HeptarDebugDisplay::*)()> GROUPS[] = {
        {"Controls", &HeptarDebugDisplay::DrawControls},
        {"Distance fog", &HeptarDebugDisplay::DrawDistanceFog},
        {"Effects", &HeptarDebugDisplay::DrawEffects},
        {"Anti-Aliasing", &HeptarDebugDisplay::DrawAntiAliasing},
        {"Light scattering", &HeptarDebugDisplay::DrawLightScattering},
        {"Lighting", &HeptarDebugDisplay::DrawLighting},
        {"SSAO", &HeptarDebugDisplay::DrawSSAO},
        {"Tonemapping", &HeptarDebugDisplay::DrawTonemapping},
        {"Volumetrics", &HeptarDebugDisplay::DrawVolumetrics},
        {"Presets", &HeptarDebugDisplay::DrawPresets},
    };
    for (const auto& [header, draw] : GROUPS) {
        // A closed group is not run at all, so its reads and write-backs happen only while it is
        // open. Skipping before PushID keeps the push and pop balanced.
        if (!ImGui::CollapsingHeader(header)) continue;
        ImGui::PushID(header);
        (this->*draw)();
        ImGui::PopID();
    }
}

void HeptarDebugDisplay::DrawControls() {
    Client& client = GetClient();
    // The checkboxes work on locals read anew each frame, so a change made elsewhere shows up
    // here, and the setters run only on a click.
    bool heptar = client.GetUsingHeptar();
    if (ImGui::Checkbox("Enable MW7 renderer", &heptar)) client.SetUsingHeptar(heptar, false);
    bool frozen = client.GetGameSession().IsFrozen();
    if (ImGui::Checkbox("Freeze world", &frozen)) client.GetGameSession().SetFrozen(frozen);
}

void HeptarDebugDisplay::DrawDistanceFog() {
    Client& client = GetClient();
    Fog& fog = client.GetSceneDraw().GetFog();
    bool enabled = fog.IsEnabled();
    ImGui::Checkbox("Enabled", &enabled);
    // Written back every frame: the fade starts only when the value changed.
    if (enabled != fog.IsEnabled()) fog.SetEnabled(enabled, FrameTime::GetCurrentTimeMS());
    // Shows the target instead of the fading value, so the slider does not drift by itself while a
    // fade runs.
    float distance = fog.GetDistanceTarget();
    if (ImGui::DragFloat("Distance", &distance, 0.1f, 0.0f, 64.0f, "%.3f")) client.GetSceneDraw().SetFogDistance(distance);
    float intensity = fog.GetIntensityTarget();
    if (ImGui::DragFloat("Intensity", &intensity, 0.001f, 0.0f, 1.0f, "%.3f"))
        client.GetSceneDraw().SetFogIntensity(intensity);
}

void HeptarDebugDisplay::DrawEffects() {
    Client& client = GetClient();
    for (const auto& [label, toggle] : EffectToggles()) {
        bool on = Renderer().GetEffectList().Contains(toggle.m_type);
        if (ImGui::Checkbox(label.c_str(), &on)) {
            SetEffect(toggle.m_type, on);
            // Of the present toggles only Per-model lighting asks for this; ticking SSAO, for
            // instance, changes the effect list and leaves the map alone.
            if (toggle.m_needsMapRebuild) client.GetBuildArea().RequestMapRebuild();
        }
    }
    bool blend = MapRebuildHandler_LogicThread::GetBlendTerrain();
    if (ImGui::Checkbox("Terrain blending", &blend)) {
        MapRebuildHandler_LogicThread::SetBlendTerrain(blend);
        // Blending is a setting of the map rebuild handler, so the new value needs a rebuild to
        // show.
        client.GetBuildArea().RequestMapRebuild();
    }
    dash3d::world& world = client.GetBuildArea().GetScene();
    bool pointLight = world.GetShowDebugPointLight();
    if (ImGui::Checkbox("Demo point light", &pointLight)) world.SetShowDebugPointLight(pointLight);
}

void HeptarDebugDisplay::DrawAntiAliasing() {
    option::DeviceOptions* device = GetClient().GetComputerSettings().GetDeviceOptions();
    // With no device options there is no level to show or set, so the group stays empty.
    if (device == nullptr) return;
    const std::vector<std::string>& names = SampleLevelNames();
    const int32_t level = device->GetAntialiasingSampleLevel();
    // A level with no name, such as 5 when there are four names, shows an empty preview instead of
    // indexing past the list.
    const char* preview = level >= 0 && size_t(level) < names.size() ? names[size_t(level)].c_str() : "";
    // EndCombo may be called only when BeginCombo returned true, hence the return while the list
    // is closed.
    if (!ImGui::BeginCombo("Sample Level", preview)) return;
    for (size_t i = 0; i < names.size(); ++i) {
        const bool selected = int32_t(i) == level;
        // Picking the level already in use does not set it again.
        if (ImGui::Selectable(names[i].c_str(), selected) && !selected)
            device->SetAntialiasingSampleLevel(int32_t(i));
        if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
}

void HeptarDebugDisplay::DrawLightScattering() {
    ::tvk::graphics::SimpleScatteringParams params = Renderer().GetLightScatteringParams();
    // The results are joined with |= and not ||, which would stop at the first change and leave
    // the remaining widgets undrawn for that frame.
    bool changed = ColourPicker("Scattering tint", params.m_scatteringTintColour);
    changed |= ColourPicker("Inscattering amount", params.m_inscatteringAmount);
    changed |= ColourPicker("Outscattering amount", params.m_outscatteringAmount);
    // Density and start distance share one vector, in its x and y.
    changed |= ImGui::DragFloat("Density", &params.m_parameters.x, 0.0001f, 0.0f, 1.0f, "%.3f");
    changed |= ImGui::DragFloat("Start distance", &params.m_parameters.y, 0.5f, 0.0f, 17500.0f, "%.3f");
    // The edits are made on a copy, and the renderer's parameters are written only in a frame
    // where something changed.
    if (changed) Renderer().GetLightScatteringParamsMutable() = params;
}

void HeptarDebugDisplay::DrawLighting() {
    ::tvk::graphics::SunlightOptions& sun = Renderer().GetSunlightOptions();
    ImGui::Text("Ambient");
    ImGui::Separator();
    // The colour, intensity, height and angle widgets call their setters on every frame the group
    // is open; the shadow widgets below do so only on a change.
    PickThrough("Ambient Color", sun.m_ambientColour,
                [&](float r, float g, float b) { sun.SetAmbientColour(r, g, b); });
    DragThrough("Ambient Intensity", sun.m_ambientIntensity, 0.01f, 1.0f, "%.2f",
                [&](float v) { sun.SetAmbientIntensity(v); });

    ImGui::Text("Sun");
    ImGui::Separator();
    PickThrough("Sunlight Color", sun.m_sunColour, [&](float r, float g, float b) { sun.SetSunColour(r, g, b); });
    DragThrough("Sun Height", sun.m_sunElevation, 0.01f, 1.0f, "%.2f", [&](float v) { sun.SetSunElevation(v); });
    // The angle is stored in radians and shown in degrees: 1.5708 appears as 90, and 90 goes back
    // as 90 * pi / 180 = 1.5708.
    DragThrough("Sun Angle", sun.m_sunAngle * 180.0f / kPi, 1.0f, 360.0f, "%.f",
                [&](float degrees) { sun.SetSunAngle(degrees * kPi / 180.0f); });
    DragThrough("Sunlight Intensity", sun.m_sunIntensity, 0.01f, 1.0f, "%.2f",
                [&](float v) { sun.SetSunIntensity(v); });

    ImGui::Text("Shadows");
    ImGui::Separator();
    // Clamped so that the combo's index always falls within the four names.
    int quality = std::clamp(int(sun.m_shadowQuality), 0, 3);
    if (ImGui::Combo("Shadow Quality", &quality, kShadowQualityNames, 4))
        sun.SetShadowQuality(static_cast<::tvk::graphics::GraphicsQuality>(quality));
    float strength = sun.m_shadowStrength;
    if (ImGui::DragFloat("Shadow Intensity", &strength, 0.01f, 0.0f, 1.0f, "%.2f")) sun.SetShadowStrength(strength);
}

void HeptarDebugDisplay::DrawSSAO() {
    // The stored mode is one more than the combo's index: choosing HBAO, index 1, stores 2.
    int mode = ::tvk::graphics::SSAOPass::m_SSAOMode - 1;
    if (ImGui::Combo("Mode", &mode, kSSAOModeNames, 2)) ::tvk::graphics::SSAOPass::m_SSAOMode = mode + 1;
    ::tvk::graphics::SSAOParams& params = Renderer().GetSSAOParams();
    // The mode is read again after the combo, so a switch shows the other mode's sliders in the
    // same frame. Each mode has parameters of its own, so values tuned for one survive a visit to
    // the other. These widgets write straight into the live parameters.
    if (::tvk::graphics::SSAOPass::m_SSAOMode == ::tvk::graphics::SSAOPass::MODE_ALCHEMY) {
        ImGui::DragFloat("Radius", &params.m_alchemyRadius, 1.0f, 0.0f, 128.0f, "%.3f");
        ImGui::DragFloat("Bias", &params.m_alchemyBias, 0.01f, 0.0f, 1.0f, "%.3f");
        ImGui::DragFloat("Sigma", &params.m_alchemySigma, 0.1f, 0.0f, 10.0f, "%.3f");
    } else {
        ImGui::DragFloat("Radius", &params.m_radius, 1.0f, 0.0f, 128.0f, "%.3f");
        ImGui::DragFloat("Bias", &params.m_bias, 0.01f, 0.0f, 1.0f, "%.3f");
        ImGui::DragFloat("Sigma", &params.m_powerExponent, 0.1f, 0.0f, 10.0f, "%.3f");
        ImGui::Checkbox("Blur", &params.m_blurEnabled);
    }
}

void HeptarDebugDisplay::DrawTonemapping() {
    ::tvk::graphics::PostProcessController::Config& config = Renderer().GetPostProcessConfig();
    // Bound directly to the live configuration, so the switch takes effect without a transition,
    // unlike the three values below.
    ImGui::Checkbox("Enabled", &config.m_colourGradingBloom.m_toneMappingEnabled);
    postprocess::PostProcessParams& values = config.m_settings.m_params;
    // The sliders start from the targets; starting from values still in transition would make an
    // edit of one slider freeze the others half-way.
    float exposure = values.m_exposureKey.GetTarget();
    float minBlack = values.m_minBlackLum.GetTarget();
    float maxWhite = values.m_maxWhiteLum.GetTarget();
    bool changed = ImGui::DragFloat("Exposure", &exposure, 0.005f, 0.0f, 1.0f, "%.3f");
    changed |= ImGui::DragFloat("Min black luminance", &minBlack, 0.005f, 0.0f, 1.0f, "%.3f");
    changed |= ImGui::DragFloat("Max white luminance", &maxWhite, 0.005f, 0.0f, 1.0f, "%.3f");
    if (!changed) return;
    // All three move together, each from where it stands now.
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    values.m_exposureKey.SetValue(exposure, TONEMAPPING_TRANSITION_MS, now);
    values.m_minBlackLum.SetValue(minBlack, TONEMAPPING_TRANSITION_MS, now);
    values.m_maxWhiteLum.SetValue(maxWhite, TONEMAPPING_TRANSITION_MS, now);
}

void HeptarDebugDisplay::DrawVolumetrics() {
    ::tvk::graphics::VolumetricScatteringParams& p = m_volumetricScatteringParams;
    bool changed = ImGui::DragFloat("Bilateral blur depth falloff", &p.m_edgeSharpness, 1.0f, 0.0f, 100.0f, "%.3f");
    changed |= ImGui::DragFloat("Density", &p.m_density, 0.05f, 0.0f, 10.0f, "%.3f");
    changed |= ImGui::DragFloat("Exaggeration", &p.m_shadowExaggerationFactor, 0.05f, 0.0f, 10.0f, "%.3f");
    changed |= ImGui::DragFloat("G", &p.m_scatteringDirectionG, 0.01f, -1.0f, 1.0f, "%.3f");
    changed |= ImGui::DragFloat("Inscattering", &p.m_inScatteringAmount, 0.05f, 0.0f, 10.0f, "%.3f");
    changed |= ColourPicker("Lit fog colour", p.m_litFogColour);
    changed |= ImGui::DragFloat("Lit fog intensity", &p.m_litFogIntensity, 0.05f, 0.0f, 10.0f, "%.3f");
    changed |= ImGui::DragFloat("Outscattering", &p.m_outScatteringAmount, 0.05f, 0.0f, 10.0f, "%.3f");
    changed |= ImGui::DragFloat("Sky G", &p.m_skyScatteringDirectionG, 0.01f, -1.0f, 1.0f, "%.3f");
    changed |= ImGui::DragFloat("Skybox density multiplier", &p.m_skyBoxDensityMultiplier, 0.05f, 0.0f, 10.0f, "%.3f");
    changed |= ColourPicker("Unlit fog colour", p.m_unlitFogColour);
    changed |= ImGui::DragFloat("Unlit fog intensity", &p.m_unlitFogIntensity, 0.05f, 0.0f, 10.0f, "%.3f");
    // One edit sends the whole set, so the renderer also receives every other value the window
    // holds, not just the one dragged.
    if (changed) Renderer().GetVolumetricScatteringParamsMutable() = p;
}

void HeptarDebugDisplay::DrawPresets() {
    HeptarDebugPresetProvider& provider = *m_presetProvider;
    const size_t count = provider.PresetCount();
    // The list can shrink between frames through Delete or Reload, so the selection is pulled back
    // into range first: with index 2 selected and two presets left it becomes 1. With no presets
    // the index is left alone, and the count checks below keep it from being used.
    if (count > 0) m_selectedPreset = std::min(m_selectedPreset, count - 1);
    const std::string preview = count > 0 ? provider.PresetName(m_selectedPreset) : "No presets";
    if (ImGui::BeginCombo("Preset", preview.c_str())) {
        for (size_t i = 0; i < count; ++i) {
            const bool selected = i == m_selectedPreset;
            // The choice is only remembered here; nothing is applied until the Apply button is
            // pressed.
            if (ImGui::Selectable(provider.PresetName(i).c_str(), selected)) m_selectedPreset = i;
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    // The button comes first in the condition so that it is drawn even when there are no presets;
    // a click then does nothing.
    if (ImGui::Button("Apply") && count > 0) SetConfiguration(provider.PresetConfiguration(m_selectedPreset));
    ImGui::SameLine();
    if (ImGui::Button("Reload")) provider.Reload();
    ImGui::SameLine();
    if (ImGui::Button("Delete") && count > 0) provider.DeletePreset(m_selectedPreset);
    ImGui::SameLine();
    if (ImGui::Button("Reset to default")) provider.Reset();
    ImGui::SameLine();
    // The debug UI installs no clipboard hooks: the path stays in the
    // dependency's own clipboard, the system's is left alone.
    if (ImGui::Button("Copy preset path")) ImGui::SetClipboardText(provider.PresetLocation().c_str());
    // ImGui edits the buffer in place, and the size passed includes the terminating zero, so the
    // longest name is one character shorter than the buffer.
    ImGui::InputText("Preset name", m_presetName.data(), m_presetName.size());
    if (ImGui::Button("Save")) {
        HeptarDebugConfiguration configuration;
        // The preset is made from the state at the moment of the click, not from the preset
        // selected above.
        GetConfiguration(configuration);
        provider.SavePreset(m_presetName.data(), configuration);
    }
}

}  // namespace tvk::quellmark
