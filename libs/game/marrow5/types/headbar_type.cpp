/*
 * Decodes head bar records and passes sprite requests on to the owning list, which holds the
 * sprite cache. The record itself keeps just the sprite ids, so without a list there is a null
 * sprite to return and nothing to cache.
 */
#include "game/marrow5/types/headbar_type.h"

namespace tvk::game {

const DataStatus* HeadbarType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1:
        case 6: packet.g2(); break;
        case 2: m_displayOrder = packet.g1(); break;
        case 3: m_priority = packet.g1(); break;
        case 4: m_value4And11 = 0; break;
        case 5: m_stickTime = packet.g2(); break;
        case 7:
        case 8:
        case 9:
        case 10: m_sprites[opcode - 7] = packet.gSmart2or4s(); break;
        case 11: m_value4And11 = packet.g2(); break;
        // Opcode 11 is not a sprite, so the subtraction grows from 7 to 8 to keep the slots
        // contiguous: 10 fills slot 3, 12 fills slot 4 and 15 fills slot 7.
        case 12:
        case 13: m_sprites[opcode - 8] = packet.gSmart2or4s(); break;
        case 14:
        case 15: m_sprites[opcode - 8] = packet.gSmart2or4s(); break;
        case 16: m_flag16 = true; break;
        case 17: m_value17 = packet.g1(); break;
        default: LOG_ERROR("Unrecognised .headbar config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

const ConfigSprites::Sprite& HeadbarType::GetSprite(graphics::MW7Core& core, int id) {
    if (id < 0 || m_list == nullptr) return ConfigSprites::Null();
    return static_cast<HeadbarTypeList*>(m_list)->GetOwnedSprite(*this, core, id);
}

void HeadbarType::CacheSprites(graphics::MW7Core& core) {
    for (int32_t id : m_sprites) CacheSpriteInner(core, id);
}

void HeadbarType::CacheSpriteInner(graphics::MW7Core& core, int id) {
    if (m_list != nullptr) static_cast<HeadbarTypeList*>(m_list)->CacheSpriteOnce(core, id);
}

}  // namespace tvk::game
