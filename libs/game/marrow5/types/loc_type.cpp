#include "game/marrow5/types/loc_type.h"

#include <cstdlib>

#include "game/marrow5/types/localised_text.h"
#include "game/marrow5/types/record_readers.h"
#include "math/random/random.h"

namespace tvk::game {

namespace {
int32_t IdOrNone(uint16_t id) { return id == 0xFFFF ? -1 : int32_t(id); }
}  // namespace

LocType::LocType(BaseConfigTypeList* list, int32_t id) : ConfigType<LocType>(list, id) {
    const LocTypeList* locs = static_cast<const LocTypeList*>(list);
    m_opNames[5] = LocalisedText::For(LocalisedText::EXAMINE, locs != nullptr ? locs->GetLanguage() : nullptr);
}

LocType::LocationSoundData& LocType::MakeLocationSoundData() {
    if (!m_sound) m_sound = LocationSoundData::Pool::MakeShared();
    return *m_sound;
}

const DataStatus* LocType::DecodeType(Packet& packet, unsigned int opcode) {
    const LocTypeList* locs = static_cast<const LocTypeList*>(m_list);
    switch (opcode) {
        case 1: {
            const uint8_t count = packet.g1();
            m_shapes.clear();
            m_models.clear();
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
                m_shapes.push_back(packet.g1s());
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
        case 65: m_resize.x = float(packet.g2()) / 128.0f; break;
        case 66: m_resize.y = float(packet.g2()) / 128.0f; break;
        case 67: m_resize.z = float(packet.g2()) / 128.0f; break;
        case 69: m_flag69 = packet.g1() == 1; break;
        case 70: m_offset.x = float(packet.g2s() * 4); break;
        case 71: m_offset.y = float(packet.g2s() * -4); break;
        case 72: m_offset.z = float(packet.g2s() * 4); break;
        case 73: m_notGroundDecor = true; break;
        case 74: m_forceWalkable = true; break;
        case 75: m_raiseEntities = packet.g1(); break;
        case 77:
        case 92: DecodeMulti(packet, opcode == 92); break;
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
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
                VFXAttachmentRawData& raw = m_vfx.emplace_back();
                packet.gArrayBuffer(raw.data(), 0, raw.size());
            }
            if (!packet.Ok()) m_vfx.clear();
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

void LocType::DecodeFilter(Packet& packet, float& high, float& low, float& q) {
    high = float(packet.g2());
    low = float(packet.g2());
    q = float(packet.g2()) * 0.001f;
}

void LocType::DecodeMulti(Packet& packet, bool withDefault) {
    m_multiVarBit = IdOrNone(packet.g2());
    m_multiVar = IdOrNone(packet.g2());
    const int32_t defaultId = withDefault ? packet.gSmart2or4s() : -1;
    const uint16_t count = packet.gSmart1or2();
    m_multiIds.clear();
    for (uint32_t i = 0; i <= count && packet.Ok(); ++i) m_multiIds.push_back(packet.gSmart2or4s());
    m_multiIds.push_back(defaultId);
}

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

void LocType::PostDecode() {
    if (m_active == -1) {
        m_active = 0;
        if (m_shapes.size() == 1 && m_shapes[0] == 10) m_active = 1;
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

bool LocType::CastsShadows(int8_t shape) const {
    if (!m_castsShadows) return false;
    return shape == GROUNDDECOR ? m_groundDecorShadow : true;
}

bool LocType::RaiseEntities(int8_t shape, bool flag) const {
    if (flag) return false;
    if (shape == 10 || shape == 11) return m_raiseEntities == 1;
    if (shape == GROUNDDECOR) return m_raiseObjectGroundDecor != 0;
    return false;
}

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

int32_t LocType::GenerateBackgroundSoundRandomRate() const {
    if (!m_sound) return 256;
    const int32_t span = m_sound->rateMax - m_sound->rateMin;
    return m_sound->rateMin + (span > 0 ? math::Rand(span) : 0);
}

}  // namespace tvk::game
