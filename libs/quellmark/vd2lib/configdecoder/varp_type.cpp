/*
 * Finds variable records by id, decoding them from the config archive on a cache miss. Init
 * supplies the archive; before that, a lookup can only answer from the cache. Records that were
 * decoded are shared through the cache until it is reset.
 */
#include "quellmark/vd2lib/configdecoder/varp_type.h"

#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/record_readers.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* VarpType::m_pConfigClient = nullptr;
int32_t VarpType::m_numDefinitions = 0;
RecordCache<VarpType> VarpType::m_recentUse(RECORD_CACHE_SIZE, "Varp");

void VarpType::Init(torvik3::Cask* config) {
    m_pConfigClient = config;
    m_numDefinitions = config ? config->GetFileIdLimit(CONFIG_GROUP) : 0;
}

const shared_ptr<VarpType>& VarpType::List(int id) {
    // Static because the function returns a reference, which must outlive the call.
    static const shared_ptr<VarpType> kNone;
    const uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(id));
    if (const shared_ptr<VarpType>& hit = m_recentUse.Find(key)) return hit;
    if (!m_pConfigClient) return kNone;
    torvik3::CaskPacketPtr packet;
    // A file that does not exist ends here too: unlike the client-variable lookup, no default
    // record is cached for it.
    if (m_pConfigClient->GetFile(packet, CONFIG_GROUP, id, nullptr) != torvik3::StatusReady() || !packet) return kNone;
    shared_ptr<VarpType> record = make_shared<VarpType>();
    record->Decode(*packet);
    return m_recentUse.Put(record, 1, key);
}

void VarpType::Decode(GamePacket& packet, int opcode) {
    if (opcode == 5)
        SetIfRead(packet, m_clientEffect, packet.g2());
    else
        LOG_DEBUG("Error unrecognised .varp config code: %d", opcode);
}

}  // namespace tvk::quellmark::configdecoder
