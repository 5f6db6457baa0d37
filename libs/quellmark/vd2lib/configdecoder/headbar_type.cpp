/*
 * Decodes head bar types from the config archive and fetches the sprites they name from a second
 * archive. Init stores both archive pointers, which List and Sprite then use, so it has to run
 * before them and the archives must stay alive. Records and sprites sit in separate static caches,
 * and a sprite is looked up by id when asked for, not when its record is decoded.
 */
#include "quellmark/vd2lib/configdecoder/headbar_type.h"

#include "quellmark/vd2lib/configdecoder/config_asset_cache.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* HeadbarType::m_pSprites = nullptr;
LRUHashCache<graphics::Pix32, HeadbarType::SPRITE_CACHE_SIZE> HeadbarType::m_spriteCache(SPRITE_CACHE_SIZE,
                                                                                         "LRUHashCache");

void HeadbarType::Init(torvik3::Cask* config, torvik3::Cask* sprites) {
    m_pConfigClient = config;
    m_pSprites = sprites;
}

shared_ptr<HeadbarType> HeadbarType::List(long long id) {
    const int32_t file = static_cast<int32_t>(id);
    // The cache key is the full 64-bit id, but the file is its low 32 bits: 0x100000005 reads file
    // 5 and is cached apart from id 5. The maker sets m_id on the new record, as Decode has no
    // opcode for it.
    return ListRecordMadeBy(m_recentUse, m_pConfigClient, CONFIG_GROUP, static_cast<uint64_t>(id), file, [file] {
        shared_ptr<HeadbarType> record = make_shared<HeadbarType>();
        record->m_id = file;
        return record;
    });
}

void HeadbarType::ResetCache() {
    m_recentUse.Reset();
    m_spriteCache.Reset();
}

void HeadbarType::Decode(GamePacket& packet, int opcode) {
    // The only cached config type that passes over unknown opcodes silently.
    switch (opcode) {
        case 1:
            SetIfRead(packet, m_unused1, packet.g2());
            break;
        case 2:
            SetIfRead(packet, m_sortPriority, packet.g1());
            break;
        case 3:
            SetIfRead(packet, m_replacePriority, packet.g1());
            break;
        case 4:
            // Opcode 4 carries no value and is the short form of opcode 11 with 0; if a record has
            // both, the later one wins.
            m_fadeStart = 0;
            break;
        case 5:
            SetIfRead(packet, m_displayTime, packet.g2());
            break;
        case 6:
            SetIfRead(packet, m_unused6, packet.g1());
            break;
        case 7:
            SetIfRead(packet, m_fullSprite, packet.gSmart2or4s());
            break;
        case 8:
            SetIfRead(packet, m_emptySprite, packet.gSmart2or4s());
            break;
        case 11:
            SetIfRead(packet, m_fadeStart, packet.g2());
            break;
        case 14:
            SetIfRead(packet, m_width, packet.g1());
            break;
        case 15:
            SetIfRead(packet, m_spriteInset, packet.g1());
            break;
        default:
            // No bytes are consumed for an unknown opcode.
            break;
    }
}

shared_ptr<graphics::Pix32> HeadbarType::Sprite(int32_t id) {
    return CachedSprite(m_spriteCache, m_pSprites, id);
}

}  // namespace tvk::quellmark::configdecoder
