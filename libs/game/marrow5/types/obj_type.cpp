/*
 * Decodes item records, completes them and routes requests for their models. ObjTypeList hands its
 * default options to each new item; the item then reads its opcodes, and ListPostDecode turns
 * records with a template and a link into certificates, shards, lent or bought items. It looks
 * both up through the same list, so completion is recursive. Members' items fall back to the
 * default options and lose trade and quests last, unless the list is for a members' server. Model
 * calls go through one installed hook, s_getModel, and the list cleans and resets its model cache
 * together with its records.
 */
#include "game/marrow5/types/obj_type.h"

#include <algorithm>

#include "core/assert.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/types/localised_text.h"
#include "game/marrow5/types/obj_type_customisation.h"
#include "game/marrow5/types/param_type.h"
#include "game/marrow5/types/record_readers.h"

namespace tvk::game {

namespace {
// Maps 0 to 65535 onto -32768 to 32767 by plain arithmetic: 65535 becomes -1, 32768 becomes -32768
// and 32767 is unchanged.
int32_t Signed16(uint16_t v) { return v >= 32768 ? int32_t(v) - 65536 : int32_t(v); }
}  // namespace

ObjType::ObjType(BaseConfigTypeList* list, int32_t id) : ConfigType<ObjType>(list, id) {
    // Copies the defaults before decoding, so an option opcode overwrites only its own slot.
    // Without a list both stay as their members initialise them.
    if (const ObjTypeList* objs = static_cast<const ObjTypeList*>(list)) {
        m_ops = objs->GetDefaultOps();
        m_iops = objs->GetDefaultIops();
    }
}

const DataStatus* ObjType::Decode(Packet& packet) {
    // Set before the opcodes are read, as opcode 15 can only clear it.
    m_tradeable = true;
    return ConfigType<ObjType>::Decode(packet);
}

const DataStatus* ObjType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_model = packet.gSmart2or4s(); break;
        case 2: m_name = packet.gStringCP1252ToUTF8(false); break;
        case 3: m_text3 = packet.gStringCP1252ToUTF8(false); break;
        case 4: m_zoom2d = packet.g2(); break;
        case 5: m_angle2d[0] = int16_t(packet.g2()); break;
        case 6: m_angle2d[1] = int16_t(packet.g2()); break;
        case 7: m_offset2d[0] = Signed16(packet.g2()); break;
        case 8: m_offset2d[1] = Signed16(packet.g2()); break;
        // Opcodes 11, 165 and 178 write the same field with 1, 2 and 0, so the last one in the
        // record wins.
        case 11: m_stackable = 1; break;
        case 12: m_cost = packet.g4s(); break;
        case 13: m_wearPos[0] = packet.g1(); break;
        case 14: m_wearPos[1] = packet.g1(); break;
        case 15: m_tradeable = false; break;
        case 16: m_members = true; break;
        case 23: m_male.wearModel1 = packet.gSmart2or4s(); break;
        case 24: m_male.wearModel2 = packet.gSmart2or4s(); break;
        case 25: m_female.wearModel1 = packet.gSmart2or4s(); break;
        case 26: m_female.wearModel2 = packet.gSmart2or4s(); break;
        case 27: m_wearPos[2] = packet.g1(); break;
        // These reach slots 0 to 4 only; slot 5 keeps the default the list gave, the examine
        // option.
        case 30: case 31: case 32: case 33: case 34: m_ops[opcode - 30] = packet.gStringCP1252ToUTF8(false); break;
        case 35: case 36: case 37: case 38: case 39: m_iops[opcode - 35] = packet.gStringCP1252ToUTF8(false); break;
        case 40: ReadReplacementPairs(packet, m_recolSource, m_recolDest); break;
        case 41: ReadReplacementPairs(packet, m_rematSource, m_rematDest); break;
        case 42: m_recolPalette = ReadCountedList<uint8_t, 1>(packet); break;
        case 43:
            m_value43 = packet.g4();
            m_flag43 = true;
            break;
        case 44: m_recolSlots = SlotMapFromMask(packet.g2()); break;
        case 45: m_rematSlots = SlotMapFromMask(packet.g2()); break;
        case 65: m_stockmarket = true; break;
        case 69: m_value69 = packet.g4s(); break;
        case 78: m_male.wearModel3 = packet.gSmart2or4s(); break;
        case 79: m_female.wearModel3 = packet.gSmart2or4s(); break;
        case 90: m_male.headModel1 = packet.gSmart2or4s(); break;
        case 91: m_female.headModel1 = packet.gSmart2or4s(); break;
        case 92: m_male.headModel2 = packet.gSmart2or4s(); break;
        case 93: m_female.headModel2 = packet.gSmart2or4s(); break;
        case 94: m_category = packet.g2(); break;
        case 95: m_angle2d[2] = int16_t(packet.g2()); break;
        case 96: m_value96 = packet.g1(); break;
        case 97: m_certLink = packet.g2(); break;
        case 98: m_certTemplate = packet.g2(); break;
        case 100: case 101: case 102: case 103: case 104: case 105: case 106: case 107: case 108: case 109:
            // Both lists are made at once and share an index. Slots the record doesn't send keep a
            // threshold of 0, which GetStackSizeAlt skips.
            if (m_countVariants.empty()) {
                m_countVariants.assign(10, 0);
                m_countThresholds.assign(10, 0);
            }
            m_countVariants[opcode - 100] = packet.g2();
            m_countThresholds[opcode - 100] = packet.g2();
            break;
        case 110: case 111: case 112:
            // The first of the three opcodes sets all axes to 1, so an axis that isn't sent stays
            // unscaled. A raw 128 means 1.0 and 192 means 1.5.
            if (!m_resizeSet) {
                m_resize = math::Vector3(1.0f, 1.0f, 1.0f);
                m_resizeSet = true;
            }
            {
                const float scale = float(packet.g2()) / 128.0f;
                if (opcode == 110) m_resize.x = scale;
                if (opcode == 111) m_resize.y = scale;
                if (opcode == 112) m_resize.z = scale;
            }
            break;
        case 113: m_ambient = packet.g1s(); break;
        case 114: m_value114 = int16_t(packet.g1s() * 5); break;
        case 115: m_team = packet.g1(); break;
        case 121: m_lentLink = packet.g2(); break;
        case 122: m_lentTemplate = packet.g2(); break;
        case 125:
        case 126: {
            ObjAppearanceData& appearance = opcode == 125 ? m_male : m_female;
            // Read into locals one by one: C++ doesn't fix the order in which constructor
            // arguments in parentheses are evaluated, so reading them inside the call could swap
            // the axes.
            const float x = packet.g1s();
            const float y = packet.g1s();
            const float z = packet.g1s();
            appearance.offset = math::Vector3(x, y, z);
            break;
        }
        case 131: m_text131 = packet.gStringCP1252ToUTF8(false); break;
        case 132: m_quests = ReadCountedList<int32_t, 2>(packet); break;
        case 134: m_value134 = packet.g1(); break;
        case 139: m_boughtLink = packet.g2(); break;
        case 140: m_boughtTemplate = packet.g2(); break;
        case 142: case 143: case 144: case 145: case 146:
            if (m_opValues.empty()) m_opValues.assign(6, -1);
            m_opValues[opcode - 142] = packet.g2();
            break;
        case 150: case 151: case 152: case 153: case 154:
            if (m_iopValues.empty()) m_iopValues.assign(5, -1);
            m_iopValues[opcode - 150] = packet.g2();
            break;
        case 156: m_castsShadows = false; break;
        case 157: m_randomPosition = true; break;
        case 161: m_shardLink = packet.g2(); break;
        case 162: m_shardTemplate = packet.g2(); break;
        case 163: m_shardCount = packet.g2(); break;
        case 164: m_shardName = packet.gStringCP1252ToUTF8(false); break;
        case 165: m_stackable = 2; break;
        case 167: m_certUntradeable = true; break;
        case 168: m_flag168 = false; break;
        case 178: m_stackable = 0; break;
        case 181: m_cost = packet.g8s(); break;
        case 249: DecodeParams(packet); break;
        // m_lastType still holds the last accepted opcode, which is the useful clue here: if its
        // payload was read with the wrong length, the error shows only at the next opcode.
        default: LOG_ERROR("Unrecognised .obj config code: %u (Last type: %d)", opcode, int(m_lastType));
            return RejectOpcode();
    }
    m_lastType = opcode;
    return &DataStatus::READY;
}

void ObjType::PostDecode() {
    // Done after decoding, so a nonzero opcode 96 value clears the flag wherever it stood in the
    // record.
    if (m_value96 != 0) m_tradeable = false;
}

int32_t ObjType::GetParam(int32_t id, const shared_ptr<ParamType>& type) const {
    return GetParam(id, type ? type->GetDefaultNumber() : 0);
}

const ObjAppearanceData& ObjType::GetAppearance(bool female, const ObjTypeCustomisation* customisation) const {
    if (customisation != nullptr) return customisation->GetAppearance(female);
    return GetAppearance(female);
}

// Packs the id in bits 0 to 31, the kind from bit 32, female at bit 34 and ambient from bit 40, so
// the kind must stay below 4. An ambient of 2 adds 2 << 40. The id goes through uint32_t so that a
// negative one can't spread its sign over the upper bits. Inventory models use the id alone, since
// GetModel fixes the other inputs.
uint64_t ObjType::ModelKey(int32_t id, ModelKind kind, bool female, uint16_t ambient) {
    if (kind == ModelKind::INVENTORY) return uint32_t(id);
    return uint64_t(ambient) << 40 | uint64_t(female ? 1 : 0) << 34 | uint64_t(kind) << 32 | uint32_t(id);
}

ObjTypeList* ObjType::GetObjTypeList() const {
    // An item is only ever decoded for the item list.
    return static_cast<ObjTypeList*>(m_list);
}

namespace {
const DataStatus* NoHook() {
    TVK_ASSERT_MSG(false, "no asset builder has installed how items build models");
    return &DataStatus::MISSING;
}
}  // namespace

const DataStatus* ObjType::GetModel(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request) const {
    if (s_getModel == nullptr) return NoHook();
    return s_getModel(*this, ModelKind::INVENTORY, core, builder, request, false, nullptr, 0, nullptr);
}

const DataStatus* ObjType::GetStackModel(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                         int64_t count) {
    const ObjType* variant = GetStackSizeAlt(count);
    if (variant == nullptr) return &DataStatus::MISSING;
    return variant->GetModel(core, builder, request);
}

const DataStatus* ObjType::GetBodyModel(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                        bool female, const shared_ptr<ObjTypeCustomisation>& customisation,
                                        uint16_t ambient, const shared_ptr<PlayerModel>& player) const {
    if (s_getModel == nullptr) return NoHook();
    return s_getModel(*this, ModelKind::BODY, core, builder, request, female, customisation.get(), ambient,
                      player.get());
}

const DataStatus* ObjType::GetHeadModel(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                        bool female, const shared_ptr<ObjTypeCustomisation>& customisation,
                                        uint16_t ambient, const shared_ptr<PlayerModel>& player) const {
    if (s_getModel == nullptr) return NoHook();
    return s_getModel(*this, ModelKind::HEAD, core, builder, request, female, customisation.get(), ambient,
                      player.get());
}

const ObjType* ObjType::GetStackSizeAlt(int64_t count) {
    if (m_countVariants.empty() || count < 2) return this;
    int32_t chosen = -1;
    // There is no early exit: the last slot whose threshold is reached wins, so thresholds need to
    // ascend. With thresholds 2, 3 and 5, a count of 4 picks the second variant.
    for (size_t i = 0; i < m_countVariants.size(); ++i) {
        if (m_countThresholds[i] != 0 && m_countThresholds[i] <= count) chosen = m_countVariants[i];
    }
    // -1 means no threshold was reached. The result may be null if the list can't supply the
    // variant, which GetStackModel checks.
    if (chosen == -1 || m_list == nullptr) return this;
    return static_cast<ObjTypeList*>(m_list)->List(chosen).get();
}

// Fills this record from two others: base gives the model and its 2D view, link the name,
// membership and most other values. Both must already be complete, since their fields are copied
// as they stand now.
void ObjType::SetupDerivedObject(DerivedObjType kind, const shared_ptr<ObjType>& base, const shared_ptr<ObjType>& link,
                                 const char* text) {
    m_model = base->m_model;
    m_zoom2d = base->m_zoom2d;
    m_angle2d = base->m_angle2d;
    m_offset2d = base->m_offset2d;
    m_name = link->m_name;
    m_members = link->m_members;
    // A certificate is coloured like its template, the other kinds like the item they stand for.
    const ObjType& colours = kind == DerivedObjType::CERTIFICATE ? *base : *link;
    m_recolSource = colours.m_recolSource;
    m_recolDest = colours.m_recolDest;
    m_recolPalette = colours.m_recolPalette;
    m_rematSource = colours.m_rematSource;
    m_rematDest = colours.m_rematDest;
    switch (kind) {
        case DerivedObjType::CERTIFICATE:
            m_cost = link->m_cost;
            m_stackable = 1;
            m_tradeable = link->m_certUntradeable ? false : link->m_tradeable;
            return;
        case DerivedObjType::SHARD: {
            // Replaces the link's name copied above with the record's own from opcode 164.
            m_name = m_shardName;
            // A shard count of 65535 counts as -1; no count leaves the cost whole.
            const int64_t shards = link->m_shardCount == 0xFFFF ? -1 : int64_t(link->m_shardCount);
            // Whole-number division: a cost of 1000 over 50 shards gives 20, and 999 gives 19. The
            // test for 0 keeps the division defined.
            m_cost = shards != 0 ? link->m_cost / shards : link->m_cost;
            m_stackable = 1;
            m_stockmarket = link->m_stockmarket;
            m_tradeable = link->m_tradeable;
            m_category = base->m_category;
            m_opValues = base->m_opValues;
            m_iopValues = base->m_iopValues;
            m_iops = {};
            const ObjTypeList* objs = static_cast<const ObjTypeList*>(m_list);
            m_iops[0] = LocalisedText::For(LocalisedText::SHARD_COMBINE_OP, objs != nullptr ? objs->GetLanguage() : nullptr);
            m_iops[4] = text != nullptr ? text : "";
            return;
        }
        case DerivedObjType::LENT:
        case DerivedObjType::BOUGHT:
            m_cost = 0;
            m_tradeable = false;
            m_stackable = link->m_stackable;
            m_wearPos = link->m_wearPos;
            m_male = link->m_male;
            m_female = link->m_female;
            m_category = link->m_category;
            m_team = link->m_team;
            m_ops = link->m_ops;
            m_iops = link->m_iops;
            // Must follow the copy of the link's options, which would otherwise overwrite the
            // text.
            m_iops[4] = text != nullptr ? text : "";
            // Copies the pointer, not the entries, so both records use one map afterwards.
            m_params = link->m_params;
            m_flag168 = false;
            return;
    }
}

const DataStatus* ObjType::RemoveAutoDisabledParams(const ConfigProvider& provider) {
    if (!m_params || m_params->empty()) return &DataStatus::READY;
    // Keys are collected first because erasing inside the loop would invalidate its iterators.
    std::vector<int32_t> remove;
    const DataStatus* result = &DataStatus::READY;
    for (const auto& [key, value] : *m_params) {
        const shared_ptr<ParamType>& type = provider.GetConfig<ParamType>(key);
        if (!type) {
            // Stops looking at the first parameter type that isn't there. Keys found before it are
            // still removed below, and the caller gets NOTLOADED.
            result = &DataStatus::NOTLOADED;
            break;
        }
        if (type->GetAutoDisable()) remove.push_back(key);
    }
    // The map may be shared with the item this one was derived from, which
    // sees the same change.
    m_params->erase(std::remove_if(m_params->begin(), m_params->end(),
                                   [&](const auto& entry) {
                                       return std::find(remove.begin(), remove.end(), entry.first) != remove.end();
                                   }),
                    m_params->end());
    // Drops only this record's hold on the map; another sharer keeps an empty one.
    if (m_params->empty()) m_params.reset();
    return result;
}

// ---- List ----

ObjTypeList::ObjTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                         const Language* language, CaskResourceProvider& provider,
                         const ConfigProvider* configProvider, bool membersServer)
    : BaseTemplateConfigTypeList<ObjType>(strategy, modeGame, language, provider, *ObjType::GetArchive(),
                                          ObjType::GetConfigGroup(), ObjType::LRU_SIZE),
      m_configProvider(configProvider),
      m_membersServer(membersServer) {
    // Set up before any item is made, as ObjType's constructor copies them.
    m_defaultOps[2] = LocalisedText::For(LocalisedText::TAKE, language);
    m_defaultOps[5] = LocalisedText::For(LocalisedText::EXAMINE, language);
    m_defaultIops[4] = LocalisedText::For(LocalisedText::DROP, language);
}

void ObjTypeList::CacheReset() {
    BaseTemplateConfigTypeList<ObjType>::CacheReset();
    m_modelCache.Reset();
}

void ObjTypeList::CacheClean(unsigned int age) {
    BaseTemplateConfigTypeList<ObjType>::CacheClean(age);
    m_modelCache.Clean(age);
}

void ObjTypeList::SetMembersServer(bool membersServer) {
    // Set first so that records decoded after the reset see the new value. The reset is needed
    // because ListPostDecode applies the flag as a record is completed; cached ones would keep or
    // lack their members' content by the old setting.
    m_membersServer = membersServer;
    CacheReset();
}

const DataStatus* ObjTypeList::ListPostDecode(const shared_ptr<ObjType>& record) {
    struct Form {
        int32_t base;
        int32_t link;
        DerivedObjType kind;
        const char* text;
    };
    // A template of -1 means the record isn't of that form. The forms are applied in this order,
    // so a later one overwrites fields set by an earlier one.
    const Form forms[] = {
        {record->GetCertTemplate(), record->GetCertLink(), DerivedObjType::CERTIFICATE, nullptr},
        {record->GetShardTemplate(), record->GetShardLink(), DerivedObjType::SHARD,
         LocalisedText::For(LocalisedText::DROP, m_language)},
        {record->GetLentTemplate(), record->GetLentLink(), DerivedObjType::LENT,
         LocalisedText::For(LocalisedText::LENT_ITEM_RETURN, m_language)},
        {record->GetBoughtTemplate(), record->GetBoughtLink(), DerivedObjType::BOUGHT,
         LocalisedText::For(LocalisedText::BOUGHT_ITEM_DISCARD, m_language)},
    };
    // Forms look their template and link up, which decodes and completes
    // those in turn: records that name each other in a ring would never end.
    if (m_derivingDepth >= MAX_DERIVING_DEPTH) {
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "ObjTypeList: item %d is derived through a ring of items; it is not had",
                     record->GetMyID());
        return &DataStatus::NOTLOADED;
    }
    for (const Form& form : forms) {
        if (form.base == -1) continue;
        // Counts nested lookups, not siblings: completing an item raises it to 1 while its
        // template is completed, and to 2 for that template's own template. It is lowered before
        // the null check, so an early return leaves it balanced.
        ++m_derivingDepth;
        // Copies: a lookup may drop records from the cache.
        const shared_ptr<ObjType> base = List(form.base);
        const shared_ptr<ObjType> link = List(form.link);
        --m_derivingDepth;
        if (!base || !link) return &DataStatus::NOTLOADED;
        record->SetupDerivedObject(form.kind, base, link, form.text);
    }
    // Comes after the forms because they copy the members flag from the link: a certificate of a
    // members' item is stripped like the item itself.
    if (m_membersServer || !record->IsMembers()) return &DataStatus::READY;
    record->SetTeam(0);
    record->SetOps(m_defaultOps);
    record->SetIOps(m_defaultIops);
    record->SetIsStockmarket(false);
    record->SetQuests(nullptr);
    record->SetIsTradeable(false);
    return m_configProvider != nullptr ? record->RemoveAutoDisabledParams(*m_configProvider) : &DataStatus::READY;
}

}  // namespace tvk::game
