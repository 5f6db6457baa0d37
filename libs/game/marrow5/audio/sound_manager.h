#pragma once
// The version-7 engine's sound front end, one per process: it starts the
// engine audio with the fifteen routed buses and their volume callbacks,
// loads Vorbis sound resources through the newer asset store and caches
// them (40 MiB), hands out pooled sound instances (64) for effects, entity
// sounds, songs and jingles, orders the music (cross-fades, a jingle over a
// paused song, muting), places spatial sounds, and restarts the audio once
// a lost device has drained. Its driver calls Service and MainLogic once a
// frame, and everything else, on one thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "audio/sound_instance.h"
#include "audio/sound_resource.h"
#include "game/marrow5/audio/mini_sound_manager.h"
#include "game/marrow5/scene/entity_combined_id.h"
#include "hal/audio/audio_api.h"
#include "hal/audio/audio_system_params.h"
#include "math/vector/vector3.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/functional/singleton.h"
#include "tvl/memory/fast_pool.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

class Entity;

// The volumes the player sets, 0 to 255.
enum SoundVolumeClass : int {
    VOLUME_MASTER = 0,
    VOLUME_EFFECTS = 1,
    VOLUME_AMBIENT = 2,
    VOLUME_LOGIN_MUSIC = 3,
    VOLUME_MUSIC = 4,
    VOLUME_VOICEOVER = 5,
    VOLUME_CLASS_COUNT = 6,
};

// Where the listener looks: the panning reads its yaw (radians).
class SoundListenerOrientation {
public:
    virtual float GetListenerYaw() const = 0;

protected:
    ~SoundListenerOrientation() = default;
};

class SoundManager : public Singleton<SoundManager> {
public:
    static constexpr size_t INSTANCE_POOL_SIZE = 64;
    static constexpr uint32_t CACHE_BYTES = 41943040;
    static constexpr size_t LOADING_SLOTS = 20;
    // Cache ticks after which an entry nobody else holds is dropped.
    static constexpr uint64_t CACHE_MAX_AGE = 9000;
    static constexpr float SONG_FADE_OUT_SECONDS = 1.2f;
    static constexpr int SONG_START_DELAY = 25;
    static constexpr float SONG_FADE_IN_START = 0.333f;
    static constexpr float SONG_FADE_IN_SECONDS = 1.5f;
    static constexpr float GROUP_FADE_SECONDS = 0.15f;

    using SongFinished = std::function<void(int songId)>;
    using EntityTest = std::function<bool(EntityCombinedID)>;

    struct SoundManagerDebugData {
        int m_instanceCount = 0;
        int m_instancesNotOwned = 0;
        int m_playingInstances = 0;
        int m_activeDecoders = 0;
        int m_loadingResources = 0;
        int m_cacheUsePercent = 0;
    };

    SoundManager(CaskResourceProvider* provider, SongFinished songFinished, EntityTest localEntityTest,
                 EntityTest secondEntityTest);
    ~SoundManager();

    // Life.
    void StartAudio();
    bool IsReady() const { return m_ready; }
    void Shutdown() { m_ready = false; }
    void StopAudioSystem();
    void Restart();
    void Reset();
    void NotifyAudioDeviceArrival();
    void MainLogic();
    void Service(float dt);
    hal::audio::AudioAPI& GetAudioAPI() { return m_api; }
    const hal::audio::AudioAPI& GetAudioAPI() const { return m_api; }

    // Resources.
    shared_ptr<audio::SoundResource> LoadResource(int id, bool streamed);
    bool PreLoadResource(int id, bool streamed);
    void SuspendSoundInstancesByResourceId(uint64_t cacheableId);
    int GetNumberOfLoadingSoundResources() const;
    // Whether a resource of that key is in the cache (its recency untouched).
    bool IsCached(uint64_t cacheableId) const;
    // Lets go of the resource of that key, cached or still loading: the next
    // LoadResource of it fetches it again. Instances that play it hold their
    // own share and play on; a loading resource the caller still holds is no
    // longer updated by the manager.
    void ForgetResource(uint64_t cacheableId);

    // Instances.
    audio::SoundInstance* ClaimSoundInstance(const shared_ptr<audio::SoundResource>& resource, void* owner);
    void TakeOwnershipOfSoundInstance(audio::SoundInstance* instance);
    audio::SoundInstance* ClaimVorbis(void* owner, int type, int id, int loops, int volume, hal::audio::BussType bus,
                                      SoundShape shape, int sizeMin, int sizeMax, const math::Vector3T<float>& position,
                                      int level, int rate, int delay, bool checkBus);
    audio::SoundInstance* PlayVorbis(int type, int id, int loops, int volume, hal::audio::BussType bus,
                                     SoundShape shape, int sizeMin, int sizeMax, const math::Vector3T<float>& position,
                                     int level, int rate, int delay);
    void PlaySEQSound(Entity* entity, int id, int loops, int volume, int percent, hal::audio::BussType bus,
                      int radius, const math::Vector3T<float>& position, SoundType type, unsigned rate);
    // The spatial callback of sphere sounds: distance attenuation and pan.
    static void UpdateSpatialShapeSphere(audio::SoundInstance& instance);

    // Music.
    void PlaySong(int id, int volume, bool login);
    void PlaySong(audio::SoundInstance* instance);
    void StopSong(bool notify, float fadeSeconds);
    void PlayJingle(int id, int volume);
    void StopJingle();
    void MuteMusic();
    void ResumeMusic();
    bool IsMusicAudible() const;
    void SetVolume(SoundVolumeClass volumeClass, int value);
    int GetVolume(SoundVolumeClass volumeClass) const { return m_volumes[volumeClass].load(); }

    // Groups and buses.
    void AddSoundToGroup(int group, audio::SoundInstance* instance, int delay);
    void StartSoundGroup(int group);
    void StopSoundGroup(int group);
    void StopAllSoundsOnBuss(hal::audio::BussType bus);
    void AddMixBuss(hal::audio::BussType type, hal::audio::BussType parent, int priority);
    void SetMixBussGain(hal::audio::BussType type, int gain);

    // Tests and debug.
    bool TestWithinLevel(int level) const { return level == -1 || level == m_currentLevel; }
    bool TestWithinRange(const math::Vector3T<float>& position, float range) const;
    void UpdateDebugData();
    const SoundManagerDebugData& GetDebugData() const { return m_debugData; }

    // What the driver sets.
    void SetListenerPosition(const math::Vector3T<float>& position) { m_listenerPosition = position; }
    const math::Vector3T<float>& GetListenerPosition() const { return m_listenerPosition; }
    void SetListenerOrientation(const SoundListenerOrientation* source) { m_listenerOrientation = source; }
    void SetCurrentLevel(int level) { m_currentLevel = level; }
    int GetCurrentLevel() const { return m_currentLevel; }

    int GetCurrentSongId() const { return m_currentSongId; }
    int GetCurrentJingleId() const { return m_currentJingleId; }
    int GetDeferredSongId() const { return m_deferredSongId; }
    bool IsJinglePlaying() const { return m_jinglePlaying; }
    audio::SoundInstance* GetCurrentSongInstance() const { return m_currentSongInstance; }
    audio::SoundInstance* GetCurrentJingleInstance() const { return m_currentJingleInstance; }
    size_t GetInstanceCount() const { return m_pool.size(); }
    audio::SoundInstance& GetInstance(size_t index) { return m_pool[index]; }

private:
    using ResourceCache = LRUHashCache<audio::SoundResource, 512>;

    // The gain of a routed bus from the master volume and its own.
    float BussGain(SoundVolumeClass volumeClass) const;
    void DestroyInstance(size_t index);
    void ForgetInstance(const audio::SoundInstance* instance);

    SoundManagerDebugData m_debugData;
    hal::audio::AudioAPI m_api;
    const SoundListenerOrientation* m_listenerOrientation = nullptr;
    FastPool<audio::SoundInstance> m_pool{INSTANCE_POOL_SIZE, 16};
    ResourceCache m_cache{CACHE_BYTES, "SoundManager"};
    std::vector<shared_ptr<audio::SoundResource>> m_loading;
    CaskResourceProvider* m_provider;
    math::Vector3T<float> m_listenerPosition;
    int m_currentLevel = 0;
    int m_currentSongId = -1;
    int m_currentJingleId = -1;
    int m_deferredSongId = -1;
    bool m_jinglePlaying = false;
    audio::SoundInstance* m_currentSongInstance = nullptr;
    audio::SoundInstance* m_currentJingleInstance = nullptr;
    SongFinished m_songFinished;
    EntityTest m_localEntityTest;
    EntityTest m_secondEntityTest;
    hal::audio::AudioOptionsCallbacks m_optionCallbacks;
    // Read by the gain callbacks on the mixer worker.
    std::atomic<uint8_t> m_volumes[VOLUME_CLASS_COUNT];
    bool m_ready = false;
};

}  // namespace tvk::game
