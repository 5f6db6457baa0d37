/*
 * Keeps a list of sky boxes by identifier and draws them one after another through a single
 * renderer, queue and forward pass. SetViewTransforms stores the camera, and the next Render uses
 * it for the whole list, so it has to be called first. Registering refreshes an entry's time
 * stamp; MainLogic compares that stamp with the system time, drops expired entries and then
 * advances the boxes that remain. Render targets belong to the core's manager, so the paths that
 * remove a box also unregister its target there.
 */
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/targets/render_targets.h"
#include "hal/time/system_timer.h"

namespace tvk::graphics {

namespace {
// Forward lighting is the one pass configured here because it is the one pass Render pushes into
// its view.
DrawableQueue::ConfigList SkyConfig() {
    DrawableQueue::ConfigList configs;
    configs.push_back({RenderPassType::FORWARD_LIGHTING, 16, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
    return configs;
}
}  // namespace

// Starting the stamp at the present time gives a new box the full expiry period before MainLogic
// can drop it.
SkyBoxEntry::SkyBoxEntry(int id, shared_ptr<SkyBox> box)
    : m_id(id), m_skyBox(std::move(box)), m_lastUsed(SystemTimer::GetTimeMS()) {}

SkyBoxManager::SkyBoxManager(MW7Core& core) : m_core(core), m_renderer(&core, SkyConfig(), 16, 0) {}

// The caller shares ownership, so a box outlives its expired entry but is no longer drawn;
// registering the identifier again then makes a different box.
shared_ptr<SkyBox> SkyBoxManager::RegisterSkyBox(int id) {
    for (SkyBoxEntry& entry : m_skyBoxes) {
        if (entry.m_id == id) {
            entry.m_lastUsed = SystemTimer::GetTimeMS();
            return entry.m_skyBox;
        }
    }
    m_skyBoxes.emplace_back(id, SkyBox::Create());
    return m_skyBoxes.back().m_skyBox;
}

void SkyBoxManager::DestroySkyBox(const shared_ptr<SkyBox>& box) {
    auto found = std::find_if(m_skyBoxes.begin(), m_skyBoxes.end(),
                              [&](const SkyBoxEntry& entry) { return entry.m_skyBox == box; });
    TVK_ASSERT_MSG(found != m_skyBoxes.end(), "found != m_skyBoxes.end()");
    if (found == m_skyBoxes.end()) return;
    // The argument may refer to the pointer inside the entry being erased, so a copy keeps the box
    // alive and reachable for the unregistering below.
    shared_ptr<SkyBox> held = found->m_skyBox;
    m_skyBoxes.erase(found);
    if (held->GetRenderTargets()) m_core.GetRenderTargetsManager().Unregister(held->GetRenderTargets());
}

render::Texture* SkyBoxManager::GetSkyBoxTexture(int id) const {
    if (id == -1 && m_renderingDefaultSkyBox) return nullptr;
    for (const SkyBoxEntry& entry : m_skyBoxes) {
        if (entry.m_id != id) continue;
        const shared_ptr<render::RenderTargets>& targets = entry.m_skyBox->GetRenderTargets();
        // A registered box has no texture until a Render has given it a target, so callers must
        // expect null here too.
        if (!targets || !targets->HasColourTargets()) return nullptr;
        return targets->GetColourTargetTextures()[0];
    }
    return nullptr;
}

void SkyBoxManager::SetViewTransforms(const ViewTransforms& transforms) {
    m_viewTransforms = transforms;
    m_frustum.Set(transforms.GetViewMatrix(), transforms.GetProjMatrix());
}

void SkyBoxManager::Render(unsigned, int, EffectManager& effects, const render::Viewport& viewport, const void*) {
    SceneViewData view;
    render::Viewport target;
    // Only the size is taken over; the position keeps its default because each target is made at
    // exactly this size.
    target.m_Width = viewport.m_Width;
    target.m_Height = viewport.m_Height;
    view.GetRenderTargetViewports().push_back(target);
    view.SetTransforms(m_viewTransforms);
    view.RenderPassPushBack(&m_forwardPass);
    const EffectStateSaveRestore scope(effects, EffectStateMap{{VOLUMETRIC_SCATTERING, false}, {REFRACTION, false}});
    for (SkyBoxEntry& entry : m_skyBoxes) {
        SkyBox& box = *entry.m_skyBox;
        // Skipping happens before the flag for box -1 is raised, so a box without targets cannot
        // leave it set.
        if (!box.UpdateRenderTargets(m_core, unsigned(viewport.m_Width), unsigned(viewport.m_Height))) continue;
        if (entry.m_id == -1) m_renderingDefaultSkyBox = true;
        RenderTargetData& targets = view.GetRenderTargets();
        targets.m_renderTargets = box.GetRenderTargets().get();
        targets.m_flags = render::OutputMergerState::CLEAR_COLOUR | render::OutputMergerState::CLEAR_DEPTH;
        targets.m_clearColour = box.GetDesiredClearColour(box.GetClearColour());
        m_renderer.RenderViewBegin(view, effects, RenderPassBitSet());
        box.GatherForwardDrawableElements(m_renderer.GetDrawableQueue(), m_core, view, effects);
        m_renderer.RenderViewRenderPasses(view, MW7Core::GetRenderContext(), false, effects, RenderPassBitSet());
        // The queue is shared by all boxes; emptying it keeps this box's elements out of the next
        // box's target.
        m_renderer.GetDrawableQueue().ClearAllGroupsInAllPasses();
        m_renderer.RenderViewEnd();
        if (entry.m_id == -1) m_renderingDefaultSkyBox = false;
    }
}

void SkyBoxManager::MainLogic() { MainLogic(SystemTimer::GetTimeMS()); }

void SkyBoxManager::MainLogic(uint64_t systemTimeMs) {
    // The comparison with m_lastUsed comes first because the unsigned subtraction would wrap for a
    // stamp later than systemTimeMs. At time 100000 a stamp of 90000 is exactly 10000 old and
    // stays, while 89999 goes. The predicate also unregisters the target, which relies on
    // remove_if testing each entry once.
    auto stale = [&](SkyBoxEntry& entry) {
        if (entry.m_id < 0 || systemTimeMs <= entry.m_lastUsed || systemTimeMs - entry.m_lastUsed <= EXPIRY_MS) {
            return false;
        }
        // The target goes back to the manager with its box.
        if (entry.m_skyBox->GetRenderTargets()) m_core.GetRenderTargetsManager().Unregister(entry.m_skyBox->GetRenderTargets());
        return true;
    };
    m_skyBoxes.erase(std::remove_if(m_skyBoxes.begin(), m_skyBoxes.end(), stale), m_skyBoxes.end());
    // The passed time serves expiry alone; the boxes are advanced through their overload without a
    // time.
    for (SkyBoxEntry& entry : m_skyBoxes) entry.m_skyBox->MainLogic();
}

// The entries stay listed with their maps and models, and a later Render asks each box for its
// targets again.
void SkyBoxManager::UnregisterRenderTargets() {
    for (SkyBoxEntry& entry : m_skyBoxes) {
        if (entry.m_skyBox->GetRenderTargets()) m_core.GetRenderTargetsManager().Unregister(entry.m_skyBox->GetRenderTargets());
    }
}

}  // namespace tvk::graphics
