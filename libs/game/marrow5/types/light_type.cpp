#include "game/marrow5/types/light_type.h"

namespace tvk::game {

const DataStatus* LightType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_settings.waveType = packet.g1(); break;
        case 2: m_settings.frequency = packet.g2(); break;
        case 3: m_settings.amplitude = packet.g2(); break;
        case 4: m_settings.offset = packet.g2s(); break;
        case 5: m_settings.value5 = packet.gFloat(); break;
        case 6: m_settings.value6 = packet.gFloat(); break;
        case 7: m_settings.value7 = packet.gFloat(); break;
        case 8: m_settings.jitterRadius = packet.gFloat(); break;
        case 9: m_settings.jitterRadiusRandom = true; break;
        case 10: m_settings.jitterMoveTimeMs = int32_t(packet.g4()); break;
        case 11: m_settings.jitterMoveTimeOffsetRandomMs = int32_t(packet.g4()); break;
        case 12: m_settings.jitterMovePower = packet.gFloat(); break;
        case 13: m_settings.jitterIntensityStrength = packet.gFloat(); break;
        default:
            // Reported once: the record is kept with its defaults, marked
            // invalid, instead of failing to load (and being decoded and
            // reported again) at every lookup.
            LOG_ERROR("Unrecognised .light config code: %u", opcode);
            m_settings = Settings{};
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

}  // namespace tvk::game
