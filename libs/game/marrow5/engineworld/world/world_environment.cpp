// The world's environment: which settings are in force, how they reach the
// effects, and what follows them every frame (fog distance, the reflection
// cube map, the world's own sky box).
#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/engineworld/environment/environment_effects.h"
#include "game/marrow5/engineworld/environment/environment_sky.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/environment_override.h"
#include "game/marrow5/scene/loaders/environment_loader.h"
#include "graphics/marrow7/effects/globalenvironmentmapping/global_environment_mapping.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/materials/effects/fog_effect.h"
#include "graphics/marrow7/materials/effects/light_scattering_effect.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/time/frame_time.h"

namespace tvk::game {
namespace {

// HasEffect comes first so that IsEnabled is only asked about an effect that exists.
bool IsOn(const graphics::EffectManager& effects, graphics::EffectType type) {
    return effects.HasEffect(type) && effects.IsEnabled(type);
}

}  // namespace

// Runs in two steps: first decide whether new settings have to be pushed to the effects, then
// update what follows the settings in force each frame. The second step also runs while the loader
// has nothing new.
void World::CheckEnvironmentParameters(const math::Vector3T<float>& focus, float nearClip, float farClip) {
    auto* sceneManager = static_cast<SceneManager*>(GetSceneManager());
    // Without a centre square there is no loader to ask, and the settings already in force carry
    // on.
    EnvironmentLoader* loader = m_centreSquare != nullptr ? m_centreSquare->GetEnvironmentLoader() : nullptr;
    if (loader != nullptr) {
        shared_ptr<MapEnvironmentSettings> loaded;
        // The focus goes through a signed integer first, because converting a negative float
        // straight to an unsigned type is undefined.
        const DataStatus* status = loader->GetEnvironmentSettings(
            loaded, uint32_t(int32_t(focus.x)), uint32_t(int32_t(focus.z)), uint32_t(m_worldFocusLevel));
        // Read before the push, as the flag is cleared afterwards. It forces a push even when the
        // loaded settings have not changed.
        const bool fresh = sceneManager != nullptr && sceneManager->IsFreshEnvironmentOverride();
        // Statuses are shared objects told apart by address. One that is neither READY nor MISSING
        // changes nothing here, and the loader is asked again on the next call.
        if (status == &DataStatus::READY && loaded) {
            // Compares contents, not pointers: another record with equal values counts as the same
            // and does not start a new transition.
            const bool same = m_lastLoadedEnvironmentSettings && !(*m_lastLoadedEnvironmentSettings != *loaded);
            if (!same || fresh) {
                // Keeps the loader's record, not the copy with the override. Comparing the next
                // load against an overridden copy would find a difference each time and restart
                // the transition every frame.
                m_lastLoadedEnvironmentSettings = loaded;
                shared_ptr<MapEnvironmentSettings> settings = loaded;
                int64_t transitionMs = ENVIRONMENT_TRANSITION_MS;
                if (EnvironmentOverride* override =
                        sceneManager != nullptr ? sceneManager->GetEnvironmentOverride() : nullptr) {
                    // The loader's record is shared by every zone that uses
                    // it: an override goes onto a copy.
                    if (override->HasAnyOverrides()) {
                        settings = make_shared<MapEnvironmentSettings>(*loaded);
                        settings->ApplyOverride(*override);
                    }
                    // The override's own time applies only while it is fresh. A later change of
                    // zone under the same override uses the usual transition.
                    if (fresh) transitionMs = override->GetTransitionTime();
                }
                // Immediate for the first environment and whenever the current settings were
                // dropped, as SetBrightnessOffset and DropEnvironment do.
                SetNewEnvironmentParameters(*settings, m_firstEnvironment || !m_currentEnvironmentSettings,
                                            transitionMs, nearClip, farClip);
                // Stored after the push, because the call above tests whether it was empty.
                m_currentEnvironmentSettings = settings;
                // Cleared only once the settings are pushed, so an override set while the loader
                // is still busy is not lost.
                if (sceneManager != nullptr) sceneManager->SetFreshEnvironmentOverride(false);
            }
            m_firstEnvironment = false;
        } else if (status == &DataStatus::MISSING && !m_currentEnvironmentSettings) {
            // Nothing pushed: the effects keep what they have.
            m_currentEnvironmentSettings = make_shared<MapEnvironmentSettings>();
        }
    }
    // From here on both the settings and the core exist; UpdateEnvironmentMapping and UpdateSkyBox
    // rely on that and do not test again.
    if (!m_currentEnvironmentSettings || m_mw7Core == nullptr) return;

    const uint64_t now = FrameTime::GetCurrentTimeMS();
    graphics::EffectManager& effects = m_mw7Core->GetEffectManager();
    if (IsOn(effects, graphics::FOG_DISTANCE)) {
        // Done every frame since the clip planes can move without any change of settings.
        UpdateFogEffect(nearClip, farClip, ENVIRONMENT_TRANSITION_MS);
        // Read after the fog update, so it is this frame's fog colour, and before the reflection
        // map and the sky box take it below. With the fog off, the last colour stays.
        m_clearColour = effects.GetEffect<graphics::FogEffect>(graphics::FOG_DISTANCE).GetShaderConsts().m_fogColour;
    }
    if (IsOn(effects, graphics::GLOBAL_ENVIRONMENTMAPPING)) UpdateEnvironmentMapping(now);
    UpdateSkyBox(now);
    if (IsOn(effects, graphics::SUNLIGHT_DIRECT_LIGHTING))
        effects.GetEffect<graphics::SunlightDirectLighting>(graphics::SUNLIGHT_DIRECT_LIGHTING).Update();
    if (IsOn(effects, graphics::LIGHT_SCATTERING))
        effects.GetEffect<graphics::LightScatteringEffect>(graphics::LIGHT_SCATTERING).Update();
    if (m_skyBox != nullptr) m_skyBox->SetClearColour(m_clearColour);
}

void World::UpdateEnvironmentMapping(uint64_t nowMs) {
    graphics::EffectManager& effects = m_mw7Core->GetEffectManager();
    auto& mapping = effects.GetEffect<graphics::GlobalEnvironmentMapping>(graphics::GLOBAL_ENVIRONMENTMAPPING);
    const MapDefaults* defaults = m_configProvider != nullptr ? m_configProvider->GetMapDefaults() : nullptr;
    // Asked for again on each call until the map is there, then kept.
    if (defaults != nullptr && !m_defaultEnvironmentMap)
        game::GetEnvironmentCubeMap(m_defaultEnvironmentMap, *m_mw7Core, defaults->GetDefaultEnvironmentMap());
    int32_t wanted = m_currentEnvironmentSettings->GetReflectionSettings().environmentMaterialID;
    // -1 means the settings name no reflection map, so the default one is used; with no defaults
    // either, the id stays -1.
    if (wanted == -1) wanted = defaults != nullptr ? defaults->GetDefaultEnvironmentMap() : -1;
    // The first test repeats the request while the cube is still loading, the second catches a
    // change of id.
    if (!m_environmentCubeMap || wanted != m_reflectionCubeID) {
        m_environmentCubeMap.reset();
        m_reflectionCubeID = wanted;
        // Until the cube is there the effect eases towards none; the id is
        // kept, so the next frame asks again.
        game::GetEnvironmentCubeMap(m_environmentCubeMap, *m_mw7Core, wanted);
        mapping.SetTexture(m_environmentCubeMap, uint64_t(ENVIRONMENT_TRANSITION_MS), nowMs);
    }
    mapping.SetClearColour(m_clearColour);
    mapping.MainLogic(nowMs, effects);
}

void World::UpdateSkyBox(uint64_t nowMs) {
    // A negative id means no sky is waiting, so the usual frame ends here.
    if (m_skyBox == nullptr || m_skyBox->GetPendingSkyID() < 0) return;
    // Taken from the settings in force, which CheckEnvironmentParameters stores before this call,
    // so they belong to the sky id that was pushed with them.
    EnvSkySettings& sky = m_currentEnvironmentSettings->GetSkySettings();
    const uint64_t transition = m_skyBox->GetPendingSkyTransitionTime();
    if (graphics::SkyBox::m_UseModels) {
        if (m_configProvider == nullptr || m_assetBuilder == nullptr) return;
        shared_ptr<graphics::Model> model;
        const DataStatus* status = GetSkyBoxModel(sky, model, *m_mw7Core, *m_configProvider, *m_assetBuilder);
        if (status == &DataStatus::READY) {
            TVK_ASSERT_MSG(model != nullptr, "currentSkyModel");
            m_skyBox->SetModel(model, transition, nowMs);
            // The probes saw the old sky.
            if (m_lightProbeManager != nullptr) m_lightProbeManager->AddAllExistingMapSquaresToUpdateList();
        } else if (status == &DataStatus::MISSING) {
            // A missing model fades to no model over the same time. Any other status sets nothing
            // in this call.
            m_skyBox->SetModel(nullptr, transition, nowMs);
        }
        return;
    }
    // The cube path needs no asset builder, and unlike the model path it does not queue the light
    // probes.
    if (m_configProvider == nullptr) return;
    shared_ptr<render::TextureCube> cube;
    const DataStatus* status = GetSkyBoxCubeMap(sky, cube, *m_mw7Core, *m_configProvider);
    if (status == &DataStatus::READY) {
        TVK_ASSERT_MSG(cube != nullptr, "currentSkyMap");
        m_skyBox->SetCubeMap(cube, transition, nowMs);
    } else if (status == &DataStatus::MISSING) {
        m_skyBox->SetCubeMap(nullptr, transition, nowMs);
    }
}

void World::SetNewEnvironmentParameters(MapEnvironmentSettings& settings, bool immediate, int64_t transitionMs,
                                        float nearClip, float farClip) {
    if (m_mw7Core == nullptr) return;
    // Immediate wins over any time passed in; every effect below gets the same value, so they all
    // change together.
    const int64_t t = immediate ? 0 : transitionMs;
    graphics::EffectManager& effects = m_mw7Core->GetEffectManager();
    // Needs both the effect and the world's own switch.
    const bool gamma = IsOn(effects, graphics::GAMMA_CORRECT_INPUTS) && m_gammaCorrectEnvInputs;
    SetLightingFromEnv(effects, settings, t, m_brightnessOffset, gamma);
    SetFogScatteringFromEnv(effects, settings, t, gamma, m_lodSettings, nearClip, farClip);
    SetVolumetricsFromEnv(effects, settings, t);
    SetPostProcessingFromEnv(m_mw7Core->GetPostProcessController().GetCurrentConfig(), settings, t);
    // Only records which sky is wanted; UpdateSkyBox fetches the model or cube and sets it once it
    // is ready.
    if (m_skyBox != nullptr) m_skyBox->SetPendingSkyID(settings.GetSkySettings().skyBoxID, uint64_t(t));
    // The probes hold light gathered under the old settings, so every existing square is queued
    // again.
    if (IrradianceLightingEnabled()) m_lightProbeManager->AddAllExistingMapSquaresToUpdateList();
}

// Tests its own preconditions, so it can be called outside the frame update. It asks only that the
// effect exists, not that it is enabled.
void World::UpdateFogEffect(float nearClip, float farClip, int64_t transitionMs) {
    if (!m_currentEnvironmentSettings || m_mw7Core == nullptr) return;
    graphics::EffectManager& effects = m_mw7Core->GetEffectManager();
    if (!effects.HasEffect(graphics::FOG_DISTANCE)) return;
    const EnvFogSettings& fog = m_currentEnvironmentSettings->GetFogSettings();
    float fogNear = 0.0f;
    float fogFar = 0.0f;
    // The clip planes and the zone's maximum distance give the near and far fog planes; the detail
    // settings then turn these and the fog depth into the final range.
    graphics::FogEffect::CalculateFogNearFarPlane(fogNear, fogFar, nearClip, farClip, fog.fogMaxDistance);
    auto& effect = effects.GetEffect<graphics::FogEffect>(graphics::FOG_DISTANCE);
    effect.SetFogDistance(m_lodSettings.GetFogRange(uint32_t(fog.fogDepth), fogNear, fogFar), transitionMs,
                          FrameTime::GetCurrentTimeMS());
    // Must follow SetFogDistance for the new range to count in this frame.
    effect.Update();
}

void World::SetBrightnessOffset(int32_t brightness) {
    // 2 is the neutral step: 0 gives -0.5, 2 gives 0 and 4 gives 0.5.
    m_brightnessOffset = float(brightness - 2) * 0.25f;
    if (auto* sceneManager = static_cast<SceneManager*>(GetSceneManager()))
        sceneManager->SetFreshEnvironmentOverride(true);
    // Works with the flag above. The flag gets unchanged settings pushed again, and the empty
    // pointer makes that push immediate, so the new brightness shows without a fade.
    m_currentEnvironmentSettings.reset();
}

// Forgetting the last loaded record makes the next one count as new even if it is equal. The
// reflection id may stay, as an empty cube is requested again anyway.
void World::DropEnvironment() {
    m_currentEnvironmentSettings.reset();
    m_lastLoadedEnvironmentSettings.reset();
    m_environmentCubeMap.reset();
    m_defaultEnvironmentMap.reset();
}

void World::ReleaseSkyBox() {
    if (m_skyBox == nullptr) return;
    graphics::SkyBoxManager& manager = m_mw7Core->GetSkyBoxManager();
    const std::vector<graphics::SkyBoxEntry>& boxes = manager.GetSkyBoxes();
    // Settled before the count is looked at: two references mean manager and world only if the
    // manager really holds this box. Otherwise the second owner is someone else.
    const bool registered = std::any_of(boxes.begin(), boxes.end(),
                                        [&](const graphics::SkyBoxEntry& e) { return e.m_skyBox == m_skyBox; });
    // The manager's reference and this world's.
    if (registered && m_skyBox.use_count() == 2) manager.DestroySkyBox(m_skyBox);
    // The world lets go in every case; a box with further owners lives on with them.
    m_skyBox.reset();
}

// Comes from the previous view's transforms, so it can trail the view now being set up.
math::Vector3T<float> World::GetLastCameraPosition() const {
    return m_sceneRenderManager.GetPrevViewTransforms().GetCameraPos();
}

// Walks the whole table, since it is keyed by world light id. Several lights may share a script
// id; none found gives an empty list.
std::vector<shared_ptr<LightSource>> World::GetPointLightsByScriptID(int32_t scriptID) const {
    std::vector<shared_ptr<LightSource>> lights;
    lights.reserve(4);
    for (const auto& [id, light] : m_pointLights) {
        if (light != nullptr && light->GetScriptedLight().GetScriptID() == scriptID) lights.push_back(light);
    }
    return lights;
}

}  // namespace tvk::game
