#pragma once
// A spot animation: a model with its own sequence played at a position or on
// an entity (spell effects, projectiles, map animations), decoded from config
// group 13. Records (64) and lit base models (30) have their own caches,
// both emptied by the client's cache reset.
#include <cstdint>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "tvl/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class SpotType : public CachedConfigType<SpotType> {
public:
    static constexpr int CONFIG_GROUP = 13;
    static constexpr bool LIST_STORES_ID = true;
    static constexpr uint32_t MODEL_CACHE_SIZE = 30;

    static void Init(torvik3::Cask* config, torvik3::Cask* models);
    static void ResetCache();

    using CachedConfigType::Decode;
    void Decode(GamePacket& packet, int opcode);

    // The recoloured, retextured and lit model, cached per renderer path;
    // empty (and not cached) while the model is missing or downloading.
    shared_ptr<dash3d::ModelLit> GetBaseModel() const;
    // The model to draw for a frame of the sequence (-1: unanimated), scaled
    // and turned: a scratch copy in the base model's second slot.
    shared_ptr<dash3d::ModelLit> GetTempModel2(int frame) const;

    int32_t m_id = 0;
    int32_t m_model = 0;
    int32_t m_anim = -1;
    Array<int16_t> m_recolSource;
    Array<int16_t> m_recolDest;
    Array<int16_t> m_retexSource;
    Array<int16_t> m_retexDest;
    int32_t m_resizeH = 128;
    int32_t m_resizeV = 128;
    int32_t m_angle = 0;
    int32_t m_ambient = 0;
    int32_t m_contrast = 0;

    static torvik3::Cask* m_pModels;
    static LRUHashCache<dash3d::ModelLit, MODEL_CACHE_SIZE> m_modelCache;
};

}  // namespace tvk::quellmark::configdecoder
