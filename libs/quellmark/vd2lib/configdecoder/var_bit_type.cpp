#include "quellmark/vd2lib/configdecoder/var_bit_type.h"

#include "logger/logger.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* VarBitType::m_pConfigClient = nullptr;
LRUHashCache<VarBitType, 64> VarBitType::m_recentUse(64, "LRUHashCache");

void VarBitType::Init(torvik3::Cask* config) { m_pConfigClient = config; }

shared_ptr<VarBitType> VarBitType::List(int id) {
    const uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(id));
    if (const shared_ptr<VarBitType>& hit = m_recentUse.Find(key)) return hit;
    shared_ptr<VarBitType> record = make_shared<VarBitType>();
    torvik3::CaskPacketPtr packet;
    if (m_pConfigClient) m_pConfigClient->GetFile(packet, CONFIG_GROUP, id, nullptr);
    if (packet) record->Decode(*packet);
    m_recentUse.Put(record, 1, key);
    return record;
}

void VarBitType::ResetCache() { m_recentUse.Reset(); }

void VarBitType::Decode(GamePacket& packet) {
    for (;;) {
        const int opcode = packet.g1();
        if (!packet.Ok() || opcode == 0) return;
        Decode(packet, opcode);
        if (!packet.Ok()) return;
    }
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
