#include "quellmark/vd2lib/configdecoder/spot_type.h"

#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/record_readers.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* SpotType::m_pConfigClient = nullptr;
torvik3::Cask* SpotType::m_pModels = nullptr;
RecordCache<SpotType> SpotType::m_recentUse(RECORD_CACHE_SIZE, "LRUHashCache");
LRUHashCache<dash3d::ModelLit, SpotType::MODEL_CACHE_SIZE> SpotType::m_modelCache(MODEL_CACHE_SIZE, "LRUHashCache");

void SpotType::Init(torvik3::Cask* config, torvik3::Cask* models) {
    m_pConfigClient = config;
    m_pModels = models;
}

shared_ptr<SpotType> SpotType::List(int id) { return ListRecord(m_recentUse, m_pConfigClient, CONFIG_GROUP, id); }

void SpotType::ResetCache() {
    m_recentUse.Reset();
    m_modelCache.Reset();
}

void SpotType::Decode(GamePacket& packet) { DecodeOpcodes(*this, packet); }

void SpotType::Decode(GamePacket& packet, int opcode) {
    switch (opcode) {
        case 1: SetIfRead(packet, m_model, packet.g2()); return;
        case 2: SetIfRead(packet, m_anim, packet.g2()); return;  // 65535 stays 65535
        case 4: SetIfRead(packet, m_resizeH, packet.g2()); return;
        case 5: SetIfRead(packet, m_resizeV, packet.g2()); return;
        case 6: SetIfRead(packet, m_angle, packet.g2()); return;
        case 7: SetIfRead(packet, m_ambient, packet.g1()); return;
        case 8: SetIfRead(packet, m_contrast, packet.g1()); return;
        case 40: ReadSwapPairs(packet, m_recolSource, m_recolDest); return;
        case 41: ReadSwapPairs(packet, m_retexSource, m_retexDest); return;
        default: LOG_DEBUG("Error unrecognised .spotanim config code: %i", opcode); return;
    }
}

}  // namespace tvk::quellmark::configdecoder
