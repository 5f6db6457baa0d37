/*
 * Reads the one opcode an inventory record knows, 2, into the size; another opcode is logged and
 * its operands stay unread.
 */
#include "quellmark/vd2lib/configdecoder/inv_type.h"

#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/record_readers.h"

namespace tvk::quellmark::configdecoder {

void InvType::Decode(GamePacket& packet, int opcode) {
    if (opcode == 2)
        SetIfRead(packet, m_size, packet.g2());
    else
        LOG_DEBUG("Error unrecognised .inv config code: %i", opcode);
}

}  // namespace tvk::quellmark::configdecoder
