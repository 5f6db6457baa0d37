#pragma once
// Sprite atlases: square RGBA textures into which many sprites are packed
// with a rectangle packer, each sprite named by its 64-bit hash and handed
// out as a shared reference that tells its holders when its place changed.
// A sprite held by nobody but its atlas is evicted after the atlas's delay
// unless it is always loaded. One thread drives them.
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "hal/render/textures/texture_2d.h"
#include "math/geometry/rect.h"
#include "math/geometry/rectangle_packer.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class RGBAImage;
}

namespace tvk::graphics {

class SpriteAtlas;
class TextureManager;

enum class SpriteAtlasUsageType : int32_t { DEFAULT = 0, OBJECT_SPRITE = 1, OTHER = 2 };
enum class SpriteLoadMode : int32_t { SYNC = 0, ASYNC = 1, DONT_CARE = 2 };
const char* const* GetSpriteLoadModeNiceNames();

constexpr int32_t HASH_OBJSPRITE = 17;
constexpr int32_t HASH_ALWAYS_LOADED_FLAG = 18;
constexpr int32_t HASH_OUTLINE = 19;
constexpr int32_t HASH_OBJSPRITE_IS_HIGHRES = 21;
constexpr int32_t HASH_SHADOW = 21;
constexpr int32_t HASH_USAGE_OTHER = 45;

// A steady-clock deadline; disabled is the clock's earliest time.
class CountdownTimerT {
public:
    using Clock = std::chrono::steady_clock;
    void SetDisabled() { m_end = Clock::time_point::min(); }
    void ResetToMillisecond(int64_t ms, Clock::time_point now = Clock::now()) {
        m_end = now + std::chrono::milliseconds(ms);
    }
    bool IsExpired(Clock::time_point now = Clock::now()) const { return now > m_end; }
    bool IsDisabled() const { return m_end == Clock::time_point::min(); }

private:
    Clock::time_point m_end = Clock::time_point::min();
};

struct SpriteAtlasMapping {
    int32_t m_padding = 0;
    int32_t m_margins[4] = {0, 0, 0, 0};
    uint64_t m_rectID = 0;
    math::Rect<int> m_rect;      // in the atlas, padding included
    math::Rect<float> m_uvRect;  // padding excluded
    int32_t m_spriteWidth = 0;
    int32_t m_spriteHeight = 0;
    int32_t TotalWidth() const { return m_spriteWidth + m_margins[0] + m_margins[2]; }
    int32_t TotalHeight() const { return m_spriteHeight + m_margins[1] + m_margins[3]; }
};

// What an atlas holds, for the debug view: rectangles in fractions of the
// atlas size, by state (free, in use, evicting, always loaded).
struct SpriteAtlasUsageMap {
    std::vector<uint64_t> m_pendingIDs;
    std::vector<uint64_t> m_filledIDs;
    std::vector<uint64_t> m_permanentIDs;
    std::vector<math::Rect<float>> m_available;
    std::vector<math::Rect<float>> m_filled;
    std::vector<math::Rect<float>> m_pending;
    std::vector<math::Rect<float>> m_permanent;
};

class SpriteAtlasReference {
public:
    static const shared_ptr<SpriteAtlasReference> NullSpriteAtlasReference;

    SpriteAtlasReference(int64_t hash, const shared_ptr<SpriteAtlas>& atlas, int32_t index);

    bool IsReady() const { return m_atlas && m_index != -1 && m_hash != -1; }
    void SetAtlas(const shared_ptr<SpriteAtlas>& atlas, int32_t index);
    void SetLoading();
    bool HasChanged(bool clear) {
        const bool changed = m_changed;
        if (clear) m_changed = false;
        return changed;
    }
    int64_t GetSpriteHash() const { return m_hash; }
    const shared_ptr<SpriteAtlas>& GetSpriteAtlas() const { return m_atlas; }
    int32_t GetSpriteIndex() const { return m_index; }
    const SpriteAtlasMapping& GetRenderMapping() const;
    int32_t GetWidth() const { return GetRenderMapping().m_spriteWidth; }
    int32_t GetHeight() const { return GetRenderMapping().m_spriteHeight; }
    int32_t GetTotalWidth() const { return GetRenderMapping().TotalWidth(); }
    int32_t GetTotalHeight() const { return GetRenderMapping().TotalHeight(); }
    bool ShouldAlwaysBeLoaded() const { return m_alwaysLoadedReferenceCount > 0; }
    void IncrementAlwaysLoaded() { ++m_alwaysLoadedReferenceCount; }
    void DecrementAlwaysLoaded();
    bool GetDisableCache() const { return m_disableCache; }
    void SetDisableCache(bool disable) { m_disableCache = disable; }

private:
    int64_t m_hash;
    shared_ptr<SpriteAtlas> m_atlas;
    int32_t m_atlasID = -1;
    int32_t m_index;
    int32_t m_alwaysLoadedReferenceCount = 0;
    bool m_changed = false;
    bool m_disableCache = false;
};

class SpriteAtlas {
public:
    using Reference = shared_ptr<SpriteAtlasReference>;
    static constexpr size_t INITIAL_INDICES = 256;

    // The texture manager is taken as the atlas manager passes it; the atlas
    // makes its texture through the device and keeps no manager.
    SpriteAtlas(TextureManager* textureManager, uint32_t id, uint32_t pixelWidth, SpriteAtlasUsageType usage,
                int32_t evictionDelayMs);

    // False when the hash is here already or no rectangle is free.
    bool GetSpritePackMapping(int32_t& index, uint64_t& rectID, int64_t hash, math::Rect<int>& rect, int32_t width,
                              int32_t height);
    void AddSpriteData(uint64_t rectID, const math::Rect<int>& rect, int32_t index, const RGBAImage& image,
                       int32_t padding, int32_t width, int32_t height);
    void AddSpriteMapping(uint64_t rectID, const math::Rect<int>& rect, int32_t index, const int32_t margins[4],
                          int32_t padding, int32_t width, int32_t height);
    void AddSpriteReference(const Reference& reference);
    void RemoveSpriteByIndex(int32_t index);
    int32_t FindSpriteIndexFromHash(int64_t hash) const;
    int64_t FindSpriteHashFromIndex(int32_t index) const;
    bool CheckHasSprite(Reference& out, int64_t hash) const;
    Reference GetSpriteReferenceFromIndex(int32_t index) const;
    const SpriteAtlasMapping& GetSpriteRenderMapping(int32_t index) const;
    void IncrementAlwaysLoaded(int64_t hash);
    void DecrementAlwaysLoaded(int64_t hash);
    void GetUsageMap(SpriteAtlasUsageMap& map) const;
    // The sprite whose rectangle holds (x, y): its id, usage type and
    // unpadded rectangle; false when none or it has no reference.
    bool GetDetailsAtPosition(int32_t& spriteID, SpriteAtlasUsageType& usage, math::Rect<int>& rect, int32_t x,
                              int32_t y) const;
    // Eviction at `now`.
    void MainLogic(CountdownTimerT::Clock::time_point now = CountdownTimerT::Clock::now());
    bool IsEmpty() const { return m_hashes.empty(); }
    // Releases the texture and every sprite; references that can be read
    // again are added to `reload` with their total area.
    void Destroy(std::vector<std::pair<Reference, int64_t>>* reload);

    uint32_t GetID() const { return m_id; }
    SpriteAtlasUsageType GetUsageType() const { return m_usage; }
    const shared_ptr<render::Texture2D>& GetHALTexture() const { return m_texture; }
    uint32_t GetPixelWidth() const { return m_pixelWidth; }
    size_t GetSpriteCount() const { return m_hashes.size(); }
    const math::RectanglePacker& GetPacker() const { return m_packer; }

private:
    int32_t TakeIndex();
    void FreeIndex(int32_t index);

    math::RectanglePacker m_packer;
    uint32_t m_id;
    shared_ptr<render::Texture2D> m_texture;
    std::vector<std::pair<int64_t, int32_t>> m_hashes;
    std::vector<SpriteAtlasMapping> m_mappings;
    std::vector<Reference> m_references;
    std::vector<CountdownTimerT> m_timers;
    uint32_t m_pixelWidth;
    SpriteAtlasUsageType m_usage;
    int32_t m_freeIndexCount = 0;
    std::vector<int32_t> m_freeIndices;
    int32_t m_evictionDelayMs;
};

}  // namespace tvk::graphics
