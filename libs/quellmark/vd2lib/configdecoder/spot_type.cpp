/*
 * Decodes a spot animation's fields opcode by opcode and builds its drawable model in two stages.
 * GetBaseModel loads, recolours, retextures and lights the model and caches the result;
 * GetTempModel2 works on a scratch copy of it, animated when there is a sequence and frame, then
 * scaled and turned. Init has to supply the model archive before a base model can be built.
 */
#include "quellmark/vd2lib/configdecoder/spot_type.h"

#include "logger/logger.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/record_readers.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* SpotType::m_pModels = nullptr;
LRUHashCache<dash3d::ModelLit, SpotType::MODEL_CACHE_SIZE> SpotType::m_modelCache(MODEL_CACHE_SIZE, "LRUHashCache");

void SpotType::Init(torvik3::Cask* config, torvik3::Cask* models) {
    m_pConfigClient = config;
    m_pModels = models;
}

void SpotType::ResetCache() {
    m_recentUse.Reset();
    m_modelCache.Reset();
}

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

shared_ptr<dash3d::ModelLit> SpotType::GetBaseModel() const {
    // The id fills the low 32 bits and bit 32 marks the renderer path, so id 5 is cached under 5
    // or 0x100000005 and a model lit for one path is not served to the other.
    const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(m_id)) | (dash3d::g_usingHeptar ? 1ull << 32 : 0);
    if (const shared_ptr<dash3d::ModelLit>& hit = m_modelCache.Find(key)) return hit;
    if (!m_pModels) return {};
    const shared_ptr<dash3d::ModelUnlit> unlit = dash3d::ModelUnlit::Load(*m_pModels, m_model, 0, false);
    if (!unlit) return {};
    for (uint64_t i = 0; i < m_recolSource.size(); ++i) unlit->Recolour(m_recolSource[i], m_recolDest[i]);
    for (uint64_t i = 0; i < m_retexSource.size(); ++i) unlit->Retexture(m_retexSource[i], m_retexDest[i]);
    // The record's values are offsets from 64 and 850: ambient 10 and contrast 20 light the model
    // with 74 and 870.
    shared_ptr<dash3d::ModelLit> lit = unlit->Light(64 + m_ambient, 850 + m_contrast, -30, -50, -30);
    if (!lit) return {};
    return m_modelCache.Put(lit, 1, key);
}

shared_ptr<dash3d::ModelLit> SpotType::GetTempModel2(int frame) const {
    const shared_ptr<dash3d::ModelLit> base = GetBaseModel();
    if (!base) return {};
    // Scaling and turning below change this copy, not the cached base. The next copy into slot 2
    // of the same base overwrites it, so draw it before then.
    shared_ptr<dash3d::ModelLit> model = m_anim == -1 || frame == -1
                                             ? base->CopyForAnim(true, 2)
                                             : SeqType::List(m_anim)->AnimateModel(*base, frame, 2);
    if (m_resizeH != 128 || m_resizeV != 128) model->Resize(m_resizeH, m_resizeV, m_resizeH);
    // Only whole quarter turns; other angles leave the model as it is.
    const int turns = m_angle == 90 ? 1 : m_angle == 180 ? 2 : m_angle == 270 ? 3 : 0;
    for (int i = 0; i < turns; ++i) model->Rotate90();
    return model;
}

}  // namespace tvk::quellmark::configdecoder
