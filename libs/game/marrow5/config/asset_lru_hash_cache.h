#pragma once
// An asset cache of a fixed number of built assets (N) in a hashed LRU, with
// the jobs still building them. The kind used where the capacity is known at
// compile time: a sequence's animations, the item, NPC and location models.
#include <cstdint>

#include "game/marrow5/config/asset_loading_cache.h"
#include "tvl/containers/lru_hash_cache.h"

namespace tvk::game {

template <class Asset, class Job, size_t N>
class AssetLRUHashCache : public AssetLoadingCache<Asset, Job, LRUHashCache<Asset, N>> {
public:
    using AssetLoadingCache<Asset, Job, LRUHashCache<Asset, N>>::AssetLoadingCache;
};

}  // namespace tvk::game
