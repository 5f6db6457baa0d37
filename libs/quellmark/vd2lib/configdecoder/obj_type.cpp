/*
 * Decodes object records, derives certificate, bought and placeholder forms from other records,
 * and builds the ground, worn and head models. List is the centre: it decodes a record, lets its
 * variant forms copy from their template and link through nested List calls, applies the members
 * rule and then caches the finished result. Model methods read these finished records, so what
 * List copied or cleared shows up in them without further checks. Records, lit models and sprites
 * live in shared static caches, and Init must set the casks and the members flag before the first
 * lookup.
 */
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type_customisation.h"

#include <memory>
#include <utility>
#include <vector>

#include "logger/logger.h"
#include "quellmark/torvik3/core/utils/string_tools.h"
#include "quellmark/vd2lib/configdecoder/record_readers.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark::configdecoder {

// Holds the three caches of decoded records, lit models and sprites, which ResetCache empties
// together.
ObjStatics g_objStatics;
torvik3::Cask* ObjType::m_pConfigClient = nullptr;
torvik3::Cask* ObjType::m_pModels = nullptr;
// List works this flag into the records it caches, so a change has to go through SwitchMembers,
// which drops them.
bool ObjType::m_memServer = false;
int32_t ObjType::m_numDefinitions = 0;
jstring::PixfontGeneric* ObjType::m_countFont = nullptr;

graphics::OffscreenSoftwarePixToolkit& ObjType::GetObjSpriteToolkit() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between calls.
    static const std::unique_ptr<graphics::OffscreenSoftwarePixToolkit> toolkit =
        std::make_unique<graphics::OffscreenSoftwarePixToolkit>();
    return *toolkit;
}

namespace {

// The light every object model is lit with.
constexpr int kLightX = -50, kLightY = -10, kLightZ = -50;

// A variant names its template and link records, which may be variants
// themselves; stored records can name themselves or each other in a circle,
// so the derivation stops this deep.
constexpr int kMaxVariantDepth = 4;
// Counts the List calls that are deriving a record at this moment, across the whole recursion. It
// is a plain int without a lock, so lookups must not run on two threads at once.
int g_variantDepth = 0;

// A 16-bit value whose bit 15 stands for the sign.
int32_t Signed16(int32_t value) { return value & 0x8000 ? value - 0x10000 : value; }

// Without a model cask nothing counts as ready, so checks report false instead of failing.
bool ModelReady(torvik3::Cask* models, int32_t id) { return models && models->RequestDownload(id, 0); }

shared_ptr<dash3d::ModelUnlit> Load(torvik3::Cask* models, int32_t id) {
    // Fields use -1 for "no model", so a negative id yields an empty result without asking the
    // cask.
    if (!models || id < 0) return {};
    return dash3d::ModelUnlit::Load(*models, id, 0, false);
}

// The worn models of one body type: the first, then the second and the
// third (a third is only taken with a second) combined into one.
shared_ptr<dash3d::ModelUnlit> LoadWorn(torvik3::Cask* models, int32_t first, int32_t second, int32_t third) {
    if (first == -1) return {};
    shared_ptr<dash3d::ModelUnlit> model = Load(models, first);
    // A lone model is returned as it is; Combine is needed from two parts up.
    if (!model || second == -1) return model;
    std::vector<shared_ptr<dash3d::ModelUnlit>> parts = {model, Load(models, second)};
    if (third != -1) parts.push_back(Load(models, third));
    // One missing part drops the whole set, so an item is not shown half built.
    for (const shared_ptr<dash3d::ModelUnlit>& part : parts)
        if (!part) return {};
    return dash3d::ModelUnlit::Combine(parts);
}

bool CheckWorn(torvik3::Cask* models, int32_t first, int32_t second, int32_t third) {
    // No first model means nothing to download, which counts as ready. LoadWorn then gives an
    // empty model for the same ids, so true here does not promise a model.
    if (first == -1) return true;
    // Every request is made, also after one that is not ready.
    bool ready = ModelReady(models, first);
    // ModelReady stands on the left of && on purpose: with the operands swapped, an unready first
    // model would skip this request.
    if (second != -1) ready = ModelReady(models, second) && ready;
    if (third != -1) ready = ModelReady(models, third) && ready;
    return ready;
}

}  // namespace

// Defaults for a record that does not set them: the third ground option and the fifth inventory
// option. Opcodes 32 and 39 write these same slots.
ObjType::ObjType() {
    m_ops[2] = constants::text::take;
    m_iops[4] = constants::text::drop;
}

void ObjType::Init(torvik3::Cask* config, torvik3::Cask* models, bool memServer, jstring::PixfontGeneric* countFont) {
    m_pConfigClient = config;
    m_pModels = models;
    m_memServer = memServer;
    m_countFont = countFont;
    // Without a config cask there are no definitions, and List hands out records with default
    // fields.
    m_numDefinitions = config ? config->GetFileIdLimit(CONFIG_GROUP) : 0;
}

shared_ptr<ObjType> ObjType::List(int id) {
    // Negative ids are sign-extended into keys of their own.
    const uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(id));
    if (const shared_ptr<ObjType>& hit = g_objStatics.m_recentUse.Find(key)) return hit;
    // The record exists even when no file is found. It then keeps its defaults, m_id included, and
    // is cached like the others, so an unknown id is not looked up in the cask each time.
    shared_ptr<ObjType> record = make_shared<ObjType>();
    torvik3::CaskPacketPtr packet;
    if (m_pConfigClient) m_pConfigClient->GetFile(packet, CONFIG_GROUP, id, nullptr);
    if (packet) {
        record->Decode(*packet);
        record->m_id = id;
    }
    // Runs on the decoded values, before a derived form changes m_stackable or copies a weight.
    record->PostDecode();
    // An outer call enters with depth 0 and its nested calls with 1, 2 and 3; these derive their
    // forms. A call at depth 4 returns here, which ends a chain such as object 7 naming 8 and 8
    // naming 7.
    if (g_variantDepth >= kMaxVariantDepth) {
        // A circle of variants: this record is handed out as decoded and
        // not cached, so the next lookup derives it again.
        LOG_WARN("Object %d: its variant records name each other in a circle", id);
        return record;
    }
    ++g_variantDepth;
    // The List results are temporaries that live until the end of the statement, so the references
    // passed on stay valid even if a nested lookup pushes one of them out of the cache.
    if (record->m_certTemplate != -1) record->GenCert(*List(record->m_certTemplate), *List(record->m_certLink));
    if (record->m_boughtTemplate != -1)
        record->GenBought(*List(record->m_boughtTemplate), *List(record->m_boughtLink));
    if (record->m_placeholderTemplate != -1)
        record->GenPlaceholder(*List(record->m_placeholderTemplate), *List(record->m_placeholderLink));
    --g_variantDepth;
    // Has to follow the derivation, because the forms above set m_members from the link or clear
    // it.
    if (!m_memServer && record->m_members) record->ApplyMembersRule();
    // Stored last, so the cache holds finished records. A nested lookup of the same id in a circle
    // therefore misses and runs into the depth limit.
    g_objStatics.m_recentUse.Put(record, 1, key);
    return record;
}

void ObjType::ResetCache() {
    g_objStatics.m_recentUse.Reset();
    g_objStatics.m_modelCache.Reset();
    g_objStatics.m_spriteCache.Reset();
}

void ObjType::ResetSpriteCache() { g_objStatics.m_spriteCache.Reset(); }

void ObjType::SwitchMembers(bool memServer) {
    // An unchanged flag keeps the caches filled. Otherwise they must go, since the cached names
    // and options follow the old setting.
    if (memServer == m_memServer) return;
    ResetCache();
    m_memServer = memServer;
}

void ObjType::ApplyMembersRule() {
    // Certificate and bought forms copied their name from a link that went through List and
    // already carries the suffix; adding it here would double it.
    if (m_certTemplate == -1 && m_boughtTemplate == -1 && m_placeholderTemplate == -1)
        m_name += constants::text::members_object_suffix;
    m_stockMarketHere = false;
    for (std::string& op : m_ops) op.clear();
    // Stops before the last slot, so the fifth inventory option, such as drop or discard, stays
    // usable.
    for (int i = 0; i < OPTION_COUNT - 1; ++i) m_iops[static_cast<size_t>(i)].clear();
    // Any negative value but -1 makes GetShiftClickIOp fall back to the drop option, the one kind
    // of option that may remain here.
    m_shiftClickIop = -2;
    m_team = 0;
}

void ObjType::Decode(GamePacket& packet) { DecodeOpcodes(*this, packet); }

void ObjType::Decode(GamePacket& packet, int opcode) {
    // A value cut off by the end of the bytes leaves its field as it was.
    switch (opcode) {
        case 1: SetIfRead(packet, m_model, packet.g2()); return;
        case 2: ReadString(packet, m_name); return;
        case 4: SetIfRead(packet, m_spriteZoom, packet.g2()); return;
        case 5: SetIfRead(packet, m_spriteAngleX, packet.g2()); return;
        case 6: SetIfRead(packet, m_spriteAngleY, packet.g2()); return;
        // The offset is read unsigned and then given its sign: 0xFFFB is 65531 and becomes -5.
        case 7: SetIfRead(packet, m_spriteOffsetX, Signed16(packet.g2())); return;
        case 8: SetIfRead(packet, m_spriteOffsetY, Signed16(packet.g2())); return;
        case 9: ReadString(packet, m_spriteText); return;
        case 11: m_stackable = 1; return;
        case 12: SetIfRead(packet, m_cost, packet.g4s()); return;
        case 13: SetIfRead(packet, m_wearPos, packet.g1()); return;
        case 14: SetIfRead(packet, m_wearPos2, packet.g1()); return;
        case 16: m_members = true; return;
        case 23:
        case 25: {
            // Both values are read before the check, so a cut-off record changes neither the model
            // nor its offset.
            const int32_t model = packet.g2();
            const int32_t offsetY = packet.g1();
            if (!packet.Ok()) return;
            (opcode == 23 ? m_manWear : m_womanWear) = model;
            (opcode == 23 ? m_manWearOffsetY : m_womanWearOffsetY) = offsetY;
            return;
        }
        case 24: SetIfRead(packet, m_manWear2, packet.g2()); return;
        case 26: SetIfRead(packet, m_womanWear2, packet.g2()); return;
        case 27: SetIfRead(packet, m_wearPos3, packet.g1()); return;
        case 40: ReadSwapPairs(packet, m_recolSource, m_recolDest); return;
        case 41: ReadSwapPairs(packet, m_retexSource, m_retexDest); return;
        // A signed byte: -1 switches the shift-click option off, and other negative values ask for
        // the default.
        case 42: SetIfRead(packet, m_shiftClickIop, packet.g1s()); return;
        case 65:
            // Two flags, because the members rule clears m_stockMarketHere and leaves
            // m_stockMarket as decoded.
            m_stockMarket = true;
            m_stockMarketHere = true;
            return;
        case 75: SetIfRead(packet, m_weight, packet.g2s()); return;
        case 78: SetIfRead(packet, m_manWear3, packet.g2()); return;
        case 79: SetIfRead(packet, m_womanWear3, packet.g2()); return;
        case 90: SetIfRead(packet, m_manHead, packet.g2()); return;
        case 91: SetIfRead(packet, m_womanHead, packet.g2()); return;
        case 92: SetIfRead(packet, m_manHead2, packet.g2()); return;
        case 93: SetIfRead(packet, m_womanHead2, packet.g2()); return;
        case 94: SetIfRead(packet, m_category, packet.g2()); return;
        case 95: SetIfRead(packet, m_spriteAngleZ, packet.g2()); return;
        case 97: SetIfRead(packet, m_certLink, packet.g2()); return;
        case 98: SetIfRead(packet, m_certTemplate, packet.g2()); return;
        case 110: SetIfRead(packet, m_resizeX, packet.g2()); return;
        case 111: SetIfRead(packet, m_resizeY, packet.g2()); return;
        case 112: SetIfRead(packet, m_resizeZ, packet.g2()); return;
        case 113: SetIfRead(packet, m_ambient, packet.g1s()); return;
        case 114: SetIfRead(packet, m_contrast, packet.g1s() * 5); return;
        case 115: SetIfRead(packet, m_team, packet.g1()); return;
        case 139: SetIfRead(packet, m_boughtLink, packet.g2()); return;
        case 140: SetIfRead(packet, m_boughtTemplate, packet.g2()); return;
        case 148: SetIfRead(packet, m_placeholderLink, packet.g2()); return;
        case 149: SetIfRead(packet, m_placeholderTemplate, packet.g2()); return;
        case 249: ParamTypeHelper::UnpackClientParams(packet, m_params); return;
        default: break;
    }
    // Opcodes 30 to 34 are ground options 0 to 4, and 35 to 39 below are inventory options 0 to 4.
    // Opcode 40 has already returned from the switch.
    if (opcode >= 30 && opcode < 30 + OPTION_COUNT) {
        ReadOption(packet, m_ops[static_cast<size_t>(opcode - 30)]);
        return;
    }
    if (opcode >= 35 && opcode < 35 + OPTION_COUNT) {
        ReadString(packet, m_iops[static_cast<size_t>(opcode - 35)]);
        return;
    }
    // Ten opcodes for ten count variants: opcode 103 with object 20 and count 5 makes object 20
    // the look of stacks from 5 up, stored at index 3.
    if (opcode >= 100 && opcode < 110) {
        const int32_t obj = packet.g2();
        const int32_t count = packet.g2();
        if (!packet.Ok()) return;
        // The lists are made on the first such opcode and zeroed, because CountVariant takes a
        // count of 0 as an unused entry.
        if (m_countObj.empty()) {
            m_countObj = Array<int32_t>(10);
            m_countCo = Array<int32_t>(10);
            for (size_t i = 0; i < 10; ++i) m_countObj[i] = m_countCo[i] = 0;
        }
        m_countObj[static_cast<size_t>(opcode - 100)] = obj;
        m_countCo[static_cast<size_t>(opcode - 100)] = count;
        return;
    }
    // No bytes are consumed for an unknown opcode, since its length cannot be known here.
    LOG_DEBUG("Error unrecognised .obj config code: %i", opcode);
}

void ObjType::PostDecode() {
    if (m_stackable == 1) m_weight = 0;
}

// The derived forms take their look (model and 2-D view) from a template.
void ObjType::TakeView(const ObjType& templ) {
    // Size factors and lighting are not part of the view; a derived record keeps its own.
    m_model = templ.m_model;
    m_spriteZoom = templ.m_spriteZoom;
    m_spriteAngleX = templ.m_spriteAngleX;
    m_spriteAngleY = templ.m_spriteAngleY;
    m_spriteAngleZ = templ.m_spriteAngleZ;
    m_spriteOffsetX = templ.m_spriteOffsetX;
    m_spriteOffsetY = templ.m_spriteOffsetY;
}

// The four lists move together because sources and destinations are paired by index.
void ObjType::TakeRecolours(const ObjType& from) {
    m_recolSource = from.m_recolSource;
    m_recolDest = from.m_recolDest;
    m_retexSource = from.m_retexSource;
    m_retexDest = from.m_retexDest;
}

// The certificate looks like the template and is named and priced like the link. It stacks
// whatever the link does, and keeps its own decoded options and weight.
void ObjType::GenCert(const ObjType& templ, const ObjType& link) {
    TakeView(templ);
    TakeRecolours(templ);
    m_name = link.m_name;
    m_members = link.m_members;
    m_cost = link.m_cost;
    m_spriteText = link.m_spriteText;
    m_stackable = 1;
}

void ObjType::GenBought(const ObjType& templ, const ObjType& link) {
    TakeView(templ);
    // Colours come from the link here, unlike in the other two forms, because the worn and head
    // models copied below are the link's and are coloured with these same pairs.
    TakeRecolours(link);
    m_name = link.m_name;
    m_members = link.m_members;
    m_stackable = link.m_stackable;
    m_spriteText = link.m_spriteText;
    m_manWear = link.m_manWear;
    m_manWear2 = link.m_manWear2;
    m_manWear3 = link.m_manWear3;
    m_womanWear = link.m_womanWear;
    m_womanWear2 = link.m_womanWear2;
    m_womanWear3 = link.m_womanWear3;
    m_wearPos = link.m_wearPos;
    m_wearPos2 = link.m_wearPos2;
    m_wearPos3 = link.m_wearPos3;
    m_manHead = link.m_manHead;
    m_manHead2 = link.m_manHead2;
    m_womanHead = link.m_womanHead;
    m_womanHead2 = link.m_womanHead2;
    m_team = link.m_team;
    m_ops = link.m_ops;
    m_weight = link.m_weight;
    // The link's first four inventory options, then "Discard" in place of
    // whatever the fifth was.
    for (int i = 0; i < OPTION_COUNT - 1; ++i) m_iops[static_cast<size_t>(i)] = link.m_iops[static_cast<size_t>(i)];
    m_iops[OPTION_COUNT - 1] = constants::text::discard;
    // Overrides the cost the record decoded; the link's cost is not taken over.
    m_cost = 0;
}

void ObjType::GenPlaceholder(const ObjType& templ, const ObjType& link) {
    TakeView(templ);
    TakeRecolours(templ);
    m_stackable = templ.m_stackable;
    m_name = link.m_name;
    m_spriteText = link.m_spriteText;
    m_cost = 0;
    // Clearing this also keeps List from applying the members rule to the placeholder afterwards.
    m_members = false;
    m_stockMarket = false;
    m_stockMarketHere = false;
}

int32_t ObjType::CountVariant(int count) const {
    // A count of 1 has no variant, and that ends the recursion in the model methods, which ask the
    // variant record with count 1.
    if (count <= 1 || m_countObj.empty()) return -1;
    // With entries (object 20, count 2) and (object 21, count 5), a count of 4 gives 20, a count
    // of 5 gives 21, and a count of 1 has already returned -1.
    int32_t candidate = -1;
    // The last entry that applies wins: entries come in rising order.
    for (size_t i = 0; i < 10 && i < m_countCo.size(); ++i)
        if (m_countCo[i] != 0 && m_countCo[i] <= count) candidate = m_countObj[i];
    return candidate;
}

shared_ptr<ObjType> ObjType::GetStackSizeAlt(const shared_ptr<ObjType>& obj, int count) {
    const int32_t variant = obj->CountVariant(count);
    // Without a variant the caller gets back the same pointer it passed in, so the result can be
    // compared with it.
    return variant != -1 ? List(variant) : obj;
}

void ObjType::ApplyColours(dash3d::ModelUnlit& model) const { ApplyColours(model, m_recolDest, m_retexDest); }

void ObjType::ApplyColours(dash3d::ModelUnlit& model, const Array<int16_t>& recolDest,
                           const Array<int16_t>& retexDest) const {
    // Custom destinations count only when they match the sources in number; 3 destinations for 2
    // sources are ignored in favour of the record's own. Colours and textures are judged
    // separately, so one may be custom and the other not.
    const Array<int16_t>& recols = recolDest.size() == m_recolSource.size() ? recolDest : m_recolDest;
    const Array<int16_t>& retexs = retexDest.size() == m_retexSource.size() ? retexDest : m_retexDest;
    for (size_t j = 0; j < m_recolSource.size() && j < recols.size(); ++j) model.Recolour(m_recolSource[j], recols[j]);
    for (size_t j = 0; j < m_retexSource.size() && j < retexs.size(); ++j) model.Retexture(m_retexSource[j], retexs[j]);
}

shared_ptr<dash3d::ModelUnlit> ObjType::LoadModel() const {
    shared_ptr<dash3d::ModelUnlit> model = Load(m_pModels, m_model);
    if (!model) return {};
    // 128 is the unscaled factor on each axis, so Resize is skipped when the three are unchanged.
    if (m_resizeX != 128 || m_resizeY != 128 || m_resizeZ != 128) model->Resize(m_resizeX, m_resizeY, m_resizeZ);
    ApplyColours(*model);
    return model;
}

shared_ptr<dash3d::ModelUnlit> ObjType::GetModelUnlit(int count) const {
    const int32_t variant = CountVariant(count);
    // The variant's own record supplies model, size and colours; nothing of this record is mixed
    // in.
    if (variant != -1) return List(variant)->GetModelUnlit(1);
    return LoadModel();
}

shared_ptr<dash3d::ModelLit> ObjType::GetModelLit(int count) const {
    const int32_t variant = CountVariant(count);
    if (variant != -1) return List(variant)->GetModelLit(1);
    uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(m_id));
    // The id fills the low 32 bits, so bit 32 can keep models of the two renderer paths apart.
    if (dash3d::g_usingHeptar) key |= uint64_t(1) << 32;
    if (const shared_ptr<dash3d::ModelLit>& hit = g_objStatics.m_modelCache.Find(key)) return hit;
    shared_ptr<dash3d::ModelUnlit> unlit = LoadModel();
    if (!unlit) return {};
    // The record's values shift these bases: an ambient of -10 lights at 54, and a contrast of 25
    // at 793.
    shared_ptr<dash3d::ModelLit> lit = unlit->Light(64 + m_ambient, 768 + m_contrast, kLightX, kLightY, kLightZ);
    if (!lit) return {};
    // Mouse picking takes an object's model as a whole.
    lit->m_isObjModel = true;
    // Reached only with a finished model, so one still missing is tried again on the next call.
    g_objStatics.m_modelCache.Put(lit, 1, key);
    return lit;
}

// Requests the models that GetWearModelNoCheck loads. Body type 1 uses the woman's models, and
// other values use the man's.
bool ObjType::CheckWearModel(int bodyType) const {
    if (bodyType == 1) return CheckWorn(m_pModels, m_womanWear, m_womanWear2, m_womanWear3);
    return CheckWorn(m_pModels, m_manWear, m_manWear2, m_manWear3);
}

shared_ptr<dash3d::ModelUnlit> ObjType::GetWearModelNoCheck(int bodyType, const ObjTypeCustomisation* custom) const {
    shared_ptr<dash3d::ModelUnlit> model = bodyType == 1 ? LoadWorn(m_pModels, m_womanWear, m_womanWear2, m_womanWear3)
                                                         : LoadWorn(m_pModels, m_manWear, m_manWear2, m_manWear3);
    if (!model) return {};
    // The shift comes after combining, so the parts move as one and keep their places relative to
    // each other.
    if (bodyType == 0 && m_manWearOffsetY != 0) model->Translate(0, m_manWearOffsetY, 0);
    if (bodyType == 1 && m_womanWearOffsetY != 0) model->Translate(0, m_womanWearOffsetY, 0);
    if (custom != nullptr)
        ApplyColours(*model, custom->m_recolDest, custom->m_retexDest);
    else
        ApplyColours(*model);
    return model;
}

bool ObjType::CheckHeadModel(int bodyType) const {
    // Heads have at most two parts, so the third is passed as absent.
    if (bodyType == 1) return CheckWorn(m_pModels, m_womanHead, m_womanHead2, -1);
    return CheckWorn(m_pModels, m_manHead, m_manHead2, -1);
}

shared_ptr<dash3d::ModelUnlit> ObjType::GetHeadModelNoCheck(int bodyType) const {
    shared_ptr<dash3d::ModelUnlit> model = bodyType == 1 ? LoadWorn(m_pModels, m_womanHead, m_womanHead2, -1)
                                                         : LoadWorn(m_pModels, m_manHead, m_manHead2, -1);
    // Heads take the record's own colours, with no vertical shift and no customisation.
    if (model) ApplyColours(*model);
    return model;
}

int32_t ObjType::GetShiftClickIOp() const {
    // Here -1 means no option at all, while the negative values below pick the fifth option if it
    // reads "drop" in either case. A bought form, whose fifth option is discard, gives -1 there.
    if (m_shiftClickIop == -1) return -1;
    if (m_shiftClickIop < 0)
        return core::stringtools::general::StringTools::EqualsIgnoreCase(m_iops[OPTION_COUNT - 1], constants::text::drop)
                   ? OPTION_COUNT - 1
                   : -1;
    // A stored value past the five options names none.
    if (m_shiftClickIop >= OPTION_COUNT) return -1;
    // An index is returned only if its option has text: with a stored 1 and an empty m_iops[1],
    // which the members rule can cause, the answer is -1.
    return m_iops[static_cast<size_t>(m_shiftClickIop)].empty() ? -1 : m_shiftClickIop;
}

}  // namespace tvk::quellmark::configdecoder
