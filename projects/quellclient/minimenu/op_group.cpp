/*
 * Turns text or game data into groups of one type, one name and ten op slots, and writes them back
 * as text. Groups from game data pass through Sanitise, while text is sanitised only on request,
 * so a typed pattern can keep its wildcards. Equality and the hash work on the resulting fields.
 */
#include "quellclient/minimenu/op_group.h"

#include <algorithm>
#include <functional>

#include "quellclient/minimenu/minimenu.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_obj.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark {

namespace {

// Swaps one character for one, so lengths stay the same: "50%" becomes "50_".
void ReplaceReserved(std::string& text) {
    for (char& c : text)
        if (std::find(OpGroup::m_reservedChars.begin(), OpGroup::m_reservedChars.end(), c) !=
            OpGroup::m_reservedChars.end())
            c = OpGroup::REPLACEMENT;
}

}  // namespace

void OpGroup::Sanitise() {
    ReplaceReserved(m_name);
    for (std::string& op : m_ops) ReplaceReserved(op);
}

// "2|Guard|Talk|Attack" gives type 2, name "Guard", op 0 "Talk" and op 1 "Attack", with the other
// ops empty. Text with fewer than two separators keeps only its type.
OpGroup OpGroup::Create(const std::string& text, bool sanitise) {
    OpGroup group;
    if (text.empty() || text[0] < '1' || text[0] > '8') return group;
    group.m_type = text[0] - '0';
    const size_t first = text.find('|');
    if (first == std::string::npos) return group;
    const size_t second = text.find('|', first + 1);
    if (second == std::string::npos) return group;
    group.m_name = text.substr(first + 1, second - first - 1);
    // Nine ops end at a separator; whatever follows the last one taken goes
    // whole into the next op, separators and all.
    size_t start = second + 1;
    // Counts the ops that ended at a separator, and so also names the slot for the remainder, at
    // most the tenth.
    size_t op = 0;
    for (; op + 1 < OP_COUNT; ++op) {
        const size_t bar = text.find('|', start);
        if (bar == std::string::npos) break;
        group.m_ops[op] = text.substr(start, bar - start);
        start = bar + 1;
    }
    group.m_ops[op] = text.substr(start);
    // Must come after the split, as it would replace the separators too.
    if (sanitise) group.Sanitise();
    return group;
}

OpGroup OpGroup::Create(configdecoder::LocType& locType) {
    // This pointer must outlive the reference below, which may point into the object it holds. A
    // null form falls back to the type itself.
    shared_ptr<configdecoder::LocType> form = locType.GetMultiLocOrThis();
    const configdecoder::LocType& shown = form ? *form : locType;
    return MakeCommon(3, shown.m_name, shown.m_ops);
}

OpGroup OpGroup::Create(const configdecoder::ObjType& objType) { return MakeCommon(4, objType.m_name, objType.m_ops); }

OpGroup OpGroup::Create(const configdecoder::NpcType& npcType) {
    shared_ptr<configdecoder::NpcType> form = npcType.GetMultiNpcOrThis();
    const configdecoder::NpcType& shown = form ? *form : npcType;
    return MakeCommon(2, shown.m_name, shown.m_ops);
}

OpGroup OpGroup::Create(const ClientNpc& npc) {
    if (!npc.m_type) return OpGroup();
    shared_ptr<configdecoder::NpcType> form = npc.m_type->GetMultiNpcOrThis();
    const configdecoder::NpcType& shown = form ? *form : *npc.m_type;
    // The name is the label the minimenu builds, not the bare type name, so a pattern has to match
    // that label.
    return MakeCommon(2, minimenu::Minimenu::GetNpcOpBase(npc, shown, -1), shown.m_ops);
}

OpGroup OpGroup::Create(const ClientObj& obj) {
    const shared_ptr<configdecoder::ObjType> type = configdecoder::ObjType::List(obj.m_id);
    return type ? Create(*type) : OpGroup();
}

// Fills up to all ten slots, where MakeCommon stops at five. Further ops are dropped.
OpGroup OpGroup::Create(const vd2lib::IfType& component) {
    OpGroup group;
    group.m_type = 7;
    group.m_name = component.m_opBase;
    for (size_t i = 0; i < component.m_ops.size() && i < OP_COUNT; ++i) group.m_ops[i] = component.m_ops[i];
    group.Sanitise();
    return group;
}

// Empty ops still write their separator, so there are at least eleven, and slot positions survive.
std::string OpGroup::ToString() const {
    std::string text = std::to_string(m_type);
    text += '|';
    text += m_name;
    for (const std::string& op : m_ops) {
        text += '|';
        text += op;
    }
    return text;
}

// A group with only a type set is not blank.
bool OpGroup::IsBlank() const {
    return m_type == 0 && m_name.empty() &&
           std::all_of(m_ops.begin(), m_ops.end(), [](const std::string& op) { return op.empty(); });
}

// Covers the same fields as operator==, which equal groups need to get equal hashes. A field added
// to one must be added to the other. Each step mixes in the hash so far, so the order of the ops
// counts.
size_t OpGroupHash::operator()(const OpGroup& group) const {
    size_t h = std::hash<int32_t>()(group.m_type);
    auto mix = [&h](const std::string& s) { h ^= std::hash<std::string>()(s) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(group.m_name);
    for (const std::string& op : group.m_ops) mix(op);
    return h;
}

}  // namespace tvk::quellmark
