#pragma once
// Owns every decoded 2-D cutscene, plays at most one at a time and preloads
// the resources of those about to play. Driven once a frame by its owner:
// MainDraw advances the clock (only after a frame that drew the cutscene),
// streams resources and ends finished playback; PlayActiveCutscene draws.
// A cutscene the server asked for is not replaced by one the client asks
// for. Nothing in the client makes one: an owner wires it up.
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/marrow5/config/iftype/cutscenes/cutscene_2d.h"
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d_playback_state.h"
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d_resources.h"
#include "game/marrow5/config/iftype/cutscenes/global_cutscene_2d_resources.h"
#include "math/geometry/rect.h"
#include "tvl/containers/resource_list.h"
#include "tvl/functional/fixed_function.h"

namespace tvk {
class CaskResourceProvider;
namespace graphics {
class FontHelpers;
class FontManager;
class MW7Core;
}  // namespace graphics
}  // namespace tvk

namespace tvk::game {

class ConfigProvider;
class SoundManager;

// Why playback ended: the manager itself gives 0 (the end was reached) and
// 2 (replaced by another start); other values come from StopPlayback's callers.
using CutscenePlaybackEndReason = int32_t;
enum : CutscenePlaybackEndReason { CUTSCENE_END_REACHED = 0, CUTSCENE_END_REPLACED = 2 };

enum class CutsceneParamID : int32_t {
    PAUSED = 0,
    PLAYBACK_TIME_MS = 1,
    DURATION_MS = 2,
    SCENE_DURATION_MS = 3,
    SCENE_START_MS = 4,
    SCENE_END_MS = 5,
};

class Cutscene2DManager {
public:
    using PlaybackEndCallback = fixedfunction::function<void(uint32_t, CutscenePlaybackEndReason), 64, 16>;
    static constexpr uint32_t NO_CUTSCENE = 0xFFFFFFFFu;
    static inline bool m_debugEnableFullScreenAutoplay = false;

    // Registers the decoder of the cutscene archive with the config provider.
    Cutscene2DManager(CaskResourceProvider* resourceProvider, ConfigProvider* configProvider,
                      graphics::MW7Core* mw7Core, graphics::FontManager* fontManager,
                      graphics::FontHelpers* fontHelpers, SoundManager* soundManager);
    virtual ~Cutscene2DManager() = default;
    Cutscene2DManager(const Cutscene2DManager&) = delete;
    Cutscene2DManager& operator=(const Cutscene2DManager&) = delete;

    void MainDraw(float deltaSec);
    // Draws the active cutscene into an interface rectangle once it is
    // playable; false (nothing drawn) before that or when none is active.
    bool PlayActiveCutscene(const math::Rect<int>& rect);
    bool StartPlayback(uint32_t id, bool serverRequested);
    void StopPlayback(CutscenePlaybackEndReason reason);
    void RestartPlayback();
    void Preload(uint32_t id);
    void FlushPreloadedCutscenes() { m_preloadRequests.clear(); }
    std::optional<int32_t> GetPlaybackParam(CutsceneParamID id, uint8_t scene) const;
    bool SetPlaybackParam(CutsceneParamID id, uint8_t scene, int32_t value);
    std::optional<uint8_t> GetPlaybackSceneIndex(std::string_view name) const;
    void LoadActiveCutsceneResources(float resourceFreeTimeSec);

    void SetPlaybackEndCallback(const PlaybackEndCallback& callback) { m_playbackEndCallback = callback; }
    void SetServerPlaybackEndCallback(const PlaybackEndCallback& callback) { m_serverPlaybackEndCallback = callback; }
    GlobalCutscene2DResources& GetGlobalResources() { return m_globalResources; }

    // What a driver or a test reads back.
    uint32_t GetActiveCutsceneID() const { return m_active.id; }
    bool IsActiveServerRequested() const { return m_active.serverRequested; }
    bool IsActivePlayable() const { return m_active.playable; }
    const Cutscene2DPlaybackState& GetPlaybackState() const { return m_active.state; }
    const Cutscene2DResources& GetActiveResources() const { return m_active.resources; }
    const Cutscene2D* FindCutscene(uint32_t id) const;
    bool HasPreloadRequest(uint32_t id) const { return m_preloadRequests.find(id) != m_preloadRequests.end(); }
    const Cutscene2DResources* GetPreloadedResources(uint32_t id) const;

private:
    struct PreloadRequest {
        static constexpr uint16_t NOT_READY = 5000;
        static constexpr uint16_t KEEP_FRAMES = 1000;
        uint16_t countdown = NOT_READY;
        Cutscene2DResources resources;
        bool Ready() const { return countdown != NOT_READY; }
    };
    struct ActiveCutsceneData {
        uint32_t id = NO_CUTSCENE;
        bool serverRequested = false;
        bool playable = false;
        Cutscene2DResources resources;
        Cutscene2DPlaybackState state;
        void Reset();
    };

    void Decode(uint32_t id, const shared_ptr<Packet>& rawData);
    void LoadResources(Cutscene2DResources& resources, float freeTime, float time);
    void TriggerCutscenePlaybackEndCallbacks(uint32_t id, bool serverRequested, CutscenePlaybackEndReason reason);

    CaskResourceProvider* m_resourceProvider;
    ConfigProvider* m_configProvider;
    graphics::MW7Core* m_mw7Core;
    graphics::FontManager* m_fontManager;
    graphics::FontHelpers* m_fontHelpers;
    SoundManager* m_soundManager;
    PlaybackEndCallback m_playbackEndCallback;
    PlaybackEndCallback m_serverPlaybackEndCallback;
    SortedVectorMap<uint32_t, Cutscene2D> m_cutscenes;
    SortedVectorMap<uint32_t, PreloadRequest> m_preloadRequests;
    ActiveCutsceneData m_active;
    GlobalCutscene2DResources m_globalResources;
};

}  // namespace tvk::game
