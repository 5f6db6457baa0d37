/*
 * Handles one opcode of a client-variable record: 2 sets the permanent flag without reading from
 * the packet, and other codes are logged and change nothing.
 */
#include "quellmark/vd2lib/configdecoder/varc_type.h"

#include "logger/logger.h"

namespace tvk::quellmark::configdecoder {

void VarcType::Decode(GamePacket&, int opcode) {
    if (opcode == 2)
        m_perm = true;
    else
        LOG_DEBUG("Error unrecognised .varc config code: %d", opcode);
}

void VeccType::Decode(GamePacket&, int opcode) {
    if (opcode == 2)
        m_perm = true;
    else
        LOG_DEBUG("Error unrecognised .vecc config code: %d", opcode);
}

}  // namespace tvk::quellmark::configdecoder
