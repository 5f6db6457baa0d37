#include "game/marrow5/types/seq_group_type.h"

namespace tvk::game {

const DataStatus* SeqGroupType::DecodeType(Packet& packet, unsigned int opcode) {
    constexpr float kByteToUnit = 1.0f / 255.0f;
    switch (opcode) {
        case 2: {
            const uint16_t count = packet.gSmart1or2();
            m_transformMask.assign(TRANSFORM_MASK_SIZE, false);
            for (uint16_t i = 0; i < count && packet.Ok(); ++i) {
                const uint16_t index = packet.gSmart1or2();
                // An index past the mask has no transform group to mark.
                if (index < TRANSFORM_MASK_SIZE) m_transformMask[index] = true;
            }
            m_walkMerge = count != 0;
            break;
        }
        case 3: {
            packet.g1();
            const uint16_t count = packet.gSmart1or2();
            for (uint16_t i = 0; i < count && packet.Ok(); ++i) {
                packet.gSmart1or2();
                packet.g1();
            }
            m_walkMerge = count != 0;
            break;
        }
        case 4: {
            const float fallback = float(packet.g1()) * kByteToUnit;
            const uint16_t count = packet.gSmart1or2();
            m_jointWeights.assign(JOINT_WEIGHT_COUNT, fallback);
            for (uint16_t i = 0; i < count && packet.Ok(); ++i) {
                const uint16_t index = packet.gSmart1or2();
                const float weight = float(packet.g1()) * kByteToUnit;
                if (index < JOINT_WEIGHT_COUNT) m_jointWeights[index] = weight;
            }
            m_walkMerge = count != 0;
            break;
        }
        default: LOG_ERROR("Unrecognised .seqgroup config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

}  // namespace tvk::game
