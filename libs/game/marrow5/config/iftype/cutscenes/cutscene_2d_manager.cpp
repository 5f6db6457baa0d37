/*
 * Keeps the decoded cutscenes by id and runs the one active playback together with a set of
 * preloads. The config provider feeds Decode; StartPlayback then takes over a preload's resources
 * or requests its own, and MainDraw streams them until they are ready. PlayActiveCutscene draws
 * only from then on, and marks the cutscene as displayed, which is what lets the next MainDraw
 * move the clock. The active id is the state most methods test first, and NO_CUTSCENE there means
 * nothing is playing.
 */
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d_manager.h"

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_provider.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"

namespace tvk::game {

void Cutscene2DManager::ActiveCutsceneData::Reset() {
    id = NO_CUTSCENE;
    serverRequested = false;
    playable = false;
    resources.Clear();
    state.Reset();
}

Cutscene2DManager::Cutscene2DManager(CaskResourceProvider* resourceProvider, ConfigProvider* configProvider,
                                     graphics::MW7Core* mw7Core, graphics::FontManager* fontManager,
                                     graphics::FontHelpers* fontHelpers, SoundManager* soundManager)
    : m_resourceProvider(resourceProvider),
      m_configProvider(configProvider),
      m_mw7Core(mw7Core),
      m_fontManager(fontManager),
      m_fontHelpers(fontHelpers),
      m_soundManager(soundManager) {
    TVK_ASSERT_MSG(m_resourceProvider, "m_resourceProvider");
    TVK_ASSERT_MSG(m_configProvider, "m_configProvider");
    TVK_ASSERT_MSG(m_mw7Core, "m_mw7Core");
    TVK_ASSERT_MSG(m_fontManager, "m_fontManager");
    TVK_ASSERT_MSG(m_fontHelpers, "m_fontHelpers");
    TVK_ASSERT_MSG(m_soundManager, "m_soundManager");
    // The decoder captures this manager by pointer, so the manager has to live as long as the
    // provider may call it.
    ConfigDecoderInfo decoder;
    // The provider delivers each cutscene as one group: the group is its id.
    decoder.decode = [this](uint32_t, uint32_t group, uint32_t, uint32_t, const shared_ptr<Packet>& rawData,
                            const std::vector<shared_ptr<Packet>>*) { Decode(group, rawData); };
    m_configProvider->SetDecoder(CaskArchive::CASK_CUTSCENES2D, std::move(decoder));
}

void Cutscene2DManager::Decode(uint32_t id, const shared_ptr<Packet>& rawData) {
    TVK_ASSERT_MSG(rawData != nullptr, "rawData != nullptr");
    // Decoded into a local first, so a bad record leaves an entry already stored under this id as
    // it was, while a good one replaces it.
    Cutscene2D cutscene;
    if (rawData == nullptr || !cutscene.LoadFromPacket(*rawData)) {
        LOG_ERROR("Could not decode sprite cutscene %u", id);
        return;
    }
    m_cutscenes[id] = std::move(cutscene);
}

// The pointer leads into the map. The methods here look the cutscene up again on each call instead
// of keeping it, since a later Decode may change the map.
const Cutscene2D* Cutscene2DManager::FindCutscene(uint32_t id) const {
    const auto it = m_cutscenes.find(id);
    return it == m_cutscenes.end() ? nullptr : &it->second;
}

const Cutscene2DResources* Cutscene2DManager::GetPreloadedResources(uint32_t id) const {
    const auto it = m_preloadRequests.find(id);
    return it == m_preloadRequests.end() ? nullptr : &it->second.resources;
}

void Cutscene2DManager::LoadResources(Cutscene2DResources& resources, float freeTime, float time) {
    resources.Load(freeTime, time, m_resourceProvider, m_configProvider,
                   &m_mw7Core->GetTextureManager().GetSpriteAtlasManager(), m_soundManager);
}

void Cutscene2DManager::MainDraw(float deltaSec) {
    // A preload loads for time 0 until it is ready, then counts down from 1000, one a call, and is
    // dropped at 0. The countdown doubles as the ready flag: 5000 means not ready, so KEEP_FRAMES
    // has to stay below that for the count never to meet it.
    for (auto& [id, request] : m_preloadRequests) {
        if (request.Ready()) {
            --request.countdown;
        } else {
            LoadResources(request.resources, 0.0f, 0.0f);
            if (request.resources.Ready(0.0f)) request.countdown = PreloadRequest::KEEP_FRAMES;
        }
    }
    // Erasing is a pass of its own because it would upset the range loop above; erase hands back
    // the next entry to look at.
    for (auto it = m_preloadRequests.begin(); it != m_preloadRequests.end();) {
        it = it->second.countdown == 0 ? m_preloadRequests.erase(it) : it + 1;
    }
    if (m_active.id != NO_CUTSCENE) {
        // Taken before the clock advances, so resources are freed only up to the previous time:
        // going from 2.00 to 2.02 s loads for 2.02 but frees up to 2.00.
        const float t0 = m_active.state.GetPlaybackTimeSec();
        if (!m_active.state.IsPaused() && m_active.state.WasDisplayedRecently()) {
            m_active.state.Advance(deltaSec * Cutscene2D::m_playbackSpeed);
            const Cutscene2D* cutscene = FindCutscene(m_active.id);
            // A cutscene no longer found counts as 0 ms long and so ends at once. The end is
            // compared in whole milliseconds: with a length of 9.5 s, 9.4985 s is 9498 and plays
            // on, 9.501 s is 9501 and stops.
            const int32_t durationMs = cutscene != nullptr ? int32_t(cutscene->GetDurationSec() * 1000.0f) : 0;
            if (int32_t(m_active.state.GetPlaybackTimeSec() * 1000.0f) >= durationMs) StopPlayback(CUTSCENE_END_REACHED);
        }
        // Playback may have just ended, in which case this returns at once, or an end callback may
        // have started another cutscene, which is then the one loaded.
        LoadActiveCutsceneResources(t0);
        m_active.state.SetDisplayedRecently(false);
    }
    // Drawn after the displayed mark is cleared; before it, the mark set by this draw would be
    // lost and the clock would not move in the next call.
    if (m_debugEnableFullScreenAutoplay) {
        PlayActiveCutscene(math::Rect<int>(0, 0, int(m_mw7Core->GetInterfaceWidth()),
                                           int(m_mw7Core->GetInterfaceHeight())));
    }
}

// Holds the clock with a system pause while resources for the current time are missing, and lifts
// it when they arrive. The resources are told of a pause only when that state changes, not on
// every frame.
void Cutscene2DManager::LoadActiveCutsceneResources(float resourceFreeTimeSec) {
    if (m_active.id == NO_CUTSCENE) return;
    const float t = m_active.state.GetUnpausedPlaybackTimeSec();
    // The free time can run ahead of the clock only through a pause shown at
    // an earlier time; nothing past the clock is released.
    LoadResources(m_active.resources, std::min(resourceFreeTimeSec, t), t);
    if (m_active.resources.Ready(t)) {
        // Stays set through later stalls, so a cutscene that has begun is still drawn while it
        // waits. Only a start, restart or stop clears it.
        m_active.playable = true;
        if (m_active.state.IsPausedBySystem()) {
            m_active.state.SetPausedBySystem(false, 0.0f);
            // Passes the combined state rather than false, because the user's own pause may still
            // hold.
            m_active.resources.NotifyPaused(m_active.state.IsPaused());
        }
    } else if (!m_active.state.IsPausedBySystem()) {
        m_active.state.SetPausedBySystem(true, resourceFreeTimeSec);
        m_active.resources.NotifyPaused(true);
    }
}

bool Cutscene2DManager::PlayActiveCutscene(const math::Rect<int>& rect) {
    if (m_active.id == NO_CUTSCENE || !m_active.playable) return false;
    const Cutscene2D* cutscene = FindCutscene(m_active.id);
    if (cutscene == nullptr) return false;
    cutscene->Play(m_mw7Core, m_fontManager, m_fontHelpers, rect, m_active.state.GetPlaybackTimeSec(),
                   m_active.resources, m_globalResources);
    // Set only after a real draw, so the clock stands still while the cutscene is hidden or not
    // yet playable.
    m_active.state.SetDisplayedRecently(true);
    return true;
}

// A client start is refused while a server-requested cutscene plays, even for the same id.
// Starting the active id again restarts it without an end callback.
bool Cutscene2DManager::StartPlayback(uint32_t id, bool serverRequested) {
    if (m_active.id != NO_CUTSCENE && m_active.serverRequested && !serverRequested) {
        LOG_WARN("Cannot play cutscene %u - currently playing server-requested cutscene %u", id, m_active.id);
        return false;
    }
    if (id == m_active.id) {
        RestartPlayback();
        return true;
    }
    // Ends the running cutscene before the new id is looked up, so an unknown id returns false
    // with the old one already stopped.
    StopPlayback(CUTSCENE_END_REPLACED);
    const Cutscene2D* cutscene = FindCutscene(id);
    if (cutscene == nullptr) {
        LOG_WARN("Attempted to play missing 2D cutscene %u", id);
        return false;
    }
    const auto preload = m_preloadRequests.find(id);
    if (preload != m_preloadRequests.end()) {
        // Takes over whatever the preload has loaded so far, finished or not; MainDraw streams the
        // rest. The entry must be erased after the swap, not before, as it owns those resources.
        m_active.resources.Swap(preload->second.resources);
        m_preloadRequests.erase(preload);
    } else {
        cutscene->PrepareResourceRequests(&m_active.resources);
        LoadResources(m_active.resources, 0.0f, 0.0f);
    }
    m_active.id = id;
    m_active.serverRequested = serverRequested;
    m_active.playable = false;
    m_active.state.Reset();
    return true;
}

// The id and flag are copied out before the reset, and the callbacks run last. They therefore see
// no active cutscene and may start a new one, which a later reset would wipe out.
void Cutscene2DManager::StopPlayback(CutscenePlaybackEndReason reason) {
    if (m_active.id == NO_CUTSCENE) return;
    m_debugEnableFullScreenAutoplay = false;
    const uint32_t id = m_active.id;
    const bool serverRequested = m_active.serverRequested;
    m_active.Reset();
    TriggerCutscenePlaybackEndCallbacks(id, serverRequested, reason);
}

void Cutscene2DManager::TriggerCutscenePlaybackEndCallbacks(uint32_t id, bool serverRequested,
                                                            CutscenePlaybackEndReason reason) {
    // A server-requested cutscene reports to both callbacks, the general one first; a client one
    // reports to the general one only.
    if (m_playbackEndCallback) m_playbackEndCallback(id, reason);
    if (serverRequested && m_serverPlaybackEndCallback) m_serverPlaybackEndCallback(id, reason);
}

// Keeps the id, the server flag and the resource requests, and goes back to waiting until the
// resources are ready again.
void Cutscene2DManager::RestartPlayback() {
    if (m_active.id == NO_CUTSCENE) return;
    m_active.resources.Reload();
    m_active.state.Reset();
    m_active.playable = false;
}

void Cutscene2DManager::Preload(uint32_t id) {
    if (id == m_active.id) return;
    const Cutscene2D* cutscene = FindCutscene(id);
    if (cutscene == nullptr) return;
    // Creates the entry on first use, marked not ready; MainDraw does the loading. Asking again
    // renews a ready entry to 1000 frames, and leaves a pending one alone so that its requests are
    // not added twice.
    PreloadRequest& request = m_preloadRequests[id];
    if (request.Ready()) {
        request.countdown = PreloadRequest::KEEP_FRAMES;
    } else if (request.resources.Empty()) {
        cutscene->PrepareResourceRequests(&request.resources);
    }
}

std::optional<int32_t> Cutscene2DManager::GetPlaybackParam(CutsceneParamID id, uint8_t scene) const {
    if (m_active.id == NO_CUTSCENE) return std::nullopt;
    const Cutscene2D* cutscene = FindCutscene(m_active.id);
    if (cutscene == nullptr) return std::nullopt;
    // Cuts off fractions of a millisecond: 1.2345 s gives 1234.
    auto ms = [](float seconds) { return int32_t(seconds * 1000.0f); };
    switch (id) {
        // Reports the user's pause only, so a cutscene waiting for resources does not read as
        // paused.
        case CutsceneParamID::PAUSED: return m_active.state.IsPausedByUser() ? 1 : 0;
        case CutsceneParamID::PLAYBACK_TIME_MS: return ms(m_active.state.GetPlaybackTimeSec());
        case CutsceneParamID::DURATION_MS: return ms(cutscene->GetDurationSec());
        case CutsceneParamID::SCENE_DURATION_MS:
        case CutsceneParamID::SCENE_START_MS:
        case CutsceneParamID::SCENE_END_MS:
            // Checked first because the scene getters assert on a bad index. The other parameters
            // ignore the scene.
            if (!cutscene->HasScene(scene)) {
                LOG_WARN("Unable to get value for cutscene param ID %d on scene %d - invalid scene", int(id),
                         int(scene));
                return std::nullopt;
            }
            if (id == CutsceneParamID::SCENE_DURATION_MS) return ms(cutscene->GetSceneDurationSec(scene));
            if (id == CutsceneParamID::SCENE_START_MS) return ms(cutscene->GetSceneStartSec(scene));
            return ms(cutscene->GetSceneEndSec(scene));
    }
    return std::nullopt;
}

bool Cutscene2DManager::SetPlaybackParam(CutsceneParamID id, uint8_t scene, int32_t value) {
    if (m_active.id == NO_CUTSCENE) return false;
    if (id == CutsceneParamID::PAUSED) {
        m_active.state.SetPausedByUser(value != 0);
        // Clearing the user's pause may leave the system pause in force, so the combined state is
        // passed on.
        m_active.resources.NotifyPaused(m_active.state.IsPaused());
        return true;
    }
    LOG_WARN("Unable to set cutscene param ID %d on scene %d to %d - invalid param ID", int(id), int(scene), value);
    return false;
}

std::optional<uint8_t> Cutscene2DManager::GetPlaybackSceneIndex(std::string_view name) const {
    if (m_active.id == NO_CUTSCENE) return std::nullopt;
    const Cutscene2D* cutscene = FindCutscene(m_active.id);
    return cutscene != nullptr ? cutscene->GetSceneIndex(name) : std::nullopt;
}

}  // namespace tvk::game
