#pragma once
// Hands out sprite references by hash: a sprite is read from the sprite
// archive, decorated as its hash asks (one-pixel padding, outlines, drop
// shadow) and packed into an atlas of its usage type, or made at run time
// from pixels; sprites nobody holds are evicted after their atlas's delay.
// Not-yet-downloaded sprites stay queued and are retried every frame.
#include <cstdint>
#include <map>
#include <vector>

#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"

namespace tvk {
class CaskArchiveSettings;
class CaskResourceProvider;
class RGBAImage;
}  // namespace tvk

namespace tvk::graphics {

class SpriteAtlasManager {
public:
    using Reference = shared_ptr<SpriteAtlasReference>;
    static constexpr int32_t REBUILD_MS = 300000;
    static SpriteLoadMode m_spriteLoadModeOverride;
    static bool m_forceSpriteAtlasTo2K;
    static const shared_ptr<SpriteAtlas> NullSpriteAtlas;

    ~SpriteAtlasManager() { Destroy(); }

    void Initialise(TextureManager* textureManager, CaskResourceProvider* resourceProvider,
                    const CaskArchiveSettings* spriteArchive);
    Reference GetSpriteReference(int64_t hash, const shared_ptr<SpriteAtlas>& atlas, SpriteLoadMode mode);
    Reference FindSpriteReference(int64_t hash, const shared_ptr<SpriteAtlas>& atlas) const;
    // `pixels` holds width x height RGBA texels, rows top to bottom.
    Reference AddRuntimeSprite(const uint8_t* pixels, int32_t width, int32_t height, int32_t padding,
                               const int32_t margins[4], const shared_ptr<SpriteAtlas>& atlas);
    Reference AddObjSpriteReference(int64_t hash, int32_t width, int32_t height);
    void RegisterSpriteIDAlwaysLoaded(uint32_t id, int32_t value, bool flag);
    void UnregisterSpriteIDAlwaysLoaded(uint32_t id);
    void MainLogic(CountdownTimerT::Clock::time_point now = CountdownTimerT::Clock::now());
    void MainDraw() { HandleSpriteLoadingRequests(); }
    void Destroy();
    void DestroyRenderingResources() { Destroy(); }
    const shared_ptr<SpriteAtlas>& GetAtlasByID(int32_t id) const;
    // Nothing when there is no such atlas.
    void GetUsageMapByID(SpriteAtlasUsageMap& map, int32_t id) const {
        if (const shared_ptr<SpriteAtlas>& atlas = GetAtlasByID(id)) atlas->GetUsageMap(map);
    }
    const std::vector<shared_ptr<SpriteAtlas>>& GetAtlases() const { return m_atlases; }
    size_t GetLoadingRequestCount() const { return m_loadingRequests.size(); }

    static SpriteAtlasUsageType GetUsageTypeFromHash(int64_t hash);
    static uint32_t GetSpriteIDFromHash(int64_t hash) { return uint32_t(hash & 0xFFFF); }
    // At most 2048 when forced or on the lowest GPU memory profile, and at
    // most the device's limit.
    static uint32_t GetSpriteAtlasSize(uint32_t requested);

private:
    struct LoadingRequest {
        Reference m_reference;
        bool m_synchronous = false;
    };
    void AttemptSpriteLoad(const Reference& reference, const shared_ptr<SpriteAtlas>& atlas, bool synchronous);
    bool AddSpriteData(const Reference& reference, const RGBAImage& image, int32_t padding, int32_t width,
                       int32_t height, const shared_ptr<SpriteAtlas>& atlas);
    // The atlas that took a rectangle, or null.
    shared_ptr<SpriteAtlas> MapTextureToAtlas(int32_t& index, int64_t hash, math::Rect<int>& rect, uint64_t& rectID,
                                              int32_t width, int32_t height, const shared_ptr<SpriteAtlas>& atlas);
    void HandleSpriteLoadingRequests();
    bool IsHeldElsewhere(const Reference& reference) const { return reference.use_count() > 1; }

    CountdownTimerT m_rebuildTimer;
    TextureManager* m_textureManager = nullptr;
    CaskResourceProvider* m_resourceProvider = nullptr;
    const CaskArchiveSettings* m_spriteArchive = nullptr;
    int32_t m_nextAtlasID = 0;
    std::vector<shared_ptr<SpriteAtlas>> m_atlases;
    std::vector<LoadingRequest> m_loadingRequests;
    uint32_t m_nextRuntimeSprite = 1;
    std::map<uint32_t, std::vector<int64_t>> m_alwaysLoaded;
};

}  // namespace tvk::graphics
