#include "quellmark/vd2lib/configdecoder/var_bit_type.h"

#include "logger/logger.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* VarBitType::m_pConfigClient = nullptr;
RecordCache<VarBitType> VarBitType::m_recentUse(RECORD_CACHE_SIZE, "LRUHashCache");

void VarBitType::Init(torvik3::Cask* config) { m_pConfigClient = config; }

shared_ptr<VarBitType> VarBitType::List(int id) {
    return ListRecord(m_recentUse, m_pConfigClient, CONFIG_GROUP, id);
}

void VarBitType::ResetCache() { m_recentUse.Reset(); }

void VarBitType::Decode(GamePacket& packet) {
    DecodeOpcodes(*this, packet);
}

void VarBitType::Decode(GamePacket& packet, int opcode) {
    if (opcode == 1) {
        // All three or none: a range cut short would name other bits.
        const int32_t base = packet.g2();
        const int32_t low = packet.g1();
        const int32_t high = packet.g1();
        if (!packet.Ok()) return;
        m_baseVar = base;
        m_lowBit = low;
        m_highBit = high;
    } else {
        LOG_DEBUG("Error unrecognised .varbit config code: %d", opcode);
    }
}

}  // namespace tvk::quellmark::configdecoder
