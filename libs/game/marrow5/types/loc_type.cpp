/*
 * Decodes a location record, settles its derived fields and answers questions about placed
 * locations: which variant stands in for it, which models it needs and how it sits on the terrain.
 * DecodeType handles one opcode per call; PostDecode then resolves the -1 markers and must run
 * after the last opcode, since it looks at op names and flags that may come in any order.
 * Multi-locations pick another record through a selector taken from a forced index or a player
 * variable.
 */
#include "game/marrow5/types/loc_type.h"

#include <cmath>
#include <cstdlib>

#include "cask/store/cask_resource_provider.h"
#include "core/assert.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/scene/height_map.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/types/localised_text.h"
#include "game/marrow5/types/record_readers.h"
#include "game/marrow5/vars/player_var_domain.h"
#include "game/marrow5/vars/player_var_values.h"
#include "game/marrow5/vars/var_type.h"
#include "math/random/random.h"

namespace tvk::game {

// Op slot 5 is filled here and no opcode writes it: 30 to 34 and 150 to 154 reach slots 0 to 4
// only.
LocType::LocType(BaseConfigTypeList* list, int32_t id) : ConfigType<LocType>(list, id) {
    const LocTypeList* locs = static_cast<const LocTypeList*>(list);
    m_opNames[5] = LocalisedText::For(LocalisedText::EXAMINE, locs != nullptr ? locs->GetLanguage() : nullptr);
}

// Creates the sound data on first use, so the sound opcodes may come in any order and add to the
// same object. A record without them keeps m_sound null, and readers must test for that.
LocType::LocationSoundData& LocType::MakeLocationSoundData() {
    if (!m_sound) m_sound = LocationSoundData::Pool::MakeShared();
    return *m_sound;
}

// Every opcode must consume exactly its own bytes, even where the value is dropped, because the
// next one is read from where this one stops. Opcodes that share a field, such as 17, 18 and 27,
// take effect in the order they arrive.
const DataStatus* LocType::DecodeType(Packet& packet, unsigned int opcode) {
    const LocTypeList* locs = static_cast<const LocTypeList*>(m_list);
    switch (opcode) {
        case 1: {
            const uint8_t count = packet.g1();
            m_shapes.clear();
            m_models.clear();
            // Each shape gets its own model list at the same index, a pairing that CheckModel and
            // GetModelHash depend on. Both loops also stop once the packet fails, so a count
            // larger than the data does not keep adding entries.
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
                m_shapes.push_back(LocShape(uint8_t(packet.g1s())));
                std::vector<int32_t>& models = m_models.emplace_back();
                const uint8_t n = packet.g1();
                for (uint8_t k = 0; k < n && packet.Ok(); ++k) models.push_back(packet.gSmart2or4s());
            }
            break;
        }
        case 2: m_name = packet.gStringCP1252ToUTF8(false); break;
        case 14: m_gridWidth = packet.g1(); break;
        case 15: m_gridLength = packet.g1(); break;
        case 17:
            m_blockWalk = 0;
            m_blockRange = false;
            break;
        case 18: m_blockRange = false; break;
        case 19: m_active = packet.g1(); break;
        case 21: m_hillChangeType = 1; break;
        case 22: m_shareLight = true; break;
        case 23: case 64: case 103: case 177: break;
        case 24: {
            const int32_t anim = packet.gSmart2or4s();
            // An id of -1 leaves any earlier list alone; otherwise one entry replaces it, and
            // GetAnimation returns a lone entry without looking at its weight.
            if (anim != -1) m_anims = {AnimationWithWeights{anim, 100}};
            break;
        }
        case 27: m_blockWalk = 1; break;
        case 28: m_wallWidth = packet.g1(); break;
        case 29: m_ambient = int16_t(packet.g1s() + 64); break;
        case 30: case 31: case 32: case 33: case 34: m_opNames[opcode - 30] = packet.gStringCP1252ToUTF8(false); break;
        case 39: m_contrast = int16_t(packet.g1s() * 5); break;
        case 40: ReadReplacementPairs(packet, m_recolSource, m_recolDest); break;
        case 41: ReadReplacementPairs(packet, m_rematSource, m_rematDest); break;
        case 42: m_recolPalette = ReadCountedList<uint8_t, 1>(packet); break;
        case 44: m_recolIndices = SlotMapFromMask(packet.g2()); break;
        case 45: m_rematIndices = SlotMapFromMask(packet.g2()); break;
        case 62: m_mirror = true; break;
        // Stored in 128ths: 128 is full size and 192 becomes 1.5.
        case 65: m_resize.x = float(packet.g2()) / 128.0f; break;
        case 66: m_resize.y = float(packet.g2()) / 128.0f; break;
        case 67: m_resize.z = float(packet.g2()) / 128.0f; break;
        case 69: m_flag69 = packet.g1() == 1; break;
        case 70: m_offset.x = float(packet.g2s() * 4); break;
        // Y is negated as well as scaled: a stored 10 becomes -40, where x and z give 40. Opcodes
        // 164 to 166 fill m_postOffset without any factor.
        case 71: m_offset.y = float(packet.g2s() * -4); break;
        case 72: m_offset.z = float(packet.g2s() * 4); break;
        case 73: m_notGroundDecor = true; break;
        case 74: m_forceWalkable = true; break;
        case 75: m_raiseEntities = packet.g1(); break;
        case 77:
        case 92:
            ReadMultiVariants(packet, opcode == 92, VariantCount::SMART, VariantIds::SMART, m_multiVarBit, m_multiVar,
                              m_multiIds);
            break;
        case 78: {
            LocationSoundData& sound = MakeLocationSoundData();
            sound.backgroundSound = packet.g2();
            sound.range = packet.g1();
            break;
        }
        case 79: {
            LocationSoundData& sound = MakeLocationSoundData();
            sound.randomMin = packet.g2();
            sound.randomMax = packet.g2();
            sound.range = packet.g1();
            const uint8_t count = packet.g1();
            sound.randomSounds.clear();
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) sound.randomSounds.push_back(packet.g2());
            break;
        }
        case 81:
            m_hillChangeType = 2;
            // The byte counts in steps of 256, so 2 is stored as 512; opcodes 93, 95 and 162 store
            // their parameter unscaled.
            m_hillChangeParam = packet.g1() * 256;
            break;
        case 82: m_flag82 = true; break;
        case 88: m_groundDecorShadow = false; break;
        case 89: m_randomAnimFrame = false; break;
        case 91: m_membersOnly = true; break;
        case 93:
            m_hillChangeType = 3;
            m_hillChangeParam = packet.g2();
            break;
        case 94: m_hillChangeType = 4; break;
        case 95:
            m_hillChangeType = 5;
            m_hillChangeParam = packet.g2s();
            break;
        case 97: m_mapSceneIconRotate = true; break;
        case 98: m_hasParticles = true; break;
        case 101: m_mapSceneIconOffset = packet.g1(); break;
        case 102: m_mapSceneIcon = packet.g2(); break;
        case 104: MakeLocationSoundData().volume = packet.g1(); break;
        case 105: m_mapSceneIconMirror = true; break;
        case 106: DecodeWeightedAnims(packet); break;
        case 107: m_mapElement = packet.g2(); break;
        case 150: case 151: case 152: case 153: case 154: {
            // The text is read before the members check so that its bytes are consumed either way.
            // On a non-members server the slot becomes empty, which also wipes a name set earlier
            // by opcodes 30 to 34.
            std::string text = packet.gStringCP1252ToUTF8(false);
            m_opNames[opcode - 150] = locs != nullptr && locs->IsMembersServer() ? std::move(text) : std::string();
            break;
        }
        case 160: m_membersValues = ReadCountedList<int32_t, 2>(packet); break;
        case 162:
            m_hillChangeType = 3;
            m_hillChangeParam = packet.g4s();
            break;
        case 163:
            for (int i = 0; i < 3; ++i) m_tint[size_t(i)] = packet.g1s();
            m_tint[3] = packet.g1();
            break;
        case 164: m_postOffset.x = float(packet.g2s()); break;
        case 165: m_postOffset.y = float(packet.g2s()); break;
        case 166: m_postOffset.z = float(packet.g2s()); break;
        case 167: m_raiseObjectGroundDecor = packet.g2(); break;
        // Read and thrown away only to move past the value.
        case 170: case 171: packet.gSmart1or2s(); break;
        case 173: {
            LocationSoundData& sound = MakeLocationSoundData();
            sound.rateMin = packet.g2();
            sound.rateMax = packet.g2();
            break;
        }
        case 178: MakeLocationSoundData().dropoffRange = packet.g1(); break;
        case 179: MakeLocationSoundData().flag179 = true; break;
        case 186: m_findFilter = packet.g1(); break;
        case 188: m_findable = true; break;
        case 189: m_flag189 = true; break;
        case 190: case 191: case 192: case 193: case 194: case 195:
            // All six slots are created on the first of these opcodes, with -1 for those not
            // given, so opcode 192 alone sets slot 2 and leaves five at -1.
            if (m_perOpValues.empty()) m_perOpValues.assign(6, -1);
            m_perOpValues[opcode - 190] = packet.g2();
            break;
        case 196: m_minLodOverride = packet.g1(); break;
        case 197: m_indoorsOverride = packet.g1(); break;
        case 198: m_marrow5Only = true; break;
        case 199: m_castsShadows = false; break;
        case 200: m_highDetailOnly = true; break;
        case 201: DecodeBounding(packet); break;
        case 202: m_highlightOverride = packet.g1(); break;
        case 203: m_fastPicking = false; break;
        case 204: {
            const uint8_t count = packet.g1();
            m_vfx.clear();
            m_vfx.reserve(count);
            // A list cut short keeps none of its attachments: half an effect
            // list would place effects the record never meant alone.
            for (uint8_t i = 0; i < count; ++i) {
                if (!m_vfx.emplace_back().Decode(packet)) {
                    m_vfx.clear();
                    break;
                }
            }
            break;
        }
        case 249: DecodeParams(packet); break;
        case 250: MakeLocationSoundData().backgroundShape = packet.g1(); break;
        case 251: MakeLocationSoundData().backgroundDistanceFiltered = packet.g1() == 1; break;
        case 252: {
            LocationSoundData& sound = MakeLocationSoundData();
            DecodeFilter(packet, sound.backgroundFilterHigh, sound.backgroundFilterLow, sound.backgroundFilterQ);
            break;
        }
        case 253: MakeLocationSoundData().randomShape = packet.g1(); break;
        case 254: MakeLocationSoundData().randomDistanceFiltered = packet.g1() == 1; break;
        case 255: {
            LocationSoundData& sound = MakeLocationSoundData();
            DecodeFilter(packet, sound.randomFilterHigh, sound.randomFilterLow, sound.randomFilterQ);
            break;
        }
        default: LOG_ERROR("Unrecognised .loc config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

// Reads high, low, then q in thousandths, so 707 gives 0.707.
void LocType::DecodeFilter(Packet& packet, float& high, float& low, float& q) {
    high = float(packet.g2());
    low = float(packet.g2());
    q = float(packet.g2()) * 0.001f;
}

// Rescales the weights so that together they come to about 65535. Weights 1 and 3 sum to 4 and
// become 16383 and 49151; the division rounds down, so the total can fall a little short. The
// product fits 32 bits, being at most 255 * 65535.
void LocType::DecodeWeightedAnims(Packet& packet) {
    const uint8_t count = packet.g1();
    m_anims.clear();
    uint32_t sum = 0;
    for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
        AnimationWithWeights anim;
        anim.id = packet.gSmart2or4s();
        anim.weight = packet.g1();
        sum += uint32_t(anim.weight);
        m_anims.push_back(anim);
    }
    // Weights that sum to nothing leave every animation unweighted (never
    // chosen at random).
    for (AnimationWithWeights& anim : m_anims) anim.weight = sum != 0 ? int32_t(uint32_t(anim.weight) * 65535u / sum) : 0;
}

void LocType::DecodeBounding(Packet& packet) {
    m_customBounding = ReadCustomBounding(packet);
    if (!m_customBounding) LOG_WARN("LocType: location %d has an invalid custom bounding box; it is not used", m_id);
}

// Order matters here. Activity is worked out before a members-only record loses its op names, so
// such a record can be active with no names left. Walkability is forced last, after
// m_raiseEntities has taken its default from the decoded m_blockWalk.
void LocType::PostDecode() {
    // -1 marks a value that no opcode gave. The record is then active if it has one of the first
    // five op names or if its only shape is CENTREPIECE_STRAIGHT; the examine text in slot 5 does
    // not count.
    if (m_active == -1) {
        m_active = 0;
        if (m_shapes.size() == 1 && m_shapes[0] == LocShape::CENTREPIECE_STRAIGHT) m_active = 1;
        for (int i = 0; i < 5; ++i) {
            if (!m_opNames[size_t(i)].empty()) m_active = 1;
        }
    }
    if (m_active > 0 || m_findFilter == 0) m_findable = true;
    if (m_raiseEntities == -1) m_raiseEntities = m_blockWalk != 0 ? 1 : 0;
    const LocTypeList* locs = static_cast<const LocTypeList*>(m_list);
    const bool membersServer = locs != nullptr && locs->IsMembersServer();
    if (!membersServer && m_membersOnly) {
        m_membersValues.clear();
        m_opNames = {};
    }
    if (!m_opNames[5].empty()) {
        m_examineOnly = true;
        for (int i = 0; i < 5; ++i) {
            if (!m_opNames[size_t(i)].empty()) m_examineOnly = false;
        }
    }
    if (m_forceWalkable) {
        m_blockWalk = 0;
        m_blockRange = true;
    }
}

bool LocType::CastsShadows(LocShape shape) const {
    if (!m_castsShadows) return false;
    return shape == LocShape::GROUNDDECOR ? m_groundDecorShadow : true;
}

// The shape decides which field is used: centre pieces need exactly 1, so a 2 from opcode 75 does
// not raise, while ground decorations accept any non-zero value. Other shapes never raise.
bool LocType::RaiseEntities(LocShape shape, bool flag) const {
    if (flag) return false;
    if (LocShapes::IsCentrePieceShape(shape)) return m_raiseEntities == 1;
    if (shape == LocShape::GROUNDDECOR) return m_raiseObjectGroundDecor != 0;
    return false;
}

// Walks the weights as consecutive ranges. With 16383 and 49151, target 20000 passes the first,
// leaves 3617 and picks the second. A target beyond the combined weights yields -1.
int32_t LocType::AnimationForTarget(uint32_t target) const {
    for (const AnimationWithWeights& anim : m_anims) {
        if (target <= uint32_t(anim.weight)) return anim.id;
        target -= uint32_t(anim.weight);
    }
    return -1;
}

int32_t LocType::GetAnimation() const {
    if (m_anims.empty()) return -1;
    if (m_anims.size() == 1) return m_anims[0].id;
    const float r = float(std::rand());
    return AnimationForTarget(uint32_t(r * 3.0517112e-05f));
}

// Yields 256 when the record has no sound data. A maximum at or below the minimum gives the
// minimum, so math::Rand is not called with an empty span.
int32_t LocType::GenerateBackgroundSoundRandomRate() const {
    if (!m_sound) return 256;
    const int32_t span = m_sound->rateMax - m_sound->rateMin;
    return m_sound->rateMin + (span > 0 ? math::Rand(span) : 0);
}

// Caps the index at the last variant, so 7 with three variants becomes 2. Negative values pass
// through and mean no forced index; with no variants the result is negative too.
void LocType::SetMultiLocIndex(int index) {
    const int last = int(m_multiIds.size()) - 1;
    m_multiLocIndex = index < last ? index : last;
}

// The unsigned sum turns -1 into 0, so with three variants the index goes -1, 0, 1, 2, 0.
void LocType::IncrementMultiLocIndex() {
    if (m_multiIds.empty()) return;
    m_multiLocIndex = int32_t((uint32_t(m_multiLocIndex) + 1u) % uint32_t(m_multiIds.size()));
}

// An index in range is taken as it is, and -1 stored there means no location. Any other index,
// including a selector of -1, falls back on the end of the list: for ids {10, 20, -1}, strict
// looks at the last entry only and reports MISSING, while the loose search walks back to 20.
const DataStatus* LocType::GetMultiLoc(shared_ptr<LocType>& out, int index, bool strict) const {
    TVK_ASSERT_MSG(IsMultiLoc(), "IsMultiLoc()");
    auto lookUp = [&](int32_t id) -> const DataStatus* {
        if (id == -1) {
            out.reset();
            return &DataStatus::MISSING;
        }
        LocTypeList* list = static_cast<LocTypeList*>(m_list);
        out = list != nullptr ? list->List(id) : nullptr;
        return out ? &DataStatus::READY : &DataStatus::NOTLOADED;
    };
    const int size = int(m_multiIds.size());
    if (index >= 0 && index < size) return lookUp(m_multiIds[size_t(index)]);
    for (int i = size - 1; i >= 0; --i) {
        const int32_t id = m_multiIds[size_t(i)];
        if (id != -1) return lookUp(id);
        if (strict) break;
    }
    out.reset();
    return &DataStatus::MISSING;
}

// Fixes the precedence: forced index, then variable bit, then variable. The result is -1 when none
// applies, which GetMultiLoc treats as out of range.
int32_t LocType::SelectorFor(const PlayerVarDomain* domain, const ConfigProvider* provider) const {
    if (m_multiLocIndex >= 0) return m_multiLocIndex;
    if (domain == nullptr) return -1;
    if (m_multiVarBit != -1) return GetPlayerVarBitInt(*domain, provider, m_multiVarBit);
    if (m_multiVar != -1) return GetPlayerVarInt(*domain, provider, m_multiVar);
    return -1;
}

// A plain location is its own answer, which needs the object to be owned by a shared_ptr. For the
// rest, having a domain also makes the fallback strict.
const DataStatus* LocType::GetMultiLoc(shared_ptr<LocType>& out, const PlayerVarDomain* domain,
                                       const ConfigProvider* provider) {
    if (!IsMultiLoc()) {
        out = shared_from_this();
        return &DataStatus::READY;
    }
    return GetMultiLoc(out, SelectorFor(domain, provider), domain != nullptr);
}

// Reports the raw variable reading, ignoring any forced index. The ids are filled in before the
// checks, so they are set even on MISSING. With no provider, or a variable that is not found, the
// value stays 0 and the status is still READY.
const DataStatus* LocType::GetMultiLocValue(int& value, int& variableId, int& variableBitId, int& variableBitBaseId,
                                            const PlayerVarDomain* domain, const ConfigProvider* provider) const {
    value = 0;
    variableId = m_multiVar;
    variableBitId = m_multiVarBit;
    variableBitBaseId = -1;
    if (domain == nullptr) return &DataStatus::MISSING;
    if (provider == nullptr) return &DataStatus::READY;
    if (m_multiVarBit != -1) {
        const shared_ptr<VarBitType>& bit = provider->GetVarBitType(m_multiVarBit);
        if (bit) {
            if (bit->GetBaseVar()) variableBitBaseId = bit->GetBaseVar()->GetMyID();
            value = domain->GetVarBitValue(bit);
        }
    } else if (m_multiVar != -1) {
        const shared_ptr<VarType>& var = provider->GetVarType(VarDomainType::PLAYER, m_multiVar);
        if (var) value = domain->GetVarValue(var).GetInt();
    }
    return &DataStatus::READY;
}

// Keeps the last result so that repeated calls with the same base and selector skip the list
// lookup. It holds one base at a time.
const DataStatus* LocType::MultiLocTypeCache::GetMultiLoc(shared_ptr<LocType>& out, const shared_ptr<LocType>& base,
                                                         const PlayerVarDomain* domain,
                                                         const ConfigProvider* provider) {
    TVK_ASSERT_MSG(base != nullptr, "baseLocType");
    if (!base->IsMultiLoc()) {
        out = base;
        return &DataStatus::READY;
    }
    if (base != m_base) {
        m_base = base;
        // Without this reset, a new base whose selector equals the old one would be given the
        // previous base's variant.
        m_lastValue.reset();
        m_varBit.reset();
        m_var.reset();
        if (domain != nullptr && provider != nullptr) {
            if (base->m_multiVarBit != -1) {
                m_varBit = provider->GetVarBitType(base->m_multiVarBit);
            } else if (base->m_multiVar != -1) {
                m_var = provider->GetVarType(VarDomainType::PLAYER, base->m_multiVar);
            }
        }
    }
    // Repeats the precedence of SelectorFor with the variable types already looked up; the two
    // must stay in step, or the cached and direct paths could pick different variants.
    int32_t selector = -1;
    if (base->m_multiLocIndex >= 0) {
        selector = base->m_multiLocIndex;
    } else if (domain != nullptr) {
        if (m_varBit) {
            selector = domain->GetVarBitValue(m_varBit);
        } else if (m_var) {
            selector = domain->GetVarValue(m_var).GetInt();
        }
    }
    if (m_lastValue && *m_lastValue == selector) {
        out = m_result;
        return m_status;
    }
    m_lastValue = selector;
    m_status = base->GetMultiLoc(m_result, selector, domain != nullptr);
    // Forgetting the selector makes the next call try again; otherwise NOTLOADED would be returned
    // until the selector or the base changed.
    if (m_status == &DataStatus::NOTLOADED) m_lastValue.reset();
    out = m_result;
    return m_status;
}

// The work is passed to a function installed in ConfigModels, which must be in place before the
// first call.
const DataStatus* LocType::GetModels(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                     LocShape shape, tvk::Rotation90 rotation, bool mirror,
                                     const LocTypeCustomisation* customisation, AssetJobPriority priority) const {
    TVK_ASSERT_MSG(ConfigModels::Get().locModels != nullptr, "the asset builder installs the model hooks");
    return ConfigModels::Get().locModels(*this, core, builder, request, shape, rotation, mirror, customisation,
                                         priority);
}

// Maps a placed shape to the one whose models are looked up. Wall decorations all use shape 4, and
// the eighth turn of a diagonal centre piece comes from LocShapes::GetShapeOffsetAndRotation
// instead.
LocShape LocType::ModelShape(LocShape shape) {
    if (shape == LocShape::CENTREPIECE_DIAGONAL) shape = LocShape::CENTREPIECE_STRAIGHT;
    if (LocShapes::IsWallDecorShape(shape)) shape = LocShape::WALLDECOR_STRAIGHT_NOOFFSET;
    if (shape == LocShape::WALL_L_ALT) shape = LocShape::WALL_L;
    return shape;
}

int LocType::FindShapeIndex(LocShape shape) const {
    for (size_t i = 0; i < m_shapes.size(); ++i) {
        if (m_shapes[i] == shape) return int(i);
    }
    return -1;
}

// Tells whether the files for a shape are ready. A record with no models has nothing to wait for
// and answers true; without an owning list there is no provider to ask, so the answer is false.
bool LocType::CheckModel(LocShape shape) const {
    if (m_models.empty()) return true;
    if (shape == LocShape::WALL_L_ALT) shape = LocShape::WALL_L;
    if (shape == LocShape::WALLDECOR_DIAGONAL_BOTH_ALT) shape = LocShape::WALLDECOR_DIAGONAL_BOTH;
    const LocTypeList* list = static_cast<const LocTypeList*>(m_list);
    if (list == nullptr) return false;
    bool ready = true;
    for (size_t i = 0; i < m_shapes.size() && i < m_models.size(); ++i) {
        if (m_shapes[i] != shape) continue;
        // Every file is asked for, so that all of them are requested at once.
        for (int32_t id : m_models[i]) {
            if (list->GetResourceProvider().FileReady(*CaskArchive::CASK_MODELSMW7, uint32_t(id), 0, &Priority::HIGH,
                                                      true) != &DataStatus::READY) {
                ready = false;
            }
        }
    }
    return ready;
}

// Packs the model ids 20 bits apart: 5 and 7 give 5 + 7 * 1048576 = 7340037. The shift wraps at 64
// because a larger one is undefined, so the fifth id lands at bit 16. All bits set means the shape
// has no model list.
uint64_t LocType::GetModelHash(LocShape shape) const {
    const int index = FindShapeIndex(ModelShape(shape));
    if (index < 0 || size_t(index) >= m_models.size()) return ~uint64_t(0);
    uint64_t hash = 0;
    unsigned shift = 0;
    for (int32_t id : m_models[size_t(index)]) {
        hash |= uint64_t(int64_t(id)) << (shift % 64u);
        shift += 20;
    }
    return hash;
}

// Searches downward from the level below, over the footprint plus one tile on each side, and stops
// at the first roof-removing tile: x 10 with width 2 covers 9 to 12. A link below that tile
// returns level itself, otherwise the level found; -1 means none.
int LocType::GetMaxRemoveRoofLevel(const LinkMap& map, int level, uint32_t x, uint32_t z, tvk::Rotation90 r) const {
    const uint32_t width = uint32_t(GetGridWidth(r)), length = uint32_t(GetGridLength(r));
    for (int d = level - 1; d >= 0; --d) {
        // Unsigned, as the scene's tiles are: at x or z 0 the level's scan is
        // empty.
        for (uint32_t i = x - 1; i <= x + width; ++i) {
            for (uint32_t j = z - 1; j <= z + length; ++j) {
                if (map.IsRemoveRoof(d, i, j)) return map.IsLinkBelow(i, j) ? level : d;
            }
        }
    }
    return -1;
}

// The scan starts one before the tile, held at 0, and ends one past the far edge: x 10 with width
// 1 covers 9 to 12. Heights that are not ready or not positive are skipped and cannot make the
// ground uneven.
bool LocType::GetLocationOnFlatGround(const LocType& loc, int height, const HeightMap& map, int level, uint32_t x,
                                      uint32_t z, tvk::Rotation90 r, bool flag) const {
    const int width = loc.GetGridWidth(r), length = loc.GetGridLength(r);
    const int x0 = int(x) - 1 > 0 ? int(x) - 1 : 0, z0 = int(z) - 1 > 0 ? int(z) - 1 : 0;
    for (int i = x0; i <= int(x) + width + 1; ++i) {
        for (int j = z0; j <= int(z) + length + 1; ++j) {
            int h = 0;
            if (map.GetTileHeight(h, level, i, j, flag) == &DataStatus::READY && h > 0 && h != height) return false;
        }
    }
    return true;
}

int LocType::GetLocationHeight(const LocType& loc, const HeightMap& map, int level, uint32_t x, uint32_t z,
                               tvk::Rotation90 r, bool flag) const {
    const float cx = float(x) + float(loc.GetGridWidth(r)) * 0.5f;
    const float cz = float(z) + float(loc.GetGridLength(r)) * 0.5f;
    const int lowX = int(std::floor(cx)), highX = int(std::ceil(cx));
    const int lowZ = int(std::floor(cz)), highZ = int(std::ceil(cz));
    const int samples[4][2] = {{lowX, lowZ}, {highX, lowZ}, {highX, highZ}, {lowX, highZ}};
    int sum = 0, count = 0;
    for (const auto& sample : samples) {
        int h = 0;
        const DataStatus* status = map.GetTileHeight(h, level, sample[0], sample[1], flag);
        if (status == &DataStatus::NOTLOADED) return -1;
        if (status == &DataStatus::READY) {
            sum += h;
            ++count;
        }
    }
    return count != 0 ? sum / count : 0;
}

// Hill modes 1, 2, 3 and 5 fill heights; 4 and 5 fill heightsAbove. The mode comes from this
// record but the footprint from loc. On false some terrain is not loaded yet, and heights is left
// empty rather than half filled.
bool LocType::GetHillData(Array<Array<int>>& heights, Array<Array<int>>& heightsAbove, const LocType& loc,
                          const HeightMap& map, int level, uint32_t x, uint32_t z, tvk::Rotation90 r, bool flag) const {
    const int width = loc.GetGridWidth(r), length = loc.GetGridLength(r);
    auto fill = [&](Array<Array<int>>& grid, int fromLevel, bool water) {
        grid.clear();
        // Three extra entries cover x - 1 up to x + width + 1, so index 1 is the location's own
        // tile.
        grid.set_max_size(uint32_t(width + 3), 0);
        for (int i = 0; i < width + 3; ++i) {
            Array<int>& column = grid[uint32_t(i)];
            column.set_max_size(uint32_t(length + 3), 0);
            for (int j = 0; j < length + 3; ++j) {
                if (map.GetTileHeight(column[uint32_t(j)], fromLevel, int(x) + i - 1, int(z) + j - 1, water) ==
                    &DataStatus::NOTLOADED) {
                    return false;
                }
            }
        }
        return true;
    };
    const int type = m_hillChangeType;
    if (type == 1 || type == 2 || type == 3 || type == 5) {
        if (!fill(heights, level, flag)) {
            heights.clear();
            return false;
        }
    }
    // From level 3 up nothing is read for the level above, and the call succeeds with heightsAbove
    // untouched.
    if (level > 2 || (type != 4 && type != 5)) return true;
    if (!fill(heightsAbove, flag ? level + 1 : level, true)) {
        heights.clear();
        heightsAbove.clear();
        return false;
    }
    return true;
}

// The operators on r are turns, not arithmetic: at turn 1 a resize of {2, 1, 1} becomes {1, 1, 2}
// and an offset of {4, 0, 0} becomes {0, 0, 4}. The offset is added after scaling, so the resize
// does not multiply it.
math::Matrix44T<float> LocType::GetLocationWorldMatrix(const math::Matrix44T<float>& placement, tvk::Rotation90 r) const {
    using math::operator*;
    using math::operator-;
    math::Matrix44T<float> world = placement;
    world.ApplyScaling(m_resize * r);
    world.SetPos(world.GetPos() + (m_offset - r));
    return world;
}

// The model cache is held beside the base list's own cache, so it has to be reset here as well.
void LocTypeList::CacheReset() {
    BaseTemplateConfigTypeList<LocType>::CacheReset();
    m_modelCache.Reset();
}

void LocTypeList::CacheClean(unsigned int age) {
    BaseTemplateConfigTypeList<LocType>::CacheClean(age);
    m_modelCache.m_cache.Clean(age);
}

}  // namespace tvk::game
