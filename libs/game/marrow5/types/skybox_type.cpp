#include "game/marrow5/types/skybox_type.h"

namespace tvk::game {

const DataStatus* SkyBoxType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_opcode1Value = packet.g2(); break;
        case 2: {
            const uint8_t count = packet.g1();
            m_opcode2List.clear();
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) m_opcode2List.push_back(packet.g2());
            break;
        }
        case 3: m_opcode3Value = packet.g1(); break;
        case 4: m_opcode4Value = packet.g1(); break;
        case 5: m_modelId = packet.gSmart2or4s(); break;
        case 6: m_cubeMapMaterialId = packet.gSmart2or4s(); break;
        default: LOG_ERROR("Unrecognised .skybox config code: %u", opcode); break;
    }
    return &DataStatus::READY;
}

}  // namespace tvk::game
