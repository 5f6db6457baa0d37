#include "game/marrow5/types/light_type.h"

namespace tvk::game {

const DataStatus* LightType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_waveType = packet.g1(); break;
        case 2: m_frequency = packet.g2(); break;
        case 3: m_amplitude = packet.g2(); break;
        case 4: m_offset = packet.g2s(); break;
        case 5: m_value5 = packet.gFloat(); break;
        case 6: m_value6 = packet.gFloat(); break;
        case 7: m_value7 = packet.gFloat(); break;
        case 8: m_jitterRadius = packet.gFloat(); break;
        case 9: m_jitterRadiusRandom = true; break;
        case 10: m_jitterMoveTimeMs = int32_t(packet.g4()); break;
        case 11: m_jitterMoveTimeOffsetRandomMs = int32_t(packet.g4()); break;
        case 12: m_jitterMovePower = packet.gFloat(); break;
        case 13: m_jitterIntensityStrength = packet.gFloat(); break;
        default:
            LOG_ERROR("Unrecognised .light config code: %u", opcode);
            return &DataStatus::NOTLOADED;
    }
    return &DataStatus::READY;
}

}  // namespace tvk::game
