#pragma once
// The caches of the location types: records (4096, as every object of every
// map square looks its type up), unlit base models per model id, scene models
// and lit models of animated or changed locations. The client's cache reset
// empties all four. A record starts zero-filled; its id is set by the lookup.
#include <cstdint>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/model/model_source.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class LocType {
public:
    static constexpr int CONFIG_GROUP = 6;
    static constexpr uint32_t RECORD_CACHE_SIZE = 4096;
    static constexpr uint32_t BASE_MODEL_CACHE_SIZE = 500;
    static constexpr uint32_t SCENE_CACHE_SIZE = 128;
    static constexpr uint32_t DYN_CACHE_SIZE = 128;

    static void ResetCache();

    int32_t m_id = 0;

    static torvik3::Cask* m_pConfigClient;
    static torvik3::Cask* m_pModels;
    static LRUHashCache<LocType, RECORD_CACHE_SIZE> m_recentUse;
    static LRUHashCache<dash3d::ModelUnlit, BASE_MODEL_CACHE_SIZE> m_mc1;
    static LRUHashCache<dash3d::ModelSource, SCENE_CACHE_SIZE> m_mc2;
    static LRUHashCache<dash3d::ModelLit, DYN_CACHE_SIZE> m_mc3;
};

}  // namespace tvk::quellmark::configdecoder
