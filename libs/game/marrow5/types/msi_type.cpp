/*
 * Decodes a map-square icon's record one opcode at a time and fetches its sprite through the cache
 * of the list that owns it.
 */
#include "game/marrow5/types/msi_type.h"

namespace tvk::game {

const DataStatus* MSIType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_spriteId = packet.gSmart2or4s(); break;
        case 2: m_tint = int32_t(packet.g3()); break;
        case 3: m_resize = true; break;
        // Takes back the sprite of an earlier opcode 1; the later of the two wins.
        case 4: m_spriteId = -1; break;
        case 5: m_hideOnMinimap = true; break;
        default: LOG_ERROR("Unrecognised .msi config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

const ConfigSprites::Sprite& MSIType::GetSprite(graphics::MW7Core& core, tvk::Rotation90 /*rotation*/, bool /*flag*/) {
    if (m_spriteId == -1 || m_list == nullptr) return ConfigSprites::Null();
    return static_cast<MSITypeList*>(m_list)->GetSprite(core, m_spriteId, true);
}

}  // namespace tvk::game
