#pragma once
// The caches of the map element types (the icons and labels of the minimap
// and the world map): their sprites by sprite id, 256 of them, emptied by
// the client's cache reset. The records themselves are one list with a slot
// per id, kept until the next configuration load; the reset leaves it alone.
#include <cstdint>
#include <memory>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "tvl/array.h"
#include "tvl/containers/lru_hash_cache.h"

namespace tvk::quellmark::configdecoder {

class MapElementType {
public:
    static constexpr int CONFIG_GROUP = 35;
    static constexpr uint32_t SPRITE_CACHE_SIZE = 256;

    explicit MapElementType(int32_t id) : m_id(id) {}
    int32_t GetID() const { return m_id; }

    // The sprite cache only.
    static void ResetCache() { m_spriteCache.Reset(); }

    int32_t m_id;

    inline static torvik3::Cask* m_pConfigClient = nullptr;
    inline static torvik3::Cask* m_pSprites = nullptr;
    inline static int32_t m_num = 0;
    inline static Array<std::unique_ptr<MapElementType>> m_list;
    inline static LRUHashCache<graphics::Pix32, SPRITE_CACHE_SIZE> m_spriteCache{SPRITE_CACHE_SIZE, "LRUHashCache"};
};

}  // namespace tvk::quellmark::configdecoder
