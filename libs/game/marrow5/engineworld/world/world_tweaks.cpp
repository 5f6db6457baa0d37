// The "World" developer page: switches of the world's debug drawing and of
// the code that reads them, and actions that reach every world.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/render/scene_render_manager.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/static_point_light.h"
#include "graphics/marrow7/effects/irradiance/light_probe.h"
#include "graphics/marrow7/effects/irradiance/light_probe_renderer.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/materials/effects/effect_tweaks.h"
#include "graphics/marrow7/model/picking_helper.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/postprocess/equirectangular_renderer.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/container_group.h"

namespace tvk::game {

namespace {

// The whole text as a decimal int; anything else leaves `out` alone.
bool ParseTweakDecimal(const std::string& text, int& out) {
    const char* begin = text.c_str();
    // strtol leaves `end` just past the digits it took: after the 2 for "12 ", and still at
    // `begin` for "abc", which is how text without a number is told from a real 0.
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE from
    // earlier code would refuse a good number.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // Where long has 64 bits, 3000000000 parses without ERANGE and is stopped by the int32 bounds;
    // where it has 32, only ERANGE tells the clamped result from a typed 2147483647.
    if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    while (*end == ' ') ++end;
    // With trailing spaces stepped over, "12  " passes while "12a" and "1 2" fail here, before
    // `out` is written.
    if (*end != '\0') return false;
    out = int(value);
    return true;
}

}  // namespace

// Fills the page with controls that act on static switches or, through `worlds`, on live worlds.
// The callbacks keep a copy of `worlds` and call it on each event, so a world made after
// registration is reached too. They also keep the address of parentLocationID, which must
// therefore outlive the page.
void World::RegisterTweaks(tweak::Container& page, const std::function<std::vector<shared_ptr<World>>()>& worlds,
                           int32_t& parentLocationID) {
    page.AddSlider("Show Min Level", 0.0f, 3.0f, 1.0f, &m_showMinLevel);
    page.AddSlider("Show Max Level", 0.0f, 3.0f, 1.0f, &m_showMaxLevel);
    page.AddCheckBox("Show Lights", m_showPointLights);
    page.AddCheckBox("Show Occluded Lights", m_showOccludedPointLights);
    page.AddEditField("Isolate Point Light", 100, [](const tweak::Event& event) {
        if (!event.control) return;
        if (event.name == tweak::Event::Shown) {
            // The field is filled from the index in force each time it is shown, so it also
            // reflects a change made elsewhere.
            event.control->SetValue(std::to_string(LightSource::m_debugIsolatedPointLight));
        } else {
            // Text that does not parse leaves the isolated light as it was.
            ParseTweakDecimal(event.control->GetValue(), LightSource::m_debugIsolatedPointLight);
        }
    });
    page.AddCheckBox("Show Height Map Floor", m_showHeightMap);
    page.AddCheckBox("Show Height Map Rest", m_showHeightMapRest);
    page.AddCheckBox("Show Water Heights", m_showWaterHeights);
    page.AddCheckBox("Show Remove Roof", m_debugRemoveRoof);
    page.AddCheckBox("Show Remove Roof Labels", m_debugRemoveRoofLabels);
    page.AddCheckBox("Show Picking", m_debugPicking);
    page.AddCheckBox("Always Use Accurate Picking", graphics::PickingHelper::m_debugAlwaysUseAccuratePicking);
    page.AddCheckBox("Show Camera Frustum", SceneRenderManager::m_showCameraFrustum);
    page.AddButton("Rebuild light indices", [worlds](const tweak::Event& event) {
        if (event.name != tweak::Event::Clicked) return;
        for (const shared_ptr<World>& world : worlds()) world->RebuildLightIndices();
    });
    page.AddCheckBox(
        "Enable impostors",
        [worlds](const tweak::Event& event) {
            if (!event.control) return;
            if (event.name == tweak::Event::Shown) {
                // Ticked from the flag itself on showing, as the initial value passed at the end
                // is only the one at registration.
                event.control->SetTicked(m_enableImpostors);
            } else if (event.name == tweak::Event::Changed) {
                // The flag is stored before any world is told, so squares made from then on find
                // the new choice.
                m_enableImpostors = event.control->IsTicked();
                // The squares made with the other choice are made again.
                for (const shared_ptr<World>& world : worlds()) world->DestructImpostorMapSquares();
            }
        },
        m_enableImpostors);
    shared_ptr<tweak::Container> floorGrid = page.AddGroup("Floor Grid");
    floorGrid->AddCheckBox("Show Floor Grid", m_showFloorGrid);
    floorGrid->AddCheckBox("Use Water Heights", m_showFloorGridUseWaterHeight);

    // The id is kept until a state or an increment is asked for it.
    shared_ptr<tweak::Container> multiLoc = page.AddGroup("Multi-Loc State");
    // The callbacks copy this pointer, not the number behind it, so a later button press reads the
    // id as it stands at that moment.
    int32_t* parent = &parentLocationID;
    multiLoc->AddEditField("Parent Location ID", 100, [parent](const tweak::Event& event) {
        if (event.control && event.name == tweak::Event::Changed) ParseTweakDecimal(event.control->GetValue(), *parent);
    });
    multiLoc->AddEditField("Desired Multi-Loc State", 100, [worlds, parent](const tweak::Event& event) {
        int state = 0;
        if (!event.control || event.name != tweak::Event::Changed) return;
        // A half-typed or empty state is dropped here, so no world is forced to the initial 0 by
        // mistake.
        if (!ParseTweakDecimal(event.control->GetValue(), state)) return;
        for (const shared_ptr<World>& world : worlds()) world->SetMultiLocState(*parent, state);
    });
    // Worlds over one config share its records, where the index is kept:
    // the types of all worlds are gathered first and each stepped once.
    const auto step = [worlds](std::optional<int> parentLocationID) {
        // One list passes through the gathering of every world, and the step follows once at the
        // end. Calling World::IncrementMultiLocState for each world instead could move a type
        // shared by two worlds twice, from 0 to 2, on a single press.
        std::vector<LocType*> types;
        for (const shared_ptr<World>& world : worlds()) world->GatherMultiLocParentTypes(types, parentLocationID);
        LocationContainer::IncrementMultiLocTypes(types);
    };
    multiLoc->AddButton("Increment specific Multi-Loc Index", [step, parent](const tweak::Event& event) {
        if (event.name == tweak::Event::Clicked) step(*parent);
    });
    multiLoc->AddButton("Increment all Multi-Loc Indices", [step](const tweak::Event& event) {
        // No id means no filter: the types of all parent locations are gathered.
        if (event.name == tweak::Event::Clicked) step(std::nullopt);
    });
}

void SceneManager::RegisterTweakyMenus(tweak::ContainerGroup& group) {
    // The lambda returns the list by value, so a loop over it runs on its own copy, whose shared
    // pointers keep the worlds alive even if m_worlds changes meanwhile. It holds `this`, so the
    // scene manager must outlive the page.
    World::RegisterTweaks(*group.AddPage("World"), [this] { return m_worlds; }, m_parentLocationID);
    // The World page works without an engine core; the effect, Rendering and Lighting controls are
    // left out then.
    if (m_mw7Core == nullptr) return;
    graphics::EffectManager& effects = m_mw7Core->GetEffectManager();
    effects.InitialiseTweakVars(group);
    if (m_equirectangularRenderer) m_equirectangularRenderer->RegisterTweakVars(*group.AddPage("Rendering"), effects);
    RegisterIrradianceTweakVars(group);
}

void SceneManager::RegisterIrradianceTweakVars(tweak::ContainerGroup& group) {
    shared_ptr<tweak::Container> lighting = group.AddPage("Lighting");
    lighting->AddCheckBox("Force shadows on for point lights", StaticPointLight::m_forceShadowsOn);
    if (m_mw7Core != nullptr) {
        // The callbacks below refer to the effect manager itself, not to this local name, so they
        // stay valid after the function returns for as long as the core lives.
        graphics::EffectManager& effects = m_mw7Core->GetEffectManager();
        lighting->AddCheckBox(
            "Irradiance",
            [&effects](const tweak::Event& e) {
                graphics::Tweaky_LambdaToggleEffect(effects, e, graphics::IRRADIANCE_LIGHTING);
            },
            effects.IsEnabled(graphics::IRRADIANCE_LIGHTING));
        // A separate effect from the one above: each box toggles its own entry in the effect
        // manager and starts from that entry's state at registration.
        lighting->AddCheckBox(
            "Soft Disable Irradiance",
            [&effects](const tweak::Event& e) {
                graphics::Tweaky_LambdaToggleEffect(effects, e, graphics::SOFT_DISABLE_IRRADIANCE);
            },
            effects.IsEnabled(graphics::SOFT_DISABLE_IRRADIANCE));
    }
    lighting->AddButton("Reload Light Probes", [this](const tweak::Event& event) {
        if (event.name == tweak::Event::Clicked) ReloadLightProbes();
    });
    lighting->AddCheckBox("Enable fast resource recycling", graphics::LightProbeRenderer::m_enableResourceRecycling);
    lighting->AddEnum("Show LightProbes", &graphics::LightProbe::m_LightProbeRenderModes,
                      &graphics::LightProbe::m_LightProbeRenderMode);
    lighting->AddCheckBox("Enable lightprobe overbright override",
                          LightProbeManager::m_skyBoxOverbrightDefaultOverrideAll);
    lighting->AddSlider("Lightprobe overbright", 0.0f, 1.0f, 0.05f, &LightProbeManager::m_skyBoxOverbrightDefaultValue);
    // These three are switches of the world, though they stand on the Lighting page and not on the
    // World page.
    lighting->AddCheckBox("Show Default Environment Map", World::m_showDefaultEnvironmentMap);
    lighting->AddCheckBox("Show Current Environment Map", World::m_showCurrentEnvironmentMap);
    lighting->AddCheckBox("Show Current Sky Box Map", World::m_showCurrentSkyBoxMap);
}

}  // namespace tvk::game
