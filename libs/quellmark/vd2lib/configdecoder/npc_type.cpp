/*
 * Turns config bytes into NPC records, and those records into drawable models. Decode fills the
 * fields opcode by opcode; the model methods then join the listed parts, swap colours and
 * textures, light the result and animate it. When a record lists variants, a client variable picks
 * one and the model request passes on to that record. Init has to run before models are wanted,
 * because BuildModel returns empty without the model cask. Lit models sit in one static cache,
 * emptied together with the records they were built from.
 */
#include "quellmark/vd2lib/configdecoder/npc_type.h"

#include <utility>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/torvik3/core/utils/string_tools.h"
#include "quellmark/vd2lib/configdecoder/record_readers.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* NpcType::m_pModels = nullptr;
// Holds lit models before animation and scaling, so one entry serves whichever sequence and frame
// is asked for. GetTempModel builds the key.
LRUHashCache<dash3d::ModelLit, 64> NpcType::m_modelCache(64, "LRUHashCache");

void NpcType::Init(torvik3::Cask* config, torvik3::Cask* models) {
    m_pConfigClient = config;
    m_pModels = models;
}

// Both caches go together: a lit model has its record's swaps and lighting worked into it, so it
// must not stay cached once the record may be decoded anew.
void NpcType::ResetCache() {
    m_recentUse.Reset();
    m_modelCache.Reset();
}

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
        // Also replaces the forward animation that opcode 14 sets, so when a record has both, the
        // later one decides the forward walk.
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
        // Stored in steps of five: a byte of -10 becomes -50, which GetTempModel adds to its base
        // of 850 to light at 800.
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
    // Opcodes 30 to 34 fill options 0 to 4, so 32 lands in m_ops[2].
    if (opcode >= 30 && opcode < 30 + OPTION_COUNT) {
        ReadOption(packet, m_ops[static_cast<size_t>(opcode - 30)]);
        return;
    }
    LOG_DEBUG("Error unrecognised .npc config code: %i", opcode);
}

void NpcType::DecodeVariants(GamePacket& packet, bool readFallback) {
    ReadVariantSwitch(packet, readFallback, m_multiVarBit, m_multiVarp, m_multiNpc);
}

void NpcType::DecodeHeadIcons(GamePacket& packet) {
    // One byte of flags gives at most 8 slots, which is the capacity of both lists.
    const uint32_t mask = packet.g1();
    if (!packet.Ok()) return;
    // The slot count is the position of the highest set bit plus one. Mask 0x05 gives 3 slots: 0
    // and 2 are read from the packet, 1 is filled with -1. Mask 0 empties both lists, which
    // HasHeadIcons reports as no icons.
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

namespace {

// Applies the pairs both lists have: a customisation made for another type
// can bring fewer destinations than this type has sources.
template <class Apply>
void ApplySwaps(const Array<int16_t>& sources, const Array<int16_t>& typeDest, const Array<int16_t>* customDest,
                Apply apply) {
    // A non-empty custom list replaces the type's destinations whole, not pair by pair. With 3
    // sources and 2 custom destinations, the third source stays unswapped rather than taking the
    // type's own destination.
    const Array<int16_t>& dest = customDest && customDest->size() != 0 ? *customDest : typeDest;
    const uint64_t n = sources.size() < dest.size() ? sources.size() : dest.size();
    for (uint64_t j = 0; j < n; ++j) apply(sources[j], dest[j]);
}

}  // namespace

shared_ptr<dash3d::ModelUnlit> NpcType::BuildModel(const Array<int32_t>& models,
                                                   const NPCTypeCustomisation* customisation) const {
    std::vector<int32_t> ids(models.begin(), models.end());
    // A customisation's list replaces the given models instead of adding to them, for bodies and
    // heads alike.
    if (customisation && !customisation->GetModelList().empty()) ids = customisation->GetModelList();
    if (!m_pModels) return {};
    // The loop does not stop at a part that is not ready, so a single call requests the whole set.
    bool ready = true;
    for (int32_t id : ids)
        if (id != -1) ready &= m_pModels->RequestDownload(id, 0);
    if (!ready) return {};
    std::vector<shared_ptr<dash3d::ModelUnlit>> parts;
    parts.reserve(ids.size());
    for (int32_t id : ids) parts.push_back(dash3d::ModelUnlit::Load(*m_pModels, id, 0, false));
    shared_ptr<dash3d::ModelUnlit> model =
        parts.size() == 1 && parts[0] ? parts[0] : dash3d::ModelUnlit::Combine(parts);
    if (!model) return {};
    ApplySwaps(m_recolSource, m_recolDest, customisation ? &customisation->GetRecolourDest() : nullptr,
               [&](int16_t from, int16_t to) { model->Recolour(from, to); });
    ApplySwaps(m_retexSource, m_retexDest, customisation ? &customisation->GetRetextureDest() : nullptr,
               [&](int16_t from, int16_t to) { model->Retexture(from, to); });
    return model;
}

shared_ptr<dash3d::ModelLit> NpcType::GetTempModel(const SeqType* primary, int frame, const SeqType* secondary,
                                                   int frame2, const NPCTypeCustomisation* customisation) const {
    // The variant lights and caches under its own id, and passes the call on again if it has
    // variants itself.
    if (m_multiNpc.size() != 0) {
        const shared_ptr<NpcType> variant = GetMultiNpc();
        return variant ? variant->GetTempModel(primary, frame, secondary, frame2, customisation) : nullptr;
    }
    // The customisation's id starts at bit 16 of the key; a larger type id would run into it and
    // let two NPCs share an entry.
    TVK_ASSERT_MSG(m_id < 0x10000, "m_myId < 0x10000");
    uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(m_id));
    // Type 5 with customisation 2 gives 0x20005. The 32-bit customisation id ends at bit 47, which
    // leaves bit 48 free for the renderer flag.
    if (customisation) key |= static_cast<uint64_t>(static_cast<uint32_t>(customisation->GetUniqueID())) << 16;
    if (dash3d::g_usingHeptar) key |= 1ull << 48;
    shared_ptr<dash3d::ModelLit> model = m_modelCache.Find(key);
    if (!model) {
        const shared_ptr<dash3d::ModelUnlit> unlit = BuildModel(m_models, customisation);
        if (!unlit) return {};
        model = unlit->Light(m_ambient + 64, m_contrast + 850, -30, -50, -30);
        // Leaving before Put keeps a failed build out of the cache, so the next call tries again.
        if (!model) return {};
        m_modelCache.Put(model, 1, key);
    }
    shared_ptr<dash3d::ModelLit> result;
    // With no sequence and no scaling the cached model itself is handed out, so callers must not
    // alter it. With scaling but no sequence it goes through CopyForAnim first, because Resize
    // changes a model in place and the cached entry has to stay unscaled.
    if (primary && secondary)
        result = primary->SplitAnimateModel(*model, frame, *secondary, frame2);
    else if (primary)
        result = primary->AnimateModel(*model, frame, 1);
    else if (secondary)
        result = secondary->AnimateModel(*model, frame2, 1);
    else if (m_resizeH == 128 && m_resizeV == 128)
        return model;
    else
        result = model->CopyForAnim(true, 1);
    // 128 stands for unchanged size. The horizontal factor serves both ground axes, the vertical
    // one the height.
    if (m_resizeH != 128 || m_resizeV != 128) result->Resize(m_resizeH, m_resizeV, m_resizeH);
    return result;
}

shared_ptr<dash3d::ModelUnlit> NpcType::GetHead(const NPCTypeCustomisation* customisation) const {
    if (m_multiNpc.size() != 0) {
        const shared_ptr<NpcType> variant = GetMultiNpc();
        return variant ? variant->GetHead(customisation) : nullptr;
    }
    return BuildModel(m_headModels, customisation);
}

int32_t NpcType::CurrentVariantValue() const {
    // The varbit wins when a record names both. With neither, -1 leads SelectVariant to the
    // fallback.
    if (m_multiVarBit != -1) return ClientVarCache::GetVarbit(m_multiVarBit);
    if (m_multiVarp != -1) return ClientVarCache::m_var.Get(m_multiVarp);
    return -1;
}

int32_t NpcType::SelectVariant(int32_t value) const {
    const int64_t entries = static_cast<int64_t>(m_multiNpc.size());
    if (entries == 0) return -1;
    // With entries {10, 11, 99}, value 1 selects 11, while 2, 7 and -1 select the fallback 99. An
    // entry may itself be -1, meaning no NPC is shown.
    const int64_t index = value >= 0 && value < entries - 1 ? value : entries - 1;
    return m_multiNpc[static_cast<uint64_t>(index)];
}

// The cast is needed because shared_from_this on a const object gives a pointer to const, while
// callers expect the same type that List returns.
shared_ptr<NpcType> NpcType::Self() const { return const_cast<NpcType*>(this)->shared_from_this(); }

// Resolves one level: the record returned may have variants of its own.
shared_ptr<NpcType> NpcType::GetMultiNpc() const {
    const int32_t entry = SelectVariant(CurrentVariantValue());
    return entry == -1 ? nullptr : List(entry);
}

shared_ptr<NpcType> NpcType::GetMultiNpcOrThis() const {
    if (m_multiNpc.size() == 0) return Self();
    const shared_ptr<NpcType> variant = GetMultiNpc();
    return variant ? variant : Self();
}

// Like GetMultiNpcOrThis, but the caller supplies the value and the client's variables are not
// consulted.
shared_ptr<NpcType> NpcType::GetSpecifiedMultiNpcOrThis(int32_t value) const {
    if (m_multiNpc.size() == 0) return Self();
    const int32_t entry = SelectVariant(value);
    return entry == -1 ? Self() : List(entry);
}

bool NpcType::IsMultiNpcVisible() const {
    // Looks at the selected entry alone, so no record is loaded for the answer.
    return m_multiNpc.size() == 0 || SelectVariant(CurrentVariantValue()) != -1;
}

}  // namespace tvk::quellmark::configdecoder
