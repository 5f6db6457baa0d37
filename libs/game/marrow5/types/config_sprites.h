#pragma once
// The sprites config records hand out: atlas sprites made at run time from
// the sprite archive's files, kept by sprite id in their type list's cache so
// that each is built once and shared by every record. The atlas lives in the
// engine, a library above this one; the asset builder library installs the
// hooks that reach it.
#include <cstdint>

#include "game/marrow5/config/config_type_list.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}
namespace tvk::graphics {
class MW7Core;
class SpriteAtlasReference;
}  // namespace tvk::graphics

namespace tvk::game {

class ConfigSprites {
public:
    using Sprite = shared_ptr<graphics::SpriteAtlasReference>;
    struct Hooks {
        // The first image of file 0 of the sprite group (padded by one
        // transparent pixel on every side when asked) added to the core's
        // atlas; empty while the file downloads, or when it is missing or
        // does not decode.
        Sprite (*add)(graphics::MW7Core& core, CaskResourceProvider& provider, int32_t id, bool pad);
        bool (*isReady)(const graphics::SpriteAtlasReference& sprite);
    };
    static void SetHooks(const Hooks& hooks) { s_hooks = hooks; }
    static Sprite Add(graphics::MW7Core& core, CaskResourceProvider& provider, int32_t id, bool pad) {
        return s_hooks.add != nullptr ? s_hooks.add(core, provider, id, pad) : Sprite();
    }
    static bool IsReady(const Sprite& sprite) {
        return sprite != nullptr && s_hooks.isReady != nullptr && s_hooks.isReady(*sprite);
    }
    // No sprite: an empty reference.
    static const Sprite& Null() {
        static const Sprite kNull;
        return kNull;
    }

private:
    static inline Hooks s_hooks{nullptr, nullptr};
};

// A type list with a cache of the sprites its records use. T names the
// cache: LIST_NAME, SPRITE_CACHE_NODES, SPRITE_CACHE_CAPACITY (0 for no
// budget) and SPRITE_CACHE_OVERFLOW (grow past the nodes rather than evict).
template <class T>
class SpriteCachingConfigTypeList final : public BaseTemplateConfigTypeList<T> {
public:
    using Sprite = ConfigSprites::Sprite;
    using SpriteCache = LRUHashCache<graphics::SpriteAtlasReference, T::SPRITE_CACHE_NODES,
                                     T::SPRITE_CACHE_NODES + 1, T::SPRITE_CACHE_OVERFLOW>;

    SpriteCachingConfigTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                                const Language* language, CaskResourceProvider& provider)
        : BaseTemplateConfigTypeList<T>(strategy, modeGame, language, provider, *T::GetArchive(),
                                        T::GetConfigGroup(), T::LRU_SIZE),
          m_spriteCache(T::SPRITE_CACHE_CAPACITY, T::LIST_NAME) {}

    // Empty when absent; a hit counts as a use.
    const Sprite& FindCachedSprite(int id) { return m_spriteCache.Find(Key(id)); }
    const Sprite& CacheSprite(const Sprite& sprite, int id) { return m_spriteCache.Put(sprite, 1, Key(id)); }
    // A cached sprite that is ready; else, when its file is there, a new one
    // built and cached; else whatever the cache holds (empty or loading).
    const Sprite& GetSprite(graphics::MW7Core& core, int id, bool pad) {
        const Sprite& cached = FindCachedSprite(id);
        if (ConfigSprites::IsReady(cached)) return cached;
        Sprite built = ConfigSprites::Add(core, this->m_resourceProvider, id, pad);
        return built ? CacheSprite(built, id) : FindCachedSprite(id);
    }
    // For a type that caches all its sprites at once: the cached sprite when
    // ready, else all of `owner`'s are asked for and the cache's entry
    // (possibly empty) is given.
    const Sprite& GetOwnedSprite(T& owner, graphics::MW7Core& core, int id) {
        const Sprite& cached = FindCachedSprite(id);
        if (ConfigSprites::IsReady(cached)) return cached;
        owner.CacheSprites(core);
        return FindCachedSprite(id);
    }
    // Builds and caches the sprite unless the cache has the id at all.
    void CacheSpriteOnce(graphics::MW7Core& core, int id) {
        if (id < 0 || FindCachedSprite(id)) return;
        Sprite built = ConfigSprites::Add(core, this->m_resourceProvider, id, false);
        if (built) CacheSprite(built, id);
    }
    size_t GetCachedSpriteCount() const { return m_spriteCache.size(); }

    void CacheReset() override {
        BaseTemplateConfigTypeList<T>::CacheReset();
        m_spriteCache.Reset();
    }
    void CacheClean(unsigned int age) override {
        BaseTemplateConfigTypeList<T>::CacheClean(age);
        m_spriteCache.Clean(age);
    }

private:
    static uint64_t Key(int id) { return uint64_t(int64_t(id)); }

    SpriteCache m_spriteCache;
};

}  // namespace tvk::game
