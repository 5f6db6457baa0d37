/*
 * Builds a player's 3D model from appearance slots, colour choices and body type, and lets a
 * designer step through those choices. Changes to the look end in CalcBaseId, which folds them
 * into a 64-bit hash. GetTempModel starts from that hash to find a lit model in a cache shared by
 * all players, so a change that bypassed CalcBaseId could draw an old look. On a miss the parts
 * are combined, recoloured, lit and cached. While an NPC transform is set, body and head come from
 * the NPC instead.
 */
#include "quellmark/vd2lib/util/player_model.h"

#include <utility>

#include "quellmark/vd2lib/configdecoder/idk_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type_customisation.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/util/recols_veldmoor.h"

namespace tvk::quellmark::vd2lib {

using configdecoder::IdkType;
using configdecoder::NpcType;
using configdecoder::ObjType;
using configdecoder::SeqType;

namespace {

constexpr int kLightAmbient = 64;
constexpr int kLightContrast = 850;
constexpr int kLightX = -30;
constexpr int kLightY = -50;
constexpr int kLightZ = -30;
constexpr int32_t kHeadIdLimit = 65535;
// The hand slots a sequence may fill with something else while it plays.
constexpr int kLeftHandSlot = 5;
constexpr int kRightHandSlot = 3;
// The two slots the hash takes in each other's place.
constexpr int kHashSwapA = 5;
constexpr int kHashSwapB = 9;

// Slot values share one number range: kits from IDK_BASE up to OBJ_BASE, objects from there on. A
// value below IDK_BASE, such as the 0 of an empty slot, is neither and adds no part.
bool IsKit(int32_t value) { return value >= PlayerModel::IDK_BASE && value < PlayerModel::OBJ_BASE; }
bool IsObj(int32_t value) { return value >= PlayerModel::OBJ_BASE; }

}  // namespace

// Maps a designer body part to its appearance slot: part 0 lives in slot 8, part 2 in slot 4.
// IdkSaveDesign writes the parts in this order, so reordering the entries changes the saved bytes.
const std::array<int, PlayerModel::BODY_PARTS> PlayerModel::m_basePartMap = {8, 11, 4, 6, 9, 7, 10};
LRUHashCache<dash3d::ModelLit, PlayerModel::MODEL_CACHE_SIZE> PlayerModel::m_modelCache(MODEL_CACHE_SIZE,
                                                                                       "PlayerModel");
LRUHashCache<int32_t, PlayerModel::HEAD_ID_CACHE_SIZE> PlayerModel::m_headModelHashToModelCacheID(HEAD_ID_CACHE_SIZE,
                                                                                                 "LRUHashCache");
int32_t PlayerModel::m_nextHeadModelCacheID = 0;
std::array<int16_t, PlayerModel::COLOURS> PlayerModel::m_recol1s = {};
std::array<int16_t, PlayerModel::COLOURS> PlayerModel::m_recol2s = {};
std::array<std::vector<int16_t>, PlayerModel::COLOURS> PlayerModel::m_recol1d;
std::array<std::vector<int16_t>, PlayerModel::COLOURS> PlayerModel::m_recol2d;

// Has to run before colours are used. Until then the choice lists are empty, so IdkChangeColour
// returns early and ApplyRecolours changes nothing. The tables are copies, so later changes to the
// source need another call.
void PlayerModel::CopyRecolourTables() {
    m_recol1s = RecolsVeldmoor::m_recol1s;
    m_recol2s = RecolsVeldmoor::m_recol2s;
    m_recol1d = RecolsVeldmoor::m_recol1d;
    m_recol2d = RecolsVeldmoor::m_recol2d;
}

PlayerModel::PlayerModel(const PlayerModel& other) {
    SetAppearance(other.m_baseAppearance, other.m_appearance, other.m_colours, other.m_bodyType,
                  other.m_npcTransform);
}

void PlayerModel::SetAppearance(const Slots& base, const Slots& appearance, const Colours& colours, int bodyType,
                                int npcTransform) {
    // An empty list asks for the default kits of the body type; IdkChangeBodytype relies on this.
    m_baseAppearance = base.empty() ? BuildDefaultAppearance(bodyType) : base;
    m_appearance = appearance.empty() ? BuildDefaultAppearance(bodyType) : appearance;
    m_colours = colours;
    // The hash and the designer read five choices.
    if (m_colours.size() < COLOURS) m_colours.resize(COLOURS, 0);
    m_bodyType = bodyType;
    m_npcTransform = npcTransform;
    // Comes last because the hash reads the slots, colours and body type set above.
    CalcBaseId();
}

void PlayerModel::SetAppearance(const Slots& base, const Slots& appearance, const Customisations& customisations,
                                bool refresh, const Colours& colours, int bodyType, int npcTransform, int value) {
    // These are set before the inner call because CalcBaseId, at its end, reads m_refresh to
    // decide whether to drop the cached model.
    m_customisations = customisations;
    m_refresh = refresh;
    m_furtherValue = value;
    SetAppearance(base, appearance, colours, bodyType, npcTransform);
}

void PlayerModel::RefreshAppearance() {
    const Slots base = m_baseAppearance;
    const Slots appearance = m_appearance;
    const Colours colours = m_colours;
    SetAppearance(base, appearance, colours, m_bodyType, m_npcTransform);
}

PlayerModel::Slots PlayerModel::BuildDefaultAppearance(int bodyType) {
    Slots slots(SLOTS, 0);
    for (int part = 0; part < BODY_PARTS; ++part) SetDefaultTypeForIdkSlot(bodyType, slots, part);
    return slots;
}

// Takes the lowest-numbered enabled kit for the part. Kits of body type 1 are numbered BODY_PARTS
// higher, so part 2 looks for 2 + BODY_PARTS there. If no kit fits, the slot keeps its value,
// which is 0 in a fresh list.
void PlayerModel::SetDefaultTypeForIdkSlot(int bodyType, Slots& slots, int part) {
    const int wanted = part + (bodyType == 1 ? BODY_PARTS : 0);
    for (int n = 0; n < IdkType::m_numDefinitions; ++n) {
        const shared_ptr<IdkType> kit = IdkType::List(n);
        if (!kit || kit->m_disable || kit->m_bodyPart != wanted) continue;
        slots[size_t(m_basePartMap[size_t(part)])] = IDK_BASE + n;
        return;
    }
}

// Packs the slots at 4 bits each, then the colours at 3 bits each, then the body type in the
// lowest place. With empty slots, colours 1, 2, 0, 0, 0 and body type 1, the colours fold to 5120
// and the result is 10241. Larger slot values spill into their neighbours, so the hash is not a
// reversible encoding.
void PlayerModel::CalcBaseId() {
    const int64_t old = m_appearanceHash;
    Slots slots = m_appearance;
    if (slots.size() < SLOTS) slots.resize(SLOTS, 0);
    std::swap(slots[kHashSwapA], slots[kHashSwapB]);
    // Unsigned arithmetic: the hash wraps like a signed 64-bit value would.
    uint64_t hash = 0;
    for (int i = 0; i < SLOTS; ++i) {
        hash <<= 4;
        if (slots[size_t(i)] >= IDK_BASE) hash += uint64_t(int64_t(slots[size_t(i)] - IDK_BASE));
    }
    // The first two slots are shifted furthest and lose their high bits off the top. Those bits
    // are added again at the low end: 0x123 in slot 0 adds 0x12, and in slot 1 adds 0x1.
    if (slots[0] >= IDK_BASE) hash += uint64_t(int64_t((slots[0] - IDK_BASE) >> 4));
    if (slots[1] >= IDK_BASE) hash += uint64_t(int64_t((slots[1] - IDK_BASE) >> 8));
    for (int i = 0; i < COLOURS; ++i) {
        hash <<= 3;
        hash += uint64_t(int64_t(i < int(m_colours.size()) ? m_colours[size_t(i)] : 0));
    }
    hash = hash * 2 + uint64_t(int64_t(m_bodyType));
    m_appearanceHash = int64_t(hash);
    // Drops the model of the former look from the shared cache. The customisations are not part of
    // the hash, so m_refresh forces the removal even when the hash stays the same.
    if ((old != 0 && old != m_appearanceHash) || m_refresh) m_modelCache.Remove(uint64_t(old));
}

bool PlayerModel::IsKitSelectable(int kit, int part) const {
    const shared_ptr<IdkType> record = IdkType::List(kit);
    return record && !record->m_disable && record->m_bodyPart == part + (m_bodyType == 1 ? BODY_PARTS : 0);
}

// Steps to the next kit that fits the part and body type, wrapping at both ends: with 5 kits,
// forward from 4 goes to 0. An empty slot stays empty, and the hash is recomputed only when a kit
// was found.
void PlayerModel::IdkChangePart(int part, bool forward) {
    if (part < 0 || part >= BODY_PARTS || m_appearance.size() < SLOTS) return;
    const size_t slot = size_t(m_basePartMap[size_t(part)]);
    if (m_appearance[slot] == 0) return;
    const int count = IdkType::m_numDefinitions;
    if (count <= 0) return;
    int kit = m_appearance[slot] - IDK_BASE;
    // At most one full turn: a part without any other kit keeps its own.
    for (int step = 0; step < count; ++step) {
        if (forward) {
            kit = kit + 1 >= count ? 0 : kit + 1;
        } else {
            kit = kit - 1 < 0 ? count - 1 : kit - 1;
        }
        if (IsKitSelectable(kit, part)) {
            m_appearance[slot] = IDK_BASE + kit;
            CalcBaseId();
            return;
        }
    }
}

void PlayerModel::IdkChangeColour(int group, bool forward) {
    if (group < 0 || group >= COLOURS || m_colours.size() < COLOURS) return;
    const int count = int(m_recol1d[size_t(group)].size());
    if (count == 0) return;
    int choice = m_colours[size_t(group)];
    // With 3 choices, forward from 2 wraps to 0. If none is selectable, the full turn ends on the
    // choice it started from.
    for (int step = 0; step < count; ++step) {
        if (forward) {
            choice = choice + 1 >= count ? 0 : choice + 1;
        } else {
            choice = choice - 1 < 0 ? count - 1 : choice - 1;
        }
        if (RecolsVeldmoor::IsRecolSelectable(group, choice)) break;
    }
    m_colours[size_t(group)] = choice;
    CalcBaseId();
}

void PlayerModel::IdkChangeBodytype(int bodyType) {
    if (bodyType == m_bodyType) return;
    const Colours colours = m_colours;
    // Both slot lists are rebuilt, since kits belong to one body type. The colours carry over, and
    // -1 ends any NPC transform.
    SetAppearance(Slots(), Slots(), colours, bodyType, -1);
}

// The length is fixed at 1 + BODY_PARTS + COLOURS bytes, because missing slots and colours are
// still written. An empty part goes out as 255.
void PlayerModel::IdkSaveDesign(BucketGamePacket& packet) const {
    packet.p1(m_bodyType);
    for (int part = 0; part < BODY_PARTS; ++part) {
        const size_t slot = size_t(m_basePartMap[size_t(part)]);
        const int32_t value = slot < m_appearance.size() ? m_appearance[slot] : 0;
        packet.p1(value == 0 ? 255 : value);
    }
    for (int i = 0; i < COLOURS; ++i) packet.p1(i < int(m_colours.size()) ? m_colours[size_t(i)] : 0);
}

// Each colour group can replace two source colours, from two lists of their own length. A choice
// past the end of one list skips only that replacement, and a negative choice skips the group.
void PlayerModel::ApplyRecolours(dash3d::ModelUnlit& model) const {
    for (int group = 0; group < COLOURS; ++group) {
        const int32_t choice = size_t(group) < m_colours.size() ? m_colours[size_t(group)] : 0;
        if (choice < 0) continue;
        const std::vector<int16_t>& first = m_recol1d[size_t(group)];
        if (size_t(choice) < first.size()) model.Recolour(m_recol1s[size_t(group)], first[size_t(choice)]);
        const std::vector<int16_t>& second = m_recol2d[size_t(group)];
        if (size_t(choice) < second.size()) model.Recolour(m_recol2s[size_t(group)], second[size_t(choice)]);
    }
}

shared_ptr<dash3d::ModelLit> PlayerModel::GetTempModel(const SeqType* seq, int frame, const SeqType* seq2,
                                                      int frame2) {
    if (m_npcTransform != -1) return NpcType::List(m_npcTransform)->GetTempModel(seq, frame, seq2, frame2, nullptr);

    uint64_t key = uint64_t(m_appearanceHash);
    Slots slots = m_appearance;
    if (slots.size() < SLOTS) slots.resize(SLOTS, 0);
    if (seq != nullptr) {
        if (seq->m_replaceHeldLeft >= 0) {
            // Moves the key by the difference between the replacement and the worn value, so the
            // changed look gets its own cache entry. It has to precede the overwrite of the slot,
            // which still holds the worn value here. Negative differences wrap in unsigned
            // arithmetic.
            key += uint64_t(int64_t(seq->m_replaceHeldLeft) - slots[kLeftHandSlot]) << 40;
            slots[kLeftHandSlot] = seq->m_replaceHeldLeft;
        }
        if (seq->m_replaceHeldRight >= 0) {
            key += uint64_t(int64_t(seq->m_replaceHeldRight) - slots[kRightHandSlot]) << 48;
            slots[kRightHandSlot] = seq->m_replaceHeldRight;
        }
    }

    shared_ptr<dash3d::ModelLit> lit = m_modelCache.Find(key);
    // A model lit while g_usingHeptar had the other value is discarded and built anew.
    if (lit && lit->IsForHeptar() != dash3d::g_usingHeptar) {
        m_modelCache.Remove(key);
        lit.reset();
    }
    if (!lit) {
        bool ready = true;
        // The &= does not short-circuit, so the remaining parts are still checked after one turns
        // out not to be ready.
        for (const int32_t value : slots) {
            if (IsKit(value)) ready &= IdkType::List(value - IDK_BASE)->CheckModel();
            else if (IsObj(value)) ready &= ObjType::List(value - OBJ_BASE)->CheckWearModel(m_bodyType);
        }
        if (!ready) {
            // While parts are missing, the last model built for this player stands in, so the
            // player does not vanish during a change. Before any model was built the result is
            // null.
            lit = m_lastModel ? m_modelCache.Find(uint64_t(m_lastModelKey)) : shared_ptr<dash3d::ModelLit>();
            if (!lit) lit = m_lastModel;
            if (!lit) return {};
        } else {
            std::vector<shared_ptr<dash3d::ModelUnlit>> parts;
            parts.reserve(SLOTS);
            for (size_t i = 0; i < slots.size(); ++i) {
                const int32_t value = slots[i];
                shared_ptr<dash3d::ModelUnlit> part;
                if (IsKit(value)) {
                    part = IdkType::List(value - IDK_BASE)->GetModelNoCheck();
                } else if (IsObj(value)) {
                    const shared_ptr<ObjType> obj = ObjType::List(value - OBJ_BASE);
                    // Customisations go by slot, so the index counts slots and not the parts
                    // collected so far.
                    part = obj->GetWearModelNoCheck(m_bodyType, i < SLOTS ? m_customisations[i].get() : nullptr);
                }
                if (part) parts.push_back(std::move(part));
            }
            if (parts.empty()) return {};
            shared_ptr<dash3d::ModelUnlit> model = parts.size() == 1 ? parts[0] : dash3d::ModelUnlit::Combine(parts);
            if (!model) return {};
            ApplyRecolours(*model);
            lit = model->Light(kLightAmbient, kLightContrast, kLightX, kLightY, kLightZ);
            if (!lit) return {};
            m_modelCache.Put(lit, 1, key);
            // Remembered for the fallback above, under the key that includes replaced hand slots.
            m_lastModelKey = int64_t(key);
            m_lastModel = lit;
        }
    }

    // The lit model is shared through the cache, so callers get the result of an animation or a
    // copy, never the cached object itself.
    if (seq != nullptr && seq2 != nullptr) return seq->SplitAnimateModel(*lit, frame, *seq2, frame2);
    if (seq != nullptr) return seq->AnimateModel(*lit, frame, 1);
    if (seq2 != nullptr) return seq2->AnimateModel(*lit, frame2, 1);
    return lit->CopyForAnim(true, 1);
}

// Uses the worn slots without hand replacements and returns the model unlit. The result is null
// until each part is ready, with no fallback to an earlier head.
shared_ptr<dash3d::ModelUnlit> PlayerModel::GetHeadModel() const {
    if (m_npcTransform != -1) return NpcType::List(m_npcTransform)->GetHead(nullptr);
    bool ready = true;
    for (const int32_t value : m_appearance) {
        if (IsKit(value)) ready &= IdkType::List(value - IDK_BASE)->CheckHead();
        else if (IsObj(value)) ready &= ObjType::List(value - OBJ_BASE)->CheckHeadModel(m_bodyType);
    }
    if (!ready) return {};
    std::vector<shared_ptr<dash3d::ModelUnlit>> parts;
    for (const int32_t value : m_appearance) {
        shared_ptr<dash3d::ModelUnlit> part;
        if (IsKit(value)) part = IdkType::List(value - IDK_BASE)->GetHeadNoCheck();
        else if (IsObj(value)) part = ObjType::List(value - OBJ_BASE)->GetHeadModelNoCheck(m_bodyType);
        if (part) parts.push_back(std::move(part));
    }
    if (parts.empty()) return {};
    shared_ptr<dash3d::ModelUnlit> model = parts.size() == 1 ? parts[0] : dash3d::ModelUnlit::Combine(parts);
    if (model) ApplyRecolours(*model);
    return model;
}

// Gives the same small id for the same look while its entry stays in the cache. NPC keys have the
// upper 48 bits set: transform 0x1234 becomes 0xFFFFFFFFFFFF1234. Ids run from 0 to 65534 and then
// start again at 0, so an id is not unique forever.
int32_t PlayerModel::GetHeadModelCacheId() const {
    const uint64_t key = m_npcTransform != -1 ? (uint64_t(uint32_t(m_npcTransform)) | 0xFFFFFFFFFFFF0000ull)
                                              : uint64_t(m_appearanceHash);
    if (const shared_ptr<int32_t>& hit = m_headModelHashToModelCacheID.Find(key)) return *hit;
    const int32_t id = m_nextHeadModelCacheID;
    m_headModelHashToModelCacheID.Put(make_shared<int32_t>(id), 1, key);
    m_nextHeadModelCacheID = (m_nextHeadModelCacheID + 1) % kHeadIdLimit;
    return id;
}

// Clears only the lit models; head ids and each player's last model stay.
void PlayerModel::ResetCache() { m_modelCache.Reset(); }

}  // namespace tvk::quellmark::vd2lib
