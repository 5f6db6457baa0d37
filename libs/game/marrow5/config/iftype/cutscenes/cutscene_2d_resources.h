#pragma once
// What one cutscene being played or preloaded needs, by time window: each
// sprite and sound is loaded 2.5 s before its window opens and released once
// the free time passes its end; resources outside their window are fetched
// to disk in the background until a pass finds no download in flight. Also
// holds the subtitle source, an enum of strings. Sounds held here are owned
// by this object and go back to the sound manager when released.
#include <cstdint>
#include <optional>
#include <utility>

#include "math/vector/vector2.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
namespace audio {
class SoundInstance;
}
namespace graphics {
class SpriteAtlasManager;
class SpriteAtlasReference;
}  // namespace graphics
}  // namespace tvk

namespace tvk::game {

class ConfigProvider;
class EnumType;
class SoundManager;

template <class T>
class Cutscene2DAnimation;

class Cutscene2DResources {
public:
    template <class T>
    struct ResourceInfo {
        ResourceInfo() {}  // provided, so pairs of it are default-constructible inside this class
        float start = 0.0f;
        float end = 0.0f;
        bool m_activeNetworkTransfer = false;
        T m_resource{};
    };
    using SpriteInfo = ResourceInfo<shared_ptr<graphics::SpriteAtlasReference>>;
    using SoundInfo = ResourceInfo<audio::SoundInstance*>;
    // Sorted by id; entries of one id keep their registration order.
    using Sprites = fixed_vector<std::pair<int32_t, SpriteInfo>, 20>;
    using Sounds = fixed_vector<std::pair<int32_t, SoundInfo>, 5>;

    static constexpr uint16_t NO_SUBTITLE_SOURCE = 65535;
    static constexpr int64_t SPRITE_KEY_USAGE_OTHER = int64_t(1) << 45;
    static inline float m_preloadAdvanceSec = 2.5f;
    static inline bool m_disableResourceLoading = false;

    Cutscene2DResources() = default;
    // A copy shares the sprites and the sound windows but not the held
    // sounds: each sound has one owner, which releases it once.
    Cutscene2DResources(const Cutscene2DResources& other);
    Cutscene2DResources& operator=(const Cutscene2DResources& other);
    Cutscene2DResources(Cutscene2DResources&& other) noexcept { Swap(other); }
    Cutscene2DResources& operator=(Cutscene2DResources&& other) noexcept {
        Swap(other);
        return *this;
    }
    ~Cutscene2DResources() { Clear(); }
    void Swap(Cutscene2DResources& other) noexcept;

    void RegisterSprite(int32_t id, float start, float end);
    void RegisterSound(int32_t id, float start, float end);
    void SetSubtitleDataSourceID(uint16_t id) { m_subtitleDataSourceId = id; }
    uint16_t GetSubtitleDataSourceID() const { return m_subtitleDataSourceId; }
    const shared_ptr<EnumType>& GetSubtitleDataSource() const { return m_subtitleDataSource; }
    // No sprite registered (sounds do not count).
    bool Empty() const { return m_sprites.empty(); }

    // One pass at cutscene time c, releasing what ended before the free
    // time r (r <= c).
    void Load(float resourceFreeTimeSec, float cutsceneTimeSec, CaskResourceProvider* resourceProvider,
              ConfigProvider* configProvider, graphics::SpriteAtlasManager* spriteAtlasManager,
              SoundManager* soundManager);
    // Everything needed at t is usable and nothing is downloading.
    bool Ready(float t) const;

    // The first held reference for the id, else the empty reference.
    const shared_ptr<graphics::SpriteAtlasReference>& GetSprite(int32_t id) const;
    // The held sound registered for exactly this window, else null.
    audio::SoundInstance* GetSound(int32_t id, float start, float end) const;
    void NotifyPaused(bool paused);
    // Before a restart from 0: keeps the sprites of the first 2.5 s.
    void Reload();
    void Clear();

    const Sprites& GetSprites() const { return m_sprites; }
    const Sounds& GetSounds() const { return m_sounds; }
    bool IsPrefetchFinished() const { return m_prefetchFinished; }
    // True the first time a missing resource of that kind and id is
    // reported, so drawing logs it once per playback.
    bool FirstMissingReport(bool sound, int32_t id) const;

private:
    void ReleaseSound(SoundInfo& info);

    Sprites m_sprites;
    Sounds m_sounds;
    shared_ptr<EnumType> m_subtitleDataSource;
    uint16_t m_subtitleDataSourceId = NO_SUBTITLE_SOURCE;
    bool m_prefetchFinished = false;
    // Once an enum of another output type was found it is not asked for again.
    bool m_subtitleSourceRejected = false;
    SoundManager* m_soundManager = nullptr;
    mutable fixed_vector<int64_t, 4> m_reportedMissing;
};

namespace helpers {
audio::SoundInstance* AcquireCutsceneAudio(Cutscene2DResources* resources, SoundManager* soundManager,
                                           int32_t soundId);
// The window (relative to the scene) in which an opacity animation shows
// anything, or nothing when it never does.
std::optional<std::pair<float, float>> CalculateAnimationVisibilityTimeInterval(
    const Cutscene2DAnimation<float>& opacity);
}  // namespace helpers

}  // namespace tvk::game
