/*
 * Opcode 249 hands the packet to the shared parameter reader, which fills m_params; other opcodes
 * are only logged.
 */
#include "quellmark/vd2lib/configdecoder/struct_type.h"

#include "logger/logger.h"

namespace tvk::quellmark::configdecoder {

void StructType::Decode(GamePacket& packet, int opcode) {
    if (opcode == 249)
        ParamTypeHelper::UnpackClientParams(packet, m_params);
    else
        LOG_DEBUG("Error unrecognised .struct config code: %i", opcode);
}

}  // namespace tvk::quellmark::configdecoder
