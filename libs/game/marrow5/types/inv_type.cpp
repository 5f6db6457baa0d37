/*
 * Decodes an inventory record: its size and its stock as pairs of item and amount.
 */
#include "game/marrow5/types/inv_type.h"

namespace tvk::game {

const DataStatus* InvType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 2: m_size = packet.g2(); break;
        case 4: {
            const uint8_t count = packet.g1();
            // This is the declared count, which can exceed the number of items stored when an item
            // repeats or the data ends early.
            m_stockCount = count;
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
                const int32_t item = packet.g2();
                const int32_t amount = packet.g2();
                if (packet.Ok()) m_stock[item] = amount;
            }
            break;
        }
        default: LOG_ERROR("Error unrecognised .inv config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

}  // namespace tvk::game
