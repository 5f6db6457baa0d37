/*
 * Decodes NPC records, sorts their options into attack, examine and first other one, follows the
 * switch to another NPC and passes model building to an installed hook. The constructor seeds the
 * examine option, DecodeType fills the fields opcode by opcode, and PostDecode reads the finished
 * options, so it has to come last. GetBodyModels and GetHeadModels meet in GetModels, which
 * resolves the switch before it calls the hook. The list gives decoding its language and world
 * type and owns the caches of built models.
 */
#include "game/marrow5/types/npc_type.h"

#include "core/assert.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/vars/player_var_domain.h"
#include "game/marrow5/vars/player_var_values.h"
#include "game/marrow5/types/npc_type_customisation.h"
#include "game/marrow5/types/record_readers.h"

namespace tvk::game {

NPCType::NPCType(BaseConfigTypeList* list, int32_t id) : ConfigType<NPCType>(list, id) {
    const NPCTypeList* npcs = static_cast<const NPCTypeList*>(list);
    // Slot 5 is out of reach of the option opcodes, which write slots 0 to 4, so this text stays
    // as the last option. The list may be null, hence the null language.
    m_opNames[5] = LocalisedText::For(LocalisedText::EXAMINE, npcs != nullptr ? npcs->GetLanguage() : nullptr);
}

std::vector<int32_t> NPCType::ReadModels(Packet& packet) {
    const uint8_t count = packet.g1();
    std::vector<int32_t> models;
    // The count comes from the data, so a packet that runs out ends the loop early instead of
    // adding up to 255 bogus ids.
    for (uint8_t i = 0; i < count && packet.Ok(); ++i) models.push_back(packet.gSmart2or4s());
    return models;
}

void NPCType::SetPerOpValue(size_t slot, int32_t value) {
    // Allocated on first use: an empty list means that no option has a value, otherwise there are
    // six entries with -1 for those not set. Callers keep the slot within 0 to 5.
    if (m_perOpValues.empty()) m_perOpValues.assign(6, -1);
    m_perOpValues[slot] = value;
}

const DataStatus* NPCType::DecodeType(Packet& packet, unsigned int opcode) {
    const NPCTypeList* npcs = static_cast<const NPCTypeList*>(m_list);
    switch (opcode) {
        case 1: m_bodyModels = ReadModels(packet); break;
        case 2: m_name = packet.gStringCP1252ToUTF8(false); break;
        case 12: m_gridSize = packet.g1(); break;
        case 30: case 31: case 32: case 33: case 34: m_opNames[opcode - 30] = packet.gStringCP1252ToUTF8(false); break;
        case 39:
        // The signed byte times five spans -640 to 635, which fits the 16-bit field.
        case 101: m_op101Value = int16_t(packet.g1s() * 5); break;
        case 40: ReadReplacementPairs(packet, m_recolSource, m_recolDest); break;
        case 41: ReadReplacementPairs(packet, m_rematSource, m_rematDest); break;
        case 42: m_recolPalette = ReadCountedList<uint8_t, 1>(packet); break;
        case 44: m_recolSlots = SlotMapFromMask(packet.g2()); break;
        case 45: m_rematSlots = SlotMapFromMask(packet.g2()); break;
        case 60: m_headModels = ReadModels(packet); break;
        case 93: m_op93Flag = false; break;
        case 95: m_visibleCombatLevel = packet.g2(); break;
        // Stored in 128ths: 128 keeps the size, 192 gives 1.5. This opcode sets both horizontal
        // axes, and opcode 98 sets the height by itself.
        case 97: m_resize.x = m_resize.z = float(packet.g2()) / 128.0f; break;
        case 98: m_resize.y = float(packet.g2()) / 128.0f; break;
        case 99: m_alwaysOnTop = true; break;
        // The byte is a signed offset from the default of 64: -10 gives 54.
        case 100: m_ambient = uint16_t(packet.g1s() + 64); break;
        case 102: DecodeHeadIcons(packet); break;
        case 103: m_turnSpeed = packet.g2(); break;
        case 106:
        case 118:
            ReadMultiVariants(packet, opcode == 118, VariantCount::SMART, VariantIds::G2, m_multiVarBit, m_multiVar,
                              m_multiChildren);
            break;
        case 107: m_op107Flag = false; break;
        case 109: m_walkSmoothing = false; break;
        case 111: m_op111Flag = false; break;
        // The values of this opcode and the next are read and dropped, since the packet must move
        // past them for the following opcode to be read correctly.
        case 113: packet.g4(); break;
        case 114: packet.g2(); break;
        case 119: m_op119Value = packet.g1(); break;
        case 121: DecodeBodyOffsets(packet); break;
        case 123: m_overlayHeight = packet.g2(); break;
        case 125: m_op125Value = float(packet.g1s()); break;
        case 127: m_baseAnimationSet = packet.g2(); break;
        case 128: {
            const int32_t speed = packet.g1();
            // Crawl to instant; an id outside them keeps walking.
            if (speed <= 3) m_moveSpeed = speed;
            break;
        }
        case 134:
            for (int32_t& sound : m_backgroundSounds) sound = IdOrNone(packet.g2());
            m_backgroundSoundRange = packet.g1();
            // Worked out afresh from the four sounds, so a repeated opcode with no sounds turns
            // the flag off again.
            m_backgroundMovementSound = false;
            for (int32_t sound : m_backgroundSounds) m_backgroundMovementSound = m_backgroundMovementSound || sound != -1;
            break;
        case 137:
            m_op137Value = packet.g2();
            // Slot 1 is also what opcode 171 writes, so the later of the two wins there, while the
            // separate field keeps this opcode's value.
            SetPerOpValue(1, m_op137Value);
            break;
        case 138: m_icon = packet.gSmart2or4s(); break;
        case 139: m_op139Value = packet.gSmart2or4s(); break;
        case 140: m_backgroundSoundVolume = packet.g1(); break;
        case 141: m_familiar = true; break;
        case 142: m_op142Value = packet.g2(); break;
        case 143: m_alwaysOnBottom = true; break;
        case 150: case 151: case 152: case 153: case 154: {
            // The text is read before the world type is tested, so the packet advances either way.
            // On a free world, or without a list, the slot is emptied, even if opcodes 30 to 34
            // had filled it.
            std::string text = packet.gStringCP1252ToUTF8(false);
            // Members-only options are not offered on a free world.
            m_opNames[opcode - 150] = npcs != nullptr && npcs->IsMembersServer() ? std::move(text) : std::string();
            break;
        }
        case 155:
            // The first three parts are signed bytes, the fourth is unsigned.
            for (int i = 0; i < 3; ++i) m_tint[size_t(i)] = packet.g1s();
            m_tint[3] = packet.g1();
            break;
        case 158: m_reprioritiseAttackOp = 1; break;
        case 159: m_reprioritiseAttackOp = 0; break;
        case 160: m_op160List = ReadCountedList<int32_t, 2>(packet); break;
        case 163: m_roughBounding = packet.g1(); break;
        case 164:
            m_op164Values[0] = packet.g2();
            m_op164Values[1] = packet.g2();
            break;
        case 165: m_op165Value = packet.g1(); break;
        case 168: m_backgroundSoundDropoff = packet.g1(); break;
        case 169: m_op169Flag = false; break;
        case 170: case 171: case 172: case 173: case 174: case 175: SetPerOpValue(opcode - 170, packet.g2()); break;
        case 178: m_castsShadows = false; break;
        case 179: DecodeBounding(packet); break;
        // Stored in steps of 20: a byte of 10 gives 200.
        case 180: m_fadeInDuration = packet.g1() * 20; break;
        case 181:
            m_op181Values[0] = packet.g2();
            m_op181Values[1] = packet.g1();
            break;
        case 182: m_op182Flag = true; break;
        case 184: m_highlightOverride = packet.g1(); break;
        case 185: m_fastPicking = false; break;
        case 249: DecodeParams(packet); break;
        case 252: m_animationStateMachine = packet.g2(); break;
        default: LOG_ERROR("Unrecognised .npc config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

void NPCType::DecodeHeadIcons(Packet& packet) {
    const uint8_t mask = packet.g1();
    // Counts slots up to the highest set bit, not the set bits: mask 5 (binary 101) gives three
    // slots, with slot 1 left at -1. This keeps each icon at its own slot number.
    size_t n = 0;
    while (n < 8 && (mask >> n) != 0) ++n;
    m_headIconGraphics.assign(n, -1);
    m_headIconIndices.assign(n, -1);
    for (size_t j = 0; j < n && packet.Ok(); ++j) {
        // A clear bit has no bytes in the packet, so nothing may be read for it.
        if (((mask >> j) & 1) == 0) continue;
        m_headIconGraphics[j] = packet.gSmart2or4s();
        m_headIconIndices[j] = int16_t(packet.gSmart1Or2Minus1());
    }
}

void NPCType::DecodeBodyOffsets(Packet& packet) {
    // Sized by the body models read so far, so opcode 1 has to come before this one for its
    // offsets to be kept. Models without an entry get a zero offset.
    m_bodyOffsets.resize(m_bodyModels.size(), math::Vector3(0.0f, 0.0f, 0.0f));
    const uint8_t count = packet.g1();
    for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
        // All four bytes are read before the index is tested, so a dropped entry does not shift
        // the ones after it.
        const uint8_t index = packet.g1();
        const float x = packet.g1s();
        const float y = packet.g1s();
        const float z = packet.g1s();
        // An offset of a body model the record does not have is dropped.
        if (index < m_bodyOffsets.size()) {
            m_bodyOffsets[index] = math::Vector3(x, y, z);
        } else {
            LOG_WARN("NPCType: npc %d offsets body model %u of %u; dropped", m_id, unsigned(index),
                     unsigned(m_bodyOffsets.size()));
        }
    }
}

void NPCType::DecodeBounding(Packet& packet) {
    m_customBounding = ReadCustomBounding(packet);
    if (!m_customBounding) LOG_WARN("NPCType: npc %d has an invalid custom bounding box; it is not used", m_id);
}

void NPCType::PostDecode() {
    // Only the other edition's game mode reprioritises the attack option.
    if (m_reprioritiseAttackOp == -1) m_reprioritiseAttackOp = 0;
    const NPCTypeList* npcs = static_cast<const NPCTypeList*>(m_list);
    const Language* language = npcs != nullptr ? npcs->GetLanguage() : nullptr;
    const std::string attack = LocalisedText::For(LocalisedText::ATTACK, language);
    const std::string examine = LocalisedText::For(LocalisedText::EXAMINE, language);
    // The first match takes each role, and one slot takes only one. With a talk option in slot 0,
    // attack in slot 1 and the seeded examine in slot 5, the first unique option is 0, attack 1
    // and examine 5. A second attack text falls through and can become the first unique option.
    for (int32_t i = 0; i < 6; ++i) {
        const std::string& op = m_opNames[size_t(i)];
        if (op.empty()) continue;  // no option here, whatever the language's texts
        if (m_attackOp == NO_OP && op == attack) {
            m_attackOp = i;
        } else if (m_examineOp == NO_OP && op == examine) {
            m_examineOp = i;
        } else if (m_firstUniqueOp == NO_OP) {
            m_firstUniqueOp = i;
        }
    }
}

shared_ptr<NPCType> NPCType::GetMultiNPC(bool& isNull, const PlayerVarDomain* domain,
                                         const ConfigProvider& provider) {
    return ResolveMulti(isNull, domain, &provider);
}

shared_ptr<NPCType> NPCType::GetMultiNPC(const VarContainerSparse* vars, const ConfigProvider* provider) {
    bool isNull = false;
    // The flag is dropped here, so an empty result may mean either no NPC or a child that is not
    // loaded.
    return ResolveMulti(isNull, vars, provider);
}

shared_ptr<NPCType> NPCType::ResolveMulti(bool& isNull, const VarDomain* vars, const ConfigProvider* provider) {
    isNull = false;
    if (m_multiChildren.empty() || vars == nullptr) return this->shared_from_this();
    // The variable bit goes before the variable, and with neither the selector stays -1. For
    // children 10, 11, -1, 12, selector 0 picks 10, 2 picks no NPC, and 3 or more, or a negative
    // value, picks the default 12.
    int32_t selector = -1;
    if (m_multiVarBit != -1) {
        selector = GetPlayerVarBitInt(*vars, provider, m_multiVarBit);
    } else if (m_multiVar != -1) {
        selector = GetPlayerVarInt(*vars, provider, m_multiVar);
    }
    // The last child is the default: values past the children read pick it.
    const int32_t child = selector >= 0 && size_t(selector) + 1 < m_multiChildren.size()
                              ? m_multiChildren[size_t(selector)]
                              : m_multiChildren.back();
    // NullNpcType is itself an empty pointer, so only isNull tells a switch to no NPC from a child
    // that is not loaded yet.
    if (child == -1) {
        isNull = true;
        return NullNpcType;
    }
    if (m_list == nullptr) return shared_ptr<NPCType>();
    return static_cast<NPCTypeList*>(m_list)->List(child);
}

uint64_t NPCType::ModelKey(int32_t id, const NPCTypeCustomisation* customisation) {
    const uint64_t counter = customisation != nullptr ? customisation->GetUniqueID() >> 32 : 0;
    // The id is cast to 32 unsigned bits so that a negative one cannot spread into the counter's
    // half. Counter 3 with id 5 gives 0x0000000300000005.
    return counter << 32 | uint32_t(id);
}

NPCTypeList* NPCType::GetNPCTypeList() const {
    // An NPC is only ever decoded for the NPC list.
    return static_cast<NPCTypeList*>(m_list);
}

const DataStatus* NPCType::GetBodyModels(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                         const NPCTypeCustomisation* customisation, const PlayerVarDomain* domain,
                                         const ConfigProvider* provider) {
    return GetModels(ModelType::BODY, core, builder, request, customisation, domain, provider);
}

const DataStatus* NPCType::GetHeadModels(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                         const NPCTypeCustomisation* customisation, const PlayerVarDomain* domain,
                                         const ConfigProvider* provider) {
    return GetModels(ModelType::HEAD, core, builder, request, customisation, domain, provider);
}

const DataStatus* NPCType::GetModels(ModelType type, graphics::MW7Core* core, AssetBuilder& builder,
                                     ModelBuildRequest& request, const NPCTypeCustomisation* customisation,
                                     const PlayerVarDomain* domain, const ConfigProvider* provider) {
    if (!m_multiChildren.empty() && domain != nullptr && provider != nullptr) {
        bool isNull = false;
        // Holding the pointer here keeps the child alive through the nested call below.
        const shared_ptr<NPCType> resolved = GetMultiNPC(isNull, domain, *provider);
        // A switch to no NPC never builds anything: saying so ends the wait.
        if (isNull) return &DataStatus::MISSING;
        if (resolved == nullptr) return &DataStatus::NOTLOADED;
        // The null domain makes the child skip its own switch, so just one level is followed and
        // records that switch to each other cannot recurse forever. The child then builds from its
        // own model lists, with the same customisation.
        if (resolved.get() != this) return resolved->GetModels(type, core, builder, request, customisation, nullptr, provider);
    }
    TVK_ASSERT_MSG(s_getModel != nullptr, "no asset builder has installed how NPCs build models");
    // If execution goes on past the assert, the caller gets a final status rather than a call
    // through a null pointer.
    if (s_getModel == nullptr) return &DataStatus::MISSING;
    return s_getModel(*this, type, core, builder, request, type == ModelType::BODY ? m_bodyModels : m_headModels,
                      customisation, provider);
}

void NPCTypeList::SetMembersServer(bool membersServer) {
    // Set before the reset, so that records decoded afterwards see the new world type. The base
    // class's reset is named explicitly to keep the built models: the world type changes only
    // option texts, not models.
    m_membersServer = membersServer;
    BaseTemplateConfigTypeList<NPCType>::CacheReset();
}

void NPCTypeList::CacheReset() {
    BaseTemplateConfigTypeList<NPCType>::CacheReset();
    m_bodyModelCache.Reset();
    m_headModelCache.Reset();
}

void NPCTypeList::CacheClean(unsigned int age) {
    // The same age limit goes to the records and to both model caches.
    BaseTemplateConfigTypeList<NPCType>::CacheClean(age);
    m_bodyModelCache.Clean(age);
    m_headModelCache.Clean(age);
}

}  // namespace tvk::game
