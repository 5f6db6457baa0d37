#include "game/marrow5/types/msi_type.h"

namespace tvk::game {

const DataStatus* MSIType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_spriteId = packet.gSmart2or4s(); break;
        case 2: m_tint = int32_t(packet.g3()); break;
        case 3: m_resize = true; break;
        case 4: m_spriteId = -1; break;
        case 5: m_hideOnMinimap = true; break;
        default: LOG_ERROR("Unrecognised .msi config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

}  // namespace tvk::game
