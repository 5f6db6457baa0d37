#pragma once
// An asset cache whose capacity is a budget given at construction, over the
// plain LRU (a few entries without heap, more overflowing to it), with the
// jobs still building its assets. The kind for small caches such as the sky
// boxes' models.
#include <cstdint>

#include "game/marrow5/config/asset_loading_cache.h"
#include "tvl/containers/lru_cache.h"

namespace tvk::game {

template <class Asset, class Job>
class AssetLRUCache : public AssetLoadingCache<Asset, Job, LRUCache<Asset>> {
public:
    using AssetLoadingCache<Asset, Job, LRUCache<Asset>>::AssetLoadingCache;
};

}  // namespace tvk::game
