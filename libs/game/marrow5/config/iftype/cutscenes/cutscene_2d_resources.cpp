/*
 * Turns a cutscene's scenes into timed entries for sprites and sounds, then fills and empties
 * those entries as playback moves on. PrepareResourceRequests registers the windows and the
 * subtitle enum, repeated Load passes act on them, and drawing reads the result through the
 * getters once Ready allows it. Sprites are shared pointers, but sounds are raw pointers with a
 * single owner, which is why copying, swapping and releasing treat them apart. Load also stores
 * the sound manager that released sounds go to, so it has to run before Reload.
 */
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d_resources.h"

#include <algorithm>

#include "audio/sound_instance.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/audio/sound_manager.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d.h"
#include "game/marrow5/types/enum_type.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "logger/logger.h"

namespace tvk::game {

namespace {

// Stand for "no limit" in an animation's window. PrepareResourceRequests clamps them to the scene:
// for one from 10 to 20 they become 10 and 20.
constexpr float kOpenStart = -500000.0f;
constexpr float kOpenEnd = 500000.0f;

// Entries of one id keep the order they were registered in.
template <class Map>
void InsertEntry(Map& map, int32_t id, float start, float end) {
    // Finds the place after the last entry with this id, which keeps the list sorted and equal ids
    // in registration order.
    auto it = std::upper_bound(map.begin(), map.end(), id,
                               [](int32_t key, const auto& entry) { return key < entry.first; });
    typename Map::value_type entry;
    entry.first = id;
    entry.second.start = start;
    entry.second.end = end;
    map.insert(it, std::move(entry));
}

}  // namespace

// The list of reported resources is not copied, so the copy logs its missing resources anew.
Cutscene2DResources::Cutscene2DResources(const Cutscene2DResources& other)
    : m_sprites(other.m_sprites),
      m_sounds(other.m_sounds),
      m_subtitleDataSource(other.m_subtitleDataSource),
      m_subtitleDataSourceId(other.m_subtitleDataSourceId),
      m_prefetchFinished(other.m_prefetchFinished),
      m_subtitleSourceRejected(other.m_subtitleSourceRejected),
      m_soundManager(other.m_soundManager) {
    // Dropped without a release, because the source still owns them; the copy claims its own in a
    // later Load pass inside the window.
    for (auto& [id, info] : m_sounds) info.m_resource = nullptr;
}

Cutscene2DResources& Cutscene2DResources::operator=(const Cutscene2DResources& other) {
    if (this != &other) {
        // After the swap the temporary holds the old contents, and its destructor releases the old
        // sounds.
        Cutscene2DResources copy(other);
        Swap(copy);
    }
    return *this;
}

void Cutscene2DResources::Swap(Cutscene2DResources& other) noexcept {
    std::swap(m_sprites, other.m_sprites);
    std::swap(m_sounds, other.m_sounds);
    std::swap(m_subtitleDataSource, other.m_subtitleDataSource);
    std::swap(m_subtitleDataSourceId, other.m_subtitleDataSourceId);
    std::swap(m_prefetchFinished, other.m_prefetchFinished);
    std::swap(m_subtitleSourceRejected, other.m_subtitleSourceRejected);
    // The manager travels with the sounds, since ReleaseSound hands them to the manager stored
    // beside them.
    std::swap(m_soundManager, other.m_soundManager);
    std::swap(m_reportedMissing, other.m_reportedMissing);
    // The held sounds follow their new holder.
    for (auto& [id, info] : m_sounds) {
        if (info.m_resource != nullptr) info.m_resource->SetOwner(this);
    }
    for (auto& [id, info] : other.m_sounds) {
        if (info.m_resource != nullptr) info.m_resource->SetOwner(&other);
    }
}

// Ids are not merged: a sprite used in two scenes gets two entries, each loaded and released by
// its own window.
void Cutscene2DResources::RegisterSprite(int32_t id, float start, float end) { InsertEntry(m_sprites, id, start, end); }

void Cutscene2DResources::RegisterSound(int32_t id, float start, float end) { InsertEntry(m_sounds, id, start, end); }

// Clearing the pointer makes a second release do nothing, so Reload followed by Clear hands a
// sound over once.
void Cutscene2DResources::ReleaseSound(SoundInfo& info) {
    if (info.m_resource == nullptr) return;
    info.m_resource->FlagFinished();
    if (m_soundManager != nullptr) m_soundManager->TakeOwnershipOfSoundInstance(info.m_resource);
    info.m_resource = nullptr;
}

// Each entry takes one of three paths per pass: held, it may be released; empty and in its window,
// it is acquired; otherwise it is fetched in the background. Meant to be called repeatedly, since
// an entry moves along as time advances.
void Cutscene2DResources::Load(float r, float c, CaskResourceProvider* resourceProvider,
                               ConfigProvider* configProvider, graphics::SpriteAtlasManager* spriteAtlasManager,
                               SoundManager* soundManager) {
    TVK_ASSERT_MSG(configProvider, "configProvider");
    TVK_ASSERT_MSG(spriteAtlasManager, "spriteAtlasManager");
    TVK_ASSERT_MSG(soundManager, "soundManager");
    TVK_ASSERT_MSG(!m_soundManager || (m_soundManager == soundManager),
                   "!m_soundManager || (m_soundManager == soundManager)");
    // Keeps release and loading from undoing each other: r > end then implies c > end, so a
    // released entry is not in its window and is not acquired again at the same time.
    TVK_ASSERT_MSG(r <= c, "resourceFreeTimeSec <= cutsceneTimeSec");
    m_soundManager = soundManager;

    if (m_subtitleDataSourceId != NO_SUBTITLE_SOURCE && !m_subtitleDataSource && !m_subtitleSourceRejected) {
        const DataStatus* status = nullptr;
        const shared_ptr<EnumType>& source = configProvider->GetConfig<EnumType>(m_subtitleDataSourceId, &status);
        // Statuses are compared by address. Any status other than ready or missing leaves the
        // source unset and not rejected, so the next pass asks again.
        if (status == &DataStatus::READY && source) {
            if (source->GetOutputType() == ScriptVarType::STRING) {
                m_subtitleDataSource = source;
            } else {
                // A data error: the cutscene plays without subtitles.
                LOG_ERROR("Cutscene subtitle enum %u does not hold strings", unsigned(m_subtitleDataSourceId));
                m_subtitleSourceRejected = true;
            }
        } else if (status == &DataStatus::MISSING) {
            LOG_ERROR("Cutscene subtitle enum %u is missing", unsigned(m_subtitleDataSourceId));
            m_subtitleSourceRejected = true;
        }
    }

    const float lookAhead = c + m_preloadAdvanceSec;
    bool downloading = false;
    // With an advance of 2.5, a window from 10 to 20 opens at c = 7.5 and includes c = 20.
    auto inWindow = [&](float start, float end) { return lookAhead >= start && end >= c; };
    auto prefetch = [&](const CaskArchiveSettings* archive, int32_t id, bool& transfer) {
        if (m_prefetchFinished || resourceProvider == nullptr || archive == nullptr) return;
        resourceProvider->GroupPreloaded(*archive, uint32_t(id), true, transfer);
        downloading = downloading || transfer;
    };

    for (auto& [id, info] : m_sprites) {
        if (info.m_resource) {
            TVK_ASSERT_MSG(!info.m_activeNetworkTransfer, "!sprite.second.m_activeNetworkTransfer");
            // Uses the free time, not the cutscene time: with an end of 20, c = 22 and r = 19 the
            // sprite stays.
            if (r > info.end) info.m_resource.reset();
        } else if (inWindow(info.start, info.end)) {
            if (m_disableResourceLoading) continue;
            info.m_resource = spriteAtlasManager->GetSpriteReference(int64_t(id) | SPRITE_KEY_USAGE_OTHER,
                                                                     graphics::SpriteAtlasManager::NullSpriteAtlas,
                                                                     graphics::SpriteLoadMode::ASYNC);
            TVK_ASSERT_MSG(info.m_resource, "sprite.second.m_resource");
            if (info.m_resource) info.m_resource->SetDisableCache(true);
            // The entry no longer goes through prefetch, so a flag left set would keep Ready
            // false.
            info.m_activeNetworkTransfer = false;
        } else {
            prefetch(CaskArchive::CASK_SPRITES, id, info.m_activeNetworkTransfer);
        }
    }
    for (auto& [id, info] : m_sounds) {
        if (info.m_resource != nullptr) {
            TVK_ASSERT_MSG(!info.m_activeNetworkTransfer, "!sound.second.m_activeNetworkTransfer");
            if (r > info.end) ReleaseSound(info);
        } else if (inWindow(info.start, info.end)) {
            if (m_disableResourceLoading) continue;
            info.m_resource = helpers::AcquireCutsceneAudio(this, soundManager, id);
            info.m_activeNetworkTransfer = false;
        } else {
            prefetch(CaskArchive::CASK_VORBIS, id, info.m_activeNetworkTransfer);
        }
    }
    // Latches after the first pass without a transfer; later passes skip the background fetch
    // until Clear resets it.
    if (!m_prefetchFinished) m_prefetchFinished = !downloading;
}

// The transfer test comes before the window test, so a download for a later scene also holds
// playback back. Both window ends are inclusive, as in Load.
bool Cutscene2DResources::Ready(float t) const {
    for (const auto& [id, info] : m_sprites) {
        if (info.m_activeNetworkTransfer) return false;
        if (t < info.start || t > info.end) continue;
        if (!info.m_resource || !info.m_resource->IsReady()) return false;
    }
    for (const auto& [id, info] : m_sounds) {
        if (info.m_activeNetworkTransfer) return false;
        if (t < info.start || t > info.end) continue;
        if (info.m_resource == nullptr || info.m_resource->IsLoading()) return false;
    }
    return true;
}

// Any held entry of the id will do, whatever its window, because the picture is the same.
const shared_ptr<graphics::SpriteAtlasReference>& Cutscene2DResources::GetSprite(int32_t id) const {
    for (const auto& [key, info] : m_sprites) {
        if (key == id && info.m_resource) return info.m_resource;
    }
    return graphics::SpriteAtlasReference::NullSpriteAtlasReference;
}

// Unlike sprites, sounds are matched by window too: two scenes using one sound have separate
// instances, so one having started does not silence the other.
audio::SoundInstance* Cutscene2DResources::GetSound(int32_t id, float start, float end) const {
    for (const auto& [key, info] : m_sounds) {
        if (key == id && info.start == start && info.end == end) return info.m_resource;
    }
    return nullptr;
}

void Cutscene2DResources::NotifyPaused(bool paused) {
    for (auto& [id, info] : m_sounds) {
        if (info.m_resource == nullptr) continue;
        if (paused) {
            info.m_resource->Pause();
        } else {
            info.m_resource->Resume();
        }
    }
}

void Cutscene2DResources::Reload() {
    TVK_ASSERT_MSG(m_soundManager, "m_soundManager");
    for (auto& [id, info] : m_sprites) {
        // Sprites needed right after the restart stay loaded. The sounds below all go, because
        // drawing starts an instance just once and a replay needs fresh ones.
        if (info.m_resource && !(info.start < m_preloadAdvanceSec)) info.m_resource.reset();
    }
    for (auto& [id, info] : m_sounds) ReleaseSound(info);
    m_reportedMissing.clear();
}

void Cutscene2DResources::Clear() {
    // Must come before the lists are cleared, which would lose the raw pointers. The destructor
    // relies on this too.
    for (auto& [id, info] : m_sounds) ReleaseSound(info);
    m_sprites.clear();
    m_sounds.clear();
    m_subtitleDataSourceId = NO_SUBTITLE_SOURCE;
    m_subtitleDataSource.reset();
    m_prefetchFinished = false;
    m_subtitleSourceRejected = false;
    m_reportedMissing.clear();
}

bool Cutscene2DResources::FirstMissingReport(bool sound, int32_t id) const {
    // Bit 32 holds the kind and the low 32 bits the id: sprite 31 gives 31, sound 31 gives
    // 4294967327. Going through uint32_t keeps a negative id from spreading its sign into the kind
    // bit.
    const int64_t key = int64_t(sound) << 32 | int64_t(uint32_t(id));
    if (std::find(m_reportedMissing.begin(), m_reportedMissing.end(), key) != m_reportedMissing.end()) return false;
    m_reportedMissing.push_back(key);
    return true;
}

namespace helpers {

audio::SoundInstance* AcquireCutsceneAudio(Cutscene2DResources* resources, SoundManager* soundManager,
                                           int32_t soundId) {
    // The speed is passed in 256ths, so 1.0 becomes 256 and 1.5 becomes 384.
    return soundManager->ClaimVorbis(resources, audio::SOUND_TYPE_CUTSCENE, soundId, 1, 255,
                                     hal::audio::BUSS_VOICEOVER, audio::SOUND_SHAPE_NONE, 0, 0,
                                     math::Vector3T<float>(), -1, int(Cutscene2D::m_playbackSpeed * 256.0f), 0,
                                     false);
}

// Spans from the key before the first visible one to the key after the last, so fades are
// included. Opacities 0, 0, 1, 1, 0 at times 0, 1, 2, 5, 6 give 1 to 6. A dip to zero in between
// does not split the window, and no keys at all gives nothing.
std::optional<std::pair<float, float>> CalculateAnimationVisibilityTimeInterval(
    const Cutscene2DAnimation<float>& opacity) {
    const auto& keys = opacity.GetKeys();
    size_t last = keys.size();
    while (last > 0 && !(keys[last - 1].value > 0.0f)) --last;
    if (last == 0) return std::nullopt;
    --last;
    // The scan needs no bounds check: a visible key at last is already known to exist.
    size_t first = 0;
    while (!(keys[first].value > 0.0f)) ++first;
    const float start = first == 0 ? kOpenStart : keys[first - 1].time;
    const float end = last + 1 == keys.size() ? kOpenEnd : keys[last + 1].time;
    return std::make_pair(start, end);
}

}  // namespace helpers

void Cutscene2D::Scene::PrepareResourceRequests(Cutscene2DResources* resources) const {
    for (const Cutscene2DImageElement& element : m_images) {
        const auto interval = helpers::CalculateAnimationVisibilityTimeInterval(element.opacity);
        if (!interval) {
            LOG_WARN("Scene %s contains image element %s (id=%d) which is never visible due to its opacity animation",
                     m_name.c_str(), element.name.c_str(), element.spriteId);
            continue;
        }
        // Moves the window to cutscene time and cuts it to the scene. In a scene from 10 to 20, an
        // interval of 1 to 6 becomes 11 to 16, and one of 1 to 15 ends at 20.
        resources->RegisterSprite(element.spriteId, std::max(m_playbackStart + interval->first, m_playbackStart),
                                  std::min(m_playbackStart + interval->second, m_playbackEnd));
    }
    for (const Cutscene2DAudioElement& element : m_audio) {
        // Registers the scene's full span unchanged, which GetSound later has to match exactly.
        resources->RegisterSound(element.soundId, m_playbackStart, m_playbackEnd);
    }
}

// Adds to whatever is registered already, so a second call on the same object without Clear
// doubles the entries.
void Cutscene2D::PrepareResourceRequests(Cutscene2DResources* resources) const {
    TVK_ASSERT_MSG(resources, "resources");
    resources->SetSubtitleDataSourceID(m_subtitleDataSourceId);
    for (const Scene& scene : m_scenes) scene.PrepareResourceRequests(resources);
}

}  // namespace tvk::game
