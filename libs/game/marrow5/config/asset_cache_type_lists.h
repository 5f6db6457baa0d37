#pragma once
// Type lists that keep, beside their records, a cache of the assets their
// records build: sprites (hit marks, head bars, map elements, map-square
// icons) or models (sky boxes, effect animations), so that records sharing a
// sprite or model id share one built asset. Each cache is reset and cleaned
// together with the record cache, after it. Every entry has size 1: the
// capacity is the number of entries (0: no budget). One thread.
#include <cstdint>

#include "game/marrow5/config/config_type_list.h"
#include "tvl/containers/lru_hash_cache.h"

namespace tvk::graphics {
class Model;
class SpriteAtlasReference;
}  // namespace tvk::graphics

namespace tvk::game {

// Which sprite ids are keys of a sprite cache: hit marks and head bars use
// only ids of 0 and up; map elements and icons every id but -1, which means
// no sprite. An id that is no key is never looked up or stored.
enum class SpriteKeys { NON_NEGATIVE, ALL_BUT_NONE };

template <class T, size_t NODES, bool HEAP_OVERFLOW, uint32_t CAPACITY, SpriteKeys KEYS>
class SpriteCacheConfigTypeList final : public ConfigTypeList<T> {
public:
    using Sprite = graphics::SpriteAtlasReference;
    using SpriteCache = LRUHashCache<Sprite, NODES, NODES + 1, HEAP_OVERFLOW, unsigned long long>;

    SpriteCacheConfigTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                              const Language* language, CaskResourceProvider& provider)
        : ConfigTypeList<T>(strategy, modeGame, language, provider),
          m_spriteCache(CAPACITY, CaskConfigGroup::GetTypeName(T::GetConfigGroup())) {}

    void CacheReset() override {
        ConfigTypeList<T>::CacheReset();
        m_spriteCache.Reset();
    }
    void CacheClean(unsigned int age) override {
        ConfigTypeList<T>::CacheClean(age);
        m_spriteCache.Clean(uint64_t(age));
    }

    // The cached sprite of the id, now the most recently used; empty when
    // absent or the id is no key.
    const shared_ptr<Sprite>& FindCachedSprite(int spriteId) {
        if (!IsKey(spriteId)) return SpriteCache::NullCacheObj;
        return m_spriteCache.Find(Key(spriteId));
    }
    // Stores the sprite under its id, replacing what the id held; a full
    // cache drops its least recently used sprite, whoever still holds it.
    // The stored entry, empty for an id that is no key.
    const shared_ptr<Sprite>& CacheSprite(const shared_ptr<Sprite>& sprite, int spriteId) {
        if (!IsKey(spriteId)) return SpriteCache::NullCacheObj;
        return m_spriteCache.Put(sprite, 1, Key(spriteId));
    }
    size_t GetCachedSpriteCount() const { return m_spriteCache.size(); }

private:
    static bool IsKey(int spriteId) { return KEYS == SpriteKeys::NON_NEGATIVE ? spriteId >= 0 : spriteId != -1; }
    // Widened with its sign, as the ids are stored.
    static unsigned long long Key(int spriteId) { return static_cast<unsigned long long>(int64_t(spriteId)); }

    SpriteCache m_spriteCache;
};

// Cache is the kind of model cache: an LRU of built models, or an asset
// cache that also follows the jobs still building them.
template <class T, class Cache, uint32_t CAPACITY>
class ModelCacheConfigTypeList final : public ConfigTypeList<T> {
public:
    using ModelCache = Cache;

    ModelCacheConfigTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                             const Language* language, CaskResourceProvider& provider)
        : ConfigTypeList<T>(strategy, modeGame, language, provider),
          m_modelCache(CAPACITY, CaskConfigGroup::GetTypeName(T::GetConfigGroup())) {}

    // A reset also forgets the builds still running: what they finish
    // reaches only the requests that started them.
    void CacheReset() override {
        ConfigTypeList<T>::CacheReset();
        m_modelCache.Reset();
    }
    void CacheClean(unsigned int age) override {
        ConfigTypeList<T>::CacheClean(age);
        m_modelCache.Clean(uint64_t(age));
    }

    // Models by record id (widened with its sign), for the records' getters.
    ModelCache& GetModelCache() { return m_modelCache; }

private:
    ModelCache m_modelCache;
};

}  // namespace tvk::game
