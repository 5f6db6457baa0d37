/*
 * Decodes identity kit records one opcode at a time and builds unlit models from the ids they
 * hold. Init() must have stored the model archive before the model methods can give anything but
 * "not ready" or an empty body. CheckModel() and CheckHead() request downloads, and the two
 * NoCheck getters then load the parts, combine them and run the same colour and texture swaps over
 * the result.
 */
#include "quellmark/vd2lib/configdecoder/idk_type.h"

#include <vector>

#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/record_readers.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* IdkType::m_pModels = nullptr;
int32_t IdkType::m_numDefinitions = 0;

void IdkType::Init(torvik3::Cask* config, torvik3::Cask* models) {
    m_pConfigClient = config;
    m_pModels = models;
    // Without a config archive the count is -1, which differs from an archive with no kits.
    m_numDefinitions = config ? config->GetFileIdLimit(CONFIG_GROUP) : -1;
}

void IdkType::Decode(GamePacket& packet, int opcode) {
    // A value cut off by the end of the bytes leaves the field as it was.
    if (opcode == 1) {
        const int32_t part = packet.g1();
        if (packet.Ok()) m_bodyPart = part;
    } else if (opcode == 2) {
        const uint32_t n = packet.g1();
        m_models = Array<int32_t>(n);
        for (uint32_t i = 0; i < n && packet.Ok(); ++i) m_models[i] = packet.g2();
    } else if (opcode == 3) {
        m_disable = true;
    } else if (opcode == 40) {
        ReadSwapPairs(packet, m_recolourFrom, m_recolourTo);
    } else if (opcode == 41) {
        ReadSwapPairs(packet, m_retextureFrom, m_retextureTo);
    } else if (opcode >= 60 && opcode < 60 + HEAD_SLOTS) {
        // Opcodes 60 to 64 map to slots 0 to 4, so 62 fills m_heads[2].
        const int32_t head = packet.g2();
        if (packet.Ok()) m_heads[opcode - 60] = head;
    } else if (opcode >= 65 && opcode <= 69) {
        // Head slots the record does not have: keep the stream in step.
        packet.g2();
    } else {
        LOG_DEBUG("Error unrecognised .idk config code: %i", opcode);
    }
}

bool IdkType::CheckModel() const {
    bool ready = true;
    // The &= does not short-circuit, so one missing model does not stop the others from being
    // requested. With no models the answer is true.
    for (int32_t model : m_models) ready &= m_pModels && m_pModels->RequestDownload(model, 0);
    return ready;
}

bool IdkType::CheckHead() const {
    bool ready = true;
    for (int32_t head : m_heads)
        if (head != -1) ready &= m_pModels && m_pModels->RequestDownload(head, 0);
    return ready;
}

void IdkType::ApplySwaps(dash3d::ModelUnlit& model) const {
    // The loops run over the From lists, so each To list must be at least as long.
    for (size_t i = 0; i < m_recolourFrom.size(); ++i) model.Recolour(m_recolourFrom[i], m_recolourTo[i]);
    for (size_t i = 0; i < m_retextureFrom.size(); ++i) model.Retexture(m_retextureFrom[i], m_retextureTo[i]);
}

shared_ptr<dash3d::ModelUnlit> IdkType::GetModelNoCheck() const {
    if (m_models.empty() || !m_pModels) return {};
    std::vector<shared_ptr<dash3d::ModelUnlit>> parts;
    parts.reserve(m_models.size());
    for (int32_t model : m_models) parts.push_back(dash3d::ModelUnlit::Load(*m_pModels, model, 0, false));
    // A single part is used as loaded, without Combine(), and the swaps then change that object
    // itself.
    shared_ptr<dash3d::ModelUnlit> result = parts.size() == 1 ? parts[0] : dash3d::ModelUnlit::Combine(parts);
    if (result) ApplySwaps(*result);
    return result;
}

shared_ptr<dash3d::ModelUnlit> IdkType::GetHeadNoCheck() const {
    std::vector<shared_ptr<dash3d::ModelUnlit>> parts(HEAD_SLOTS);
    size_t next = 0;
    // Filled slots are packed to the front: heads {-1, 7, -1, 9, -1} put models 7 and 9 in
    // parts[0] and parts[1]. Combine() still receives five entries, the rest empty.
    if (m_pModels)
        for (int32_t head : m_heads)
            if (head != -1) parts[next++] = dash3d::ModelUnlit::Load(*m_pModels, head, 0, false);
    shared_ptr<dash3d::ModelUnlit> result = dash3d::ModelUnlit::Combine(parts);
    if (result) ApplySwaps(*result);
    return result;
}

}  // namespace tvk::quellmark::configdecoder
