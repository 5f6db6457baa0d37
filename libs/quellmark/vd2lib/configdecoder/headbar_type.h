#pragma once
// A head bar type: a bar above an entity, such as a health bar. Its full and
// empty sprites (or a plain width), how long it stays after its last update,
// how it fades, and how it competes with the entity's other bars. Decoded
// from config group 33 into a 64-entry cache, with its sprites cached
// beside it; the client's cache reset empties both.
#include <cstdint>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class HeadbarType : public CachedConfigType<HeadbarType> {
public:
    static constexpr int CONFIG_GROUP = 33;
    static constexpr uint32_t SPRITE_CACHE_SIZE = 64;

    // The archives stay owned by the caller.
    static void Init(torvik3::Cask* config, torvik3::Cask* sprites);
    // Never empty; the record knows the id it was listed by (its low 32
    // bits), also when its file is missing.
    static shared_ptr<HeadbarType> List(long long id);
    // Empties the record and sprite caches.
    static void ResetCache();

    using CachedConfigType::Decode;
    void Decode(GamePacket& packet, int opcode);
    void PostDecode() {}

    // Empty when the field is negative or the sprite is not in the archive
    // yet; a later call tries again.
    shared_ptr<graphics::Pix32> GetFullSprite() const { return Sprite(m_fullSprite); }
    shared_ptr<graphics::Pix32> GetEmptySprite() const { return Sprite(m_emptySprite); }

    int32_t m_id = 0;
    int32_t m_unused1 = -1;  // opcode 1: read and kept, nothing uses it
    int32_t m_sortPriority = 255;
    int32_t m_replacePriority = 255;
    int32_t m_fadeStart = -1;  // -1 never fades
    int32_t m_fillStep = 1;
    int32_t m_displayTime = 70;
    int32_t m_unused6 = -1;  // opcode 6: read and kept, nothing uses it
    int32_t m_fullSprite = -1;
    int32_t m_emptySprite = -1;
    int32_t m_width = 30;
    int32_t m_spriteInset = 0;

    static torvik3::Cask* m_pSprites;
    static LRUHashCache<graphics::Pix32, SPRITE_CACHE_SIZE> m_spriteCache;

private:
    static shared_ptr<graphics::Pix32> Sprite(int32_t id);
};

}  // namespace tvk::quellmark::configdecoder
