/*
 * Runs the game's sounds on top of the audio API: it loads and caches resources, keeps playing
 * instances in a fixed pool, and handles the one current song and the one current jingle. A play
 * request passes the tests in ClaimVorbis, gets a resource from LoadResource and an instance from
 * the pool, and is then started by the caller. Service must be called regularly, as it advances
 * loading, updates instances, destroys finished ones and recovers a lost device. Ownership decides
 * lifetime: Service destroys only instances owned by the manager, so other owners must hand theirs
 * over first.
 */
#include "game/marrow5/audio/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "audio/vorbis_cask_resource.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/scene/entity.h"
#include "hal/audio/audio_renderer.h"
#include "hal/audio/audio_tasks.h"
#include "hal/task/task_runner.h"
#include "logger/logger.h"

namespace tvk::game {

using audio::SoundInstance;
using audio::SoundResource;
using hal::audio::AudioRenderer;
using hal::audio::BussType;

namespace {

// Radians to the 14-bit angle of the panning table.
constexpr double kAngleUnitsPerRadian = 2607.5945;

// No renderer at all does not count as lost; Restart has its own path for that case.
bool IsLost(const AudioRenderer* renderer) {
    return renderer != nullptr && renderer->GetState() == AudioRenderer::STATE_DEVICE_LOST;
}

}  // namespace

SoundManager::SoundManager(CaskResourceProvider* provider, SongFinished songFinished, EntityTest localEntityTest,
                           EntityTest secondEntityTest)
    : m_loading(LOADING_SLOTS),
      m_provider(provider),
      m_songFinished(std::move(songFinished)),
      m_localEntityTest(std::move(localEntityTest)),
      m_secondEntityTest(std::move(secondEntityTest)) {
    // SFX, MUSIC, MUSIC_LOGIN, AMBIENT, VOICEOVER, in the routing's order.
    static constexpr SoundVolumeClass kRouted[hal::audio::AudioOptionsCallbacks::COUNT] = {
        VOLUME_EFFECTS, VOLUME_MUSIC, VOLUME_LOGIN_MUSIC, VOLUME_AMBIENT, VOLUME_VOICEOVER};
    // Each callback captures this and reads the volumes when it is called, so a later SetVolume
    // shows in the gain without registering anything again.
    for (int i = 0; i < hal::audio::AudioOptionsCallbacks::COUNT; ++i) {
        const SoundVolumeClass volumeClass = kRouted[i];
        m_optionCallbacks.m_callbacks[i] = [this, volumeClass] { return BussGain(volumeClass); };
    }
    // Set before StartAudio, since the callbacks passed there read these values.
    m_volumes[VOLUME_MASTER].store(255);
    for (int i = VOLUME_EFFECTS; i < VOLUME_CLASS_COUNT; ++i) m_volumes[i].store(128);
    StartAudio();
}

SoundManager::~SoundManager() { StopAudioSystem(); }

// 65025 is 255 * 255, so two full volumes give 0.375. The starting values 255 and 128 give about
// 0.188, and a zero in either one silences the bus.
float SoundManager::BussGain(SoundVolumeClass volumeClass) const {
    return float(m_volumes[VOLUME_MASTER].load()) * float(m_volumes[volumeClass].load()) * 0.375f / 65025.0f;
}

void SoundManager::StartAudio() {
    // The renderer starts the mixer's task and its decoders' tasks as it is
    // made; nothing else need have declared them for a sound manager to play.
    hal::audio::DeclareAudioTasks(getTaskRunner());
    const hal::audio::AudioSystemStartParams params;
    m_ready = m_api.StartAudioSystem(params, &m_optionCallbacks);
}

// Instances go first, then the loading and cached resources, and the API last, because the
// resources are built on m_api and must not outlive its running system. Filling m_loading with
// nulls keeps its slots for a later start.
void SoundManager::StopAudioSystem() {
    m_currentSongInstance = nullptr;
    m_currentJingleInstance = nullptr;
    while (m_pool.size() > 0) DestroyInstance(m_pool.size() - 1);
    std::fill(m_loading.begin(), m_loading.end(), shared_ptr<SoundResource>());
    m_cache.Clean(0);
    m_api.StopAudioSystem();
}

// Without a valid renderer the system is started from scratch; otherwise it is restarted in place.
// If that fails, m_ready is not raised, and Service tries again while the device stays lost and
// the pool is empty.
void SoundManager::Restart() {
    if (!m_api.IsRendererValid()) {
        StartAudio();
        return;
    }
    if (m_api.RestartAudioSystem(&m_optionCallbacks)) {
        LOG_INFO("Successfully recovered audio.");
        m_ready = true;
        return;
    }
    std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
    Reset();
    LOG_WARN("Failed to re-establish audio.");
}

// The song is stopped before the jingle because StopJingle resumes whatever song is still current.
void SoundManager::Reset() {
    StopSong(false, SONG_FADE_OUT_SECONDS);
    StopJingle();
    StopAllSoundsOnBuss(hal::audio::BUSS_MASTER);
}

// A renderer in the lost state is left to Service, which waits for the playing sounds to drain
// before it restarts.
void SoundManager::NotifyAudioDeviceArrival() {
    const AudioRenderer* renderer = m_api.GetRenderer();
    if (renderer == nullptr || renderer->GetState() == AudioRenderer::STATE_SHUT_DOWN) Restart();
}

void SoundManager::MainLogic() { m_cache.Clean(CACHE_MAX_AGE); }

void SoundManager::Service(float dt) {
    m_api.VerifyDefaultAudioDevice();
    AudioRenderer* renderer = m_api.GetRenderer();
    // A lost device means the audio is not up: nothing new is claimed while
    // what plays drains.
    if (IsLost(renderer)) m_ready = false;
    // Instances held by entities count in the pool too, so the restart waits until their owners
    // have handed them back and the loop at the end of this method has destroyed them.
    if (!m_ready && IsLost(renderer) && m_api.ActiveDecoderCount() == 0 && m_pool.size() == 0) {
        // In place: the renderer is shut down and started again with its
        // own parameters.
        Restart();
        // The restart may have changed the renderer, so the pointer is fetched again before
        // instances are updated with it.
        renderer = m_api.GetRenderer();
    }

    // Failed keys are gathered first, because removing an entry during the walk would pull the
    // list from under entry->m_next.
    std::vector<uint64_t> failed;
    for (const auto* entry = m_cache.GetAsLinkedList().m_next; entry != &m_cache.GetAsLinkedList();
         entry = entry->m_next) {
        entry->m_value->Update(dt);
        // A stream that loses a later chunk keeps no place in the cache.
        if (entry->m_value->HasFailed()) failed.push_back(entry->m_key);
    }
    for (uint64_t key : failed) {
        SuspendSoundInstancesByResourceId(key);
        m_cache.Remove(key);
    }
    for (shared_ptr<SoundResource>& slot : m_loading) {
        if (!slot) continue;
        slot->Update(dt);
        if (slot->IsReady()) {
            const uint32_t bytes = slot->GetResourceByteLength();
            // A sound bigger than the whole cache plays from its instances
            // and is fetched again when next wanted.
            if (bytes <= CACHE_BYTES) {
                m_cache.Put(slot, bytes, slot->GetCacheableId());
            } else {
                LOG_WARN("Sound %d of %u bytes is too big to cache", slot->GetID(), bytes);
            }
            slot.reset();
        } else if (slot->HasFailed()) {
            SuspendSoundInstancesByResourceId(slot->GetCacheableId());
            slot.reset();
        }
    }

    // Tested again after a possible restart, so instances are not destroyed on account of a state
    // that has been repaired.
    const bool lost = IsLost(renderer);
    // The index is unsigned: comparing before the decrement visits 0 and skips an empty pool
    // without wrapping.
    for (size_t i = m_pool.size(); i-- > 0;) {
        SoundInstance& instance = m_pool[i];
        instance.ProcessDelayedStart();
        instance.Update(dt, renderer);
        // Sounds with another owner are updated above but not destroyed or level-tested here;
        // their owner may still hold the pointer.
        if (!instance.IsOwnedBy(this)) continue;
        if (instance.IsFinished() || lost) {
            // A song that was replaced is no longer of the song type, as StopSong makes it
            // neutral, so its end does not stop its successor. The song-finished callback is
            // requested only if the song could be heard. This comes before DestroyInstance because
            // StopSong still uses the instance.
            if (instance.GetSoundType() == audio::SOUND_TYPE_SONG && &instance == m_currentSongInstance) {
                StopSong(instance.IsAudibleInBussChain(m_api), 0.0f);
            } else if (instance.GetSoundType() == audio::SOUND_TYPE_JINGLE &&
                       instance.GetResourceID() == m_currentJingleId) {
                StopJingle();
            }
            DestroyInstance(i);
        } else if (!TestWithinLevel(instance.GetLevel())) {
            // Destroyed by a later pass, once the instance reports that it is finished.
            instance.Suspend(0.0f);
        }
    }
}

// Clears just the pointers, so that none is left to a destroyed instance; the current ids are
// reset by StopSong and StopJingle.
void SoundManager::ForgetInstance(const SoundInstance* instance) {
    if (instance == m_currentSongInstance) m_currentSongInstance = nullptr;
    if (instance == m_currentJingleInstance) m_currentJingleInstance = nullptr;
}

// ClaimSoundInstance builds instances in pool storage with placement new, so the destructor is
// called by hand before the slot is returned. Pointers are forgotten first, while the address
// still names a live object.
void SoundManager::DestroyInstance(size_t index) {
    SoundInstance& instance = m_pool[index];
    ForgetInstance(&instance);
    instance.Free();
    instance.~SoundInstance();
    m_pool.deallocate(index);
}

// Looks in the cache, then among the resources still loading, and only then makes a new one, so
// two requests for one sound share a single load. The result may not be ready yet: Service
// advances it and later moves it to the cache. The key covers the streamed flag as well as the id.
shared_ptr<SoundResource> SoundManager::LoadResource(int id, bool streamed) {
    const uint64_t key = SoundResource::GenerateCacheableId(id, streamed);
    if (const shared_ptr<SoundResource>& cached = m_cache.Find(key)) return cached;
    for (const shared_ptr<SoundResource>& slot : m_loading) {
        if (slot && slot->GetCacheableId() == key) return slot;
    }
    auto resource = make_shared<VorbisCaskResource>(m_api);
    resource->SetStreamed(streamed);
    resource->SetData(m_provider, id, hal::audio::AudioFormat::VORBIS);
    shared_ptr<SoundResource> made(resource);
    for (shared_ptr<SoundResource>& slot : m_loading) {
        if (!slot) {
            slot = made;
            return made;
        }
    }
    // With no empty slot the list grows past LOADING_SLOTS, so a request is not turned away for
    // lack of room.
    m_loading.push_back(made);
    return made;
}

// For a streamed sound this starts the load and returns whether it is ready, so a caller can
// repeat the call until it is true. For the rest it merely asks the provider for the file at low
// priority; true then does not mean that the file has arrived.
bool SoundManager::PreLoadResource(int id, bool streamed) {
    if (streamed) {
        if (!m_ready || id < 0) return false;
        return LoadResource(id, true)->IsReady();
    }
    if (m_provider != nullptr && CaskArchive::CASK_VORBIS != nullptr) {
        m_provider->FileReady(*CaskArchive::CASK_VORBIS, uint32_t(id), 0, &Priority::LOW, false);
    }
    return true;
}

void SoundManager::SuspendSoundInstancesByResourceId(uint64_t cacheableId) {
    for (size_t i = 0; i < m_pool.size(); ++i) {
        SoundInstance& instance = m_pool[i];
        if (instance.GetResource() && instance.GetResource()->GetCacheableId() == cacheableId) instance.Suspend(0.0f);
    }
}

int SoundManager::GetNumberOfLoadingSoundResources() const {
    return int(std::count_if(m_loading.begin(), m_loading.end(),
                             [](const shared_ptr<SoundResource>& slot) { return bool(slot); }));
}

// Resources still in the loading slots do not count as cached.
bool SoundManager::IsCached(uint64_t cacheableId) const {
    for (const auto* entry = m_cache.GetAsLinkedList().m_next; entry != &m_cache.GetAsLinkedList();
         entry = entry->m_next) {
        if (entry->m_key == cacheableId) return true;
    }
    return false;
}

// Unlike the failure path in Service, this does not suspend instances that use the resource.
void SoundManager::ForgetResource(uint64_t cacheableId) {
    m_cache.Remove(cacheableId);
    for (shared_ptr<SoundResource>& slot : m_loading) {
        if (slot && slot->GetCacheableId() == cacheableId) slot.reset();
    }
}

// A null owner is logged but the claim goes on; a full pool gives null. The new instance is not
// started.
SoundInstance* SoundManager::ClaimSoundInstance(const shared_ptr<SoundResource>& resource, void* owner) {
    if (owner == nullptr) LOG_ERROR("AUDIO: Trying to claim a sound instance with no valid owner specified.");
    if (m_pool.full()) return nullptr;
    SoundInstance* instance = new (m_pool.allocate()) SoundInstance();
    instance->SetOwner(owner);
    instance->Claim(resource);
    return instance;
}

// From here on Service may destroy the instance as soon as it finishes, so the caller should drop
// its pointer.
void SoundManager::TakeOwnershipOfSoundInstance(SoundInstance* instance) {
    if (instance == nullptr) return;
    if (instance->IsOwnedBy(this)) {
        LOG_ERROR("AUDIO: SoundManager trying to take ownership of a sound instance that it already owns. "
                  "Questionable behaviour indeed.");
    }
    instance->SetOwner(this);
}

// Returns an instance that is set up but not started, or null if any test refuses it. The cheap
// tests come before LoadResource, so a refused sound starts no load.
SoundInstance* SoundManager::ClaimVorbis(void* owner, int type, int id, int loops, int volume, BussType bus,
                                         SoundShape shape, int sizeMin, int sizeMax,
                                         const math::Vector3T<float>& position, int level, int rate, int,
                                         bool checkBus) {
    if (!m_ready || !TestWithinLevel(level)) return nullptr;
    if (shape != audio::SOUND_SHAPE_NONE && !TestWithinRange(position, float(sizeMax))) return nullptr;
    if (type == audio::SOUND_TYPE_SONG && id == m_currentSongId) return nullptr;
    if (type == audio::SOUND_TYPE_JINGLE && id == m_currentJingleId) return nullptr;
    if (checkBus && m_api.GetMixBussTotalGain(bus) == 0.0f) {
        // Keeps the id of a song refused on a silent bus, so ResumeMusic can report it when music
        // is audible again.
        if (type == audio::SOUND_TYPE_SONG) m_deferredSongId = id;
        return nullptr;
    }
    // Songs and jingles stream; effects load whole.
    const shared_ptr<SoundResource> resource = LoadResource(id, checkBus);
    if (!resource) return nullptr;
    SoundInstance* instance = ClaimSoundInstance(resource, owner);
    if (instance == nullptr) return nullptr;
    instance->SetOriginalGain(float(volume) / 255.0f);
    // Positive counts drop by one: 3 becomes 2 and 1 becomes 0, while 0 and negative counts pass
    // unchanged. A song's 0 and a jingle's 1 therefore set the same value.
    instance->SetLoopCount(loops > 0 ? loops - 1 : loops);
    instance->SetPosition(position);
    instance->SetSoundSpatialSize(float(sizeMin), float(sizeMax));
    instance->SetBussID(bus);
    instance->SetSoundShape(shape);
    instance->SetSoundType(type);
    instance->SetLevel(level);
    instance->SetRate(rate <= 0 ? SoundInstance::NORMAL_RATE : unsigned(rate));
    if (shape == audio::SOUND_SHAPE_ATTENUATED || instance->IsSoundShapeSphere()) {
        instance->SetSpatialCallback(&SoundManager::UpdateSpatialShapeSphere);
    }
    return instance;
}

SoundInstance* SoundManager::PlayVorbis(int type, int id, int loops, int volume, BussType bus, SoundShape shape,
                                        int sizeMin, int sizeMax, const math::Vector3T<float>& position, int level,
                                        int rate, int delay) {
    // The manager is the owner, so Service cleans up without the caller's help, and the returned
    // pointer is good only until then. A delayed sound is not started here but through
    // ProcessDelayedStart in Service.
    SoundInstance* instance =
        ClaimVorbis(this, type, id, loops, volume, bus, shape, sizeMin, sizeMax, position, level, rate, delay, false);
    if (instance == nullptr) return nullptr;
    if (delay == 0) {
        instance->Start();
    } else {
        instance->SetStartDelay(delay, false);
    }
    return instance;
}

void SoundManager::PlaySEQSound(Entity* entity, int id, int loops, int volume, int percent, BussType bus, int radius,
                                const math::Vector3T<float>& position, SoundType type, unsigned rate) {
    if (entity == nullptr || !entity->AllowAudio() || !TestWithinLevel(entity->GetLevel())) return;
    const bool local = m_localEntityTest && m_localEntityTest(entity->GetCombinedID());
    if (!local && radius == 0) return;
    if (m_api.GetMixBussTotalGain(local ? hal::audio::BUSS_SFX : hal::audio::BUSS_AMBIENT) == 0.0f) return;
    const bool second = m_secondEntityTest && m_secondEntityTest(entity->GetCombinedID());
    // Integer arithmetic: volume 255 at 33 percent gives 84. A percent of -1 leaves the volume as
    // it is.
    if (!local && percent != -1 && !second) volume = volume * percent / 100;
    const SoundShape shape = local || radius == 0 ? audio::SOUND_SHAPE_NONE : audio::SOUND_SHAPE_SPHERE;
    // The entity becomes the owner. The radius is scaled by 128, so 5 gives a maximum distance of
    // 640; local sounds have no shape and so skip the range test.
    entity->AddSound(id, volume, shape, 0, radius * 128, position, loops, bus, type, entity->GetLevel(), rate);
}

void SoundManager::UpdateSpatialShapeSphere(SoundInstance& instance) {
    const SoundManager* manager = InstancePtr();
    if (manager == nullptr) return;
    const math::Vector3T<float> offset = instance.GetPosition() - manager->m_listenerPosition;
    const float d = offset.Length();
    const float minimum = instance.GetSpatialSizeMin();
    const float maximum = instance.GetSpatialSizeMax();
    float g = 1.0f;
    // Testing the maximum first keeps the division below from meeting equal sizes. With sizes 0
    // and 640, a distance of 160 gives g = 0.75 and a gain of 0.675.
    if (d >= maximum) {
        g = 0.0f;
    } else if (d >= minimum) {
        g = 1.0f - (d - minimum) / (maximum - minimum);
    }
    instance.SetGain(0.9f * g);
    // A silent or unpanned sound keeps the pan it had.
    if (g <= 0.0f || instance.GetSoundShape() == audio::SOUND_SHAPE_SPHERE_NO_PAN) return;
    float pan = 0.0f;
    if (manager->m_listenerOrientation != nullptr) {
        const double yaw = manager->m_listenerOrientation->GetListenerYaw();
        // Angles are in units of 16384 to a turn, and 12288 adds three quarters of one. The double
        // modulo brings negative results into 0 to 16383, and the fold maps 12288 to 4096, leaving
        // 0 to 8192 from one side to the other.
        int64_t a = int64_t(std::trunc(yaw * -kAngleUnitsPerRadian)) -
                    int64_t(std::trunc(std::atan2(double(offset.x), double(offset.z)) * kAngleUnitsPerRadian)) + 12288;
        a = ((a % 16384) + 16384) % 16384;
        if (a > 8192) a = 16384 - a;
        int64_t s = 0;
        if (d <= 0.0f) {
            s = 8192;
        } else if (d >= 4096.0f) {
            s = 16384;
        } else {
            // Distance widens the stereo spread, from 8192 at the listener to 16384 at 4096 units,
            // where it joins the branch above without a jump.
            s = int64_t(std::trunc(8192.0 + 2.0 * double(d)));
        }
        // With yaw 0 and a sound straight along z at 1024 units, a is 4096 and s is 10240, so t =
        // (5120 + 3072) / 8192 = 1 and the pan is 0. At full spread t runs from 0 to 2, and the
        // pan from about -1.41 to 1.41.
        const double t = double(a * s / 8192 + (16384 - s) / 2) * (1.0 / 8192.0);
        pan = float(std::sqrt(t) - std::sqrt(std::max(0.0, 2.0 - t)));
    }
    instance.SetPan(pan);
}

void SoundManager::PlaySong(int id, int volume, bool login) {
    if (id == m_currentSongId) return;
    // A refused claim passes null on, which fades out the current song. That is why the same id
    // returns early above: ClaimVorbis refuses it as well.
    PlaySong(ClaimVorbis(this, audio::SOUND_TYPE_SONG, id, 0, volume,
                         login ? hal::audio::BUSS_MUSIC_LOGIN : hal::audio::BUSS_MUSIC_SUB, audio::SOUND_SHAPE_NONE, 0,
                         0, math::Vector3T<float>::ZERO, -1, int(SoundInstance::NORMAL_RATE), 0, true));
}

void SoundManager::PlaySong(SoundInstance* instance) {
    if (instance == nullptr) {
        StopSong(false, SONG_FADE_OUT_SECONDS);
        return;
    }
    if (m_currentSongInstance == nullptr && m_currentSongId == -1) {
        instance->Start();
    } else {
        // Fades the old song out while the new one waits for its delay and then fades in. StopSong
        // also resets the current id and pointer, so the new ones have to be stored after it.
        StopSong(false, SONG_FADE_OUT_SECONDS);
        instance->SetStartDelay(SONG_START_DELAY, false);
        instance->FadeIn(SONG_FADE_IN_START, 1.0f, SONG_FADE_IN_SECONDS);
        instance->Start();
    }
    m_currentSongId = instance->GetResourceID();
    m_currentSongInstance = instance;
    // A song requested during a jingle is held back until StopJingle resumes it.
    if (m_jinglePlaying) instance->Pause();
}

void SoundManager::StopSong(bool notify, float fadeSeconds) {
    if (SoundInstance* song = m_currentSongInstance) {
        // Made neutral so that Service does not take the end of the fade for the end of the
        // current song.
        song->SetSoundType(audio::SOUND_TYPE_NEUTRAL);
        song->Suspend(fadeSeconds);
        if (notify && m_songFinished && song->GetBussID() != hal::audio::BUSS_MUSIC_LOGIN) {
            m_songFinished(m_currentSongId);
        }
    }
    m_currentSongId = -1;
    m_currentSongInstance = nullptr;
}

void SoundManager::PlayJingle(int id, int volume) {
    if (m_jinglePlaying) {
        if (id == m_currentJingleId) return;
        StopJingle();
    }
    // Tested after the running jingle was stopped, so a volume of 0 or a negative id given during
    // another jingle just ends that one.
    if (volume == 0 || id < 0) return;
    SoundInstance* jingle =
        ClaimVorbis(this, audio::SOUND_TYPE_JINGLE, id, 1, volume, hal::audio::BUSS_MUSIC_SUB, audio::SOUND_SHAPE_NONE,
                    0, 0, math::Vector3T<float>::ZERO, -1, int(SoundInstance::NORMAL_RATE), 0, true);
    if (jingle == nullptr) return;
    // Paused only after the claim succeeded; otherwise a refused jingle would leave the song
    // paused with nothing to resume it.
    if (m_currentSongInstance != nullptr) m_currentSongInstance->Pause();
    m_jinglePlaying = true;
    jingle->Start();
    m_currentJingleInstance = jingle;
    m_currentJingleId = id;
}

void SoundManager::StopJingle() {
    m_jinglePlaying = false;
    if (m_currentJingleInstance != nullptr) m_currentJingleInstance->Suspend(0.0f);
    m_currentJingleInstance = nullptr;
    m_currentJingleId = -1;
    if (m_currentSongInstance != nullptr) m_currentSongInstance->Resume();
}

void SoundManager::MuteMusic() {
    if (m_currentSongId == -1) return;
    // Saved before StopSong, which resets the current id to -1.
    m_deferredSongId = m_currentSongId;
    StopSong(false, 0.0f);
}

// Does not start the song itself but reports its id through the song-finished callback. Ids of 0
// and below are not reported.
void SoundManager::ResumeMusic() {
    if (m_deferredSongId > 0 && m_songFinished) m_songFinished(m_deferredSongId);
    m_deferredSongId = -1;
}

bool SoundManager::IsMusicAudible() const {
    return m_volumes[VOLUME_MASTER].load() != 0 && m_volumes[VOLUME_MUSIC].load() != 0;
}

void SoundManager::SetVolume(SoundVolumeClass volumeClass, int value) {
    if (volumeClass < 0 || volumeClass >= VOLUME_CLASS_COUNT) return;
    // Stored before IsMusicAudible reads it. Values are clamped, so 300 becomes 255 and -5 becomes
    // 0.
    m_volumes[volumeClass].store(uint8_t(std::clamp(value, 0, 255)));
    if (volumeClass != VOLUME_MASTER && volumeClass != VOLUME_MUSIC) return;
    if (IsMusicAudible()) {
        ResumeMusic();
    } else {
        MuteMusic();
    }
}

void SoundManager::AddSoundToGroup(int group, SoundInstance* instance, int delay) {
    if (instance == nullptr) return;
    instance->SetGroupID(group);
    instance->SetStartDelay(delay, true);
}

void SoundManager::StartSoundGroup(int group) {
    for (size_t i = 0; i < m_pool.size(); ++i) {
        if (m_pool[i].GetGroupID() == group) m_pool[i].StartDelayCount();
    }
}

void SoundManager::StopSoundGroup(int group) {
    for (size_t i = 0; i < m_pool.size(); ++i) {
        if (m_pool[i].GetGroupID() != group) continue;
        m_pool[i].Suspend(GROUP_FADE_SECONDS);
        // Leaving the group keeps a fading sound out of later starts and stops of the same group
        // number.
        m_pool[i].SetGroupID(-1);
    }
}

void SoundManager::StopAllSoundsOnBuss(BussType bus) {
    for (size_t i = 0; i < m_pool.size(); ++i) {
        // Matches sounds anywhere below the given bus, whoever owns them.
        if (m_api.IsMixBussInChain(m_pool[i].GetBussID(), bus)) m_pool[i].Suspend(GROUP_FADE_SECONDS);
    }
}

void SoundManager::AddMixBuss(BussType type, BussType parent, int priority) {
    const AudioRenderer* renderer = m_api.GetRenderer();
    if (renderer == nullptr) return;
    // The priority is in 65536ths, so 32768 is passed as 0.5.
    m_api.AddMixBuss(type, renderer->GetStartParams().m_sampleRate, 2, float(priority) / 65536.0f, parent, {});
}

void SoundManager::SetMixBussGain(BussType type, int gain) {
    if (const std::shared_ptr<hal::audio::AudioBuss>& buss = m_api.GetMixBuss(type)) {
        buss->SetGain(std::clamp(float(gain) / 65536.0f, 0.0f, 1.0f));
    }
}

// The sound's height is taken as 0. The comparison is strict, so a sound exactly at the range is
// outside and a range of 0 admits nothing.
bool SoundManager::TestWithinRange(const math::Vector3T<float>& position, float range) const {
    const math::Vector3T<float> ground{position.x, 0.0f, position.z};
    return (ground - m_listenerPosition).Length() < range;
}

void SoundManager::UpdateDebugData() {
    if (!AudioRenderer::m_debugShowAudio.load()) return;
    // Cleared first because two of the counters are built by incrementing. With the flag off, the
    // last figures stay.
    m_debugData = SoundManagerDebugData();
    m_debugData.m_instanceCount = int(m_pool.size());
    for (size_t i = 0; i < m_pool.size(); ++i) {
        if (!m_pool[i].IsOwnedBy(this)) ++m_debugData.m_instancesNotOwned;
        if (m_pool[i].IsPlaying()) ++m_debugData.m_playingInstances;
    }
    m_debugData.m_activeDecoders = m_api.ActiveDecoderCount();
    m_debugData.m_loadingResources = GetNumberOfLoadingSoundResources();
    // Widened to 64 bits before the multiplication by 100, which could overflow 32 bits.
    m_debugData.m_cacheUsePercent = int((int64_t(CACHE_BYTES) - m_cache.GetSpaceLeft()) * 100 / int64_t(CACHE_BYTES));
}

}  // namespace tvk::game
