#include "quellmark/vd2lib/configdecoder/npc_type.h"

#include <utility>

#include "logger/logger.h"
#include "quellmark/torvik3/core/utils/string_tools.h"
#include "quellmark/vd2lib/configdecoder/record_readers.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* NpcType::m_pConfigClient = nullptr;
torvik3::Cask* NpcType::m_pModels = nullptr;
RecordCache<NpcType> NpcType::m_recentUse(RECORD_CACHE_SIZE, "LRUHashCache");
LRUHashCache<dash3d::ModelLit, 64> NpcType::m_modelCache(64, "LRUHashCache");

void NpcType::Init(torvik3::Cask* config, torvik3::Cask* models) {
    m_pConfigClient = config;
    m_pModels = models;
}

shared_ptr<NpcType> NpcType::List(int id) { return ListRecord(m_recentUse, m_pConfigClient, CONFIG_GROUP, id); }

void NpcType::ResetCache() {
    m_recentUse.Reset();
    m_modelCache.Reset();
}

void NpcType::Decode(GamePacket& packet) { DecodeOpcodes(*this, packet); }

void NpcType::Decode(GamePacket& packet, int opcode) {
    // A value cut off by the end of the bytes leaves its field as it was.
    switch (opcode) {
        case 1: ReadIdList(packet, m_models); return;
        case 2: ReadString(packet, m_name); return;
        case 12: SetIfRead(packet, m_size, packet.g1()); return;
        case 13: SetIfRead(packet, m_readyAnim, packet.g2()); return;
        case 14: SetIfRead(packet, m_walkForwardAnim, packet.g2()); return;
        case 15: SetIfRead(packet, m_readyTurnLeftAnim, packet.g2()); return;
        case 16: SetIfRead(packet, m_readyTurnRightAnim, packet.g2()); return;
        case 17: ReadFour(packet, m_walkForwardAnim, m_walkBackwardAnim, m_walkLeftAnim, m_walkRightAnim); return;
        case 18: SetIfRead(packet, m_category, packet.g2()); return;
        case 40: ReadSwapPairs(packet, m_recolSource, m_recolDest); return;
        case 41: ReadSwapPairs(packet, m_retexSource, m_retexDest); return;
        case 60: ReadIdList(packet, m_headModels); return;
        case 93: m_minimapVisible = false; return;
        case 95: SetIfRead(packet, m_level, packet.g2()); return;
        case 97: SetIfRead(packet, m_resizeH, packet.g2()); return;
        case 98: SetIfRead(packet, m_resizeV, packet.g2()); return;
        case 99: m_drawPriority = true; return;
        case 100: SetIfRead(packet, m_ambient, packet.g1s()); return;
        case 101: SetIfRead(packet, m_contrast, packet.g1s() * 5); return;
        case 102: DecodeHeadIcons(packet); return;
        case 103: SetIfRead(packet, m_turnSpeed, packet.g2()); return;
        case 106: DecodeVariants(packet, false); return;
        case 118: DecodeVariants(packet, true); return;
        case 107: m_active = false; return;
        case 109: m_slowTurnWhileMoving = false; return;
        case 111: m_follower = true; return;
        case 114: SetIfRead(packet, m_runForwardAnim, packet.g2()); return;
        case 115: ReadFour(packet, m_runForwardAnim, m_runBackwardAnim, m_runLeftAnim, m_runRightAnim); return;
        case 116: SetIfRead(packet, m_crawlForwardAnim, packet.g2()); return;
        case 117: ReadFour(packet, m_crawlForwardAnim, m_crawlBackwardAnim, m_crawlLeftAnim, m_crawlRightAnim); return;
        case 249: ParamTypeHelper::UnpackClientParams(packet, m_params); return;
        default: break;
    }
    if (opcode >= 30 && opcode < 30 + OPTION_COUNT) {
        ReadOption(packet, m_ops[static_cast<size_t>(opcode - 30)]);
        return;
    }
    LOG_DEBUG("Error unrecognised .npc config code: %i", opcode);
}

void NpcType::DecodeVariants(GamePacket& packet, bool readFallback) {
    const int32_t varBit = G2OrMinus1(packet);
    const int32_t varp = G2OrMinus1(packet);
    const int32_t fallback = readFallback ? G2OrMinus1(packet) : -1;
    const uint32_t n = packet.g1();
    if (!packet.Ok()) return;
    Array<int32_t> variants(n + 2);
    for (uint32_t i = 0; i <= n; ++i) variants[i] = G2OrMinus1(packet);
    variants[n + 1] = fallback;
    if (!packet.Ok()) return;
    m_multiVarBit = varBit;
    m_multiVarp = varp;
    m_multiNpc = std::move(variants);
}

void NpcType::DecodeHeadIcons(GamePacket& packet) {
    const uint32_t mask = packet.g1();
    if (!packet.Ok()) return;
    size_t slots = 0;
    for (uint32_t m = mask; m != 0; m >>= 1) ++slots;
    m_headIconGraphics.resize(slots);
    m_headIconIndices.resize(slots);
    for (size_t slot = 0; slot < slots; ++slot) {
        if (mask & (1u << slot)) {
            m_headIconGraphics[slot] = packet.gSmart2or4s();
            m_headIconIndices[slot] = static_cast<int16_t>(packet.gSmart1Or2Minus1());
        } else {
            m_headIconGraphics[slot] = -1;
            m_headIconIndices[slot] = -1;
        }
    }
}

int32_t NpcType::GetHeadIconGraphic(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < m_headIconGraphics.size() ? m_headIconGraphics[slot] : -1;
}

int32_t NpcType::GetHeadIconIndex(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < m_headIconIndices.size() ? m_headIconIndices[slot] : -1;
}

}  // namespace tvk::quellmark::configdecoder
