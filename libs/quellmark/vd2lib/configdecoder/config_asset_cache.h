#pragma once
// The sprites and fonts that config records name by identifier, kept in a
// small least-recently-used cache of the owning type. Something that is not
// in the archive yet is not cached, so the next call asks again.
#include <cstdint>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

// A negative id names nothing and never reaches the loader.
template <class T, size_t N, class Load>
shared_ptr<T> CachedAsset(LRUHashCache<T, N>& cache, int32_t id, Load load) {
    if (id < 0) return {};
    const uint64_t key = static_cast<uint64_t>(id);
    if (const shared_ptr<T>& hit = cache.Find(key)) return hit;
    shared_ptr<T> loaded = load(id);
    if (loaded) cache.Put(loaded, 1, key);
    return loaded;
}

// A sprite named by its group in the sprite archive (file 0 of it).
template <size_t N>
shared_ptr<graphics::Pix32> CachedSprite(LRUHashCache<graphics::Pix32, N>& cache, torvik3::Cask* sprites, int32_t id) {
    return CachedAsset(cache, id, [sprites](int32_t group) {
        return sprites ? graphics::pixloader::Makepix32(*sprites, group, 0) : shared_ptr<graphics::Pix32>();
    });
}

}  // namespace tvk::quellmark::configdecoder
