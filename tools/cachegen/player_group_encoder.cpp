/*
 * Serialises player groups as a full snapshot or as a delta, both using the same member encoding.
 * A delta begins with a 12-byte header from the constructor; each call then appends one entry to
 * m_bytes, and Finish adds the closing 0. Entries carry no length, so a body must have exactly the
 * size its kind implies or the entries after it are misread. Calls are kept in the order they are
 * made.
 */
#include "cachegen/player_group_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {
namespace {

// The 0 marks the end, so a name with a 0 inside it would be cut short there.
void Text(ConfigRecordWriter& w, const std::string& s) {
    for (const char c : s) w.P1(uint8_t(c));
    w.P1(0);
}

void P8(ConfigRecordWriter& w, uint64_t v) { w.P4(uint32_t(v >> 32)).P4(uint32_t(v)); }

void Vars(ConfigRecordWriter& w, const std::vector<PlayerGroupVar>& vars) {
    w.P2(uint32_t(vars.size()));
    for (const PlayerGroupVar& v : vars) w.P2(v.id).P4(uint32_t(v.value));
}

}  // namespace

// The xp count goes out as one byte and the variable count as two, which bounds both lists.
// Without a name the record starts directly at the flags.
std::vector<uint8_t> EncodePlayerGroupMember(const PlayerGroupMemberRecord& m, bool withName) {
    ConfigRecordWriter w;
    if (withName) Text(w, m.name);
    w.P1(m.flags).P1(uint32_t(m.xp.size()));
    for (const uint32_t xp : m.xp) w.P4(xp);
    Vars(w, m.vars);
    w.P2(m.node).P1(m.rank).P1(m.status).P1(m.team);
    return w.Finish(false);
}

std::vector<uint8_t> EncodePlayerGroupSnapshot(const PlayerGroupSnapshotRecord& g) {
    ConfigRecordWriter w;
    w.P1(g.version).P1(g.flags).P4(g.updateNumber);
    P8(w, g.valueA);
    Text(w, g.text);
    w.P2(uint16_t(g.value16)).P4(g.valueB);
    P8(w, g.valueC);
    w.P2(uint32_t(g.members.size()));
    for (const PlayerGroupMemberRecord& m : g.members) w.Raw(EncodePlayerGroupMember(m, true));
    w.P2(uint32_t(g.banned.size()));
    for (const std::string& name : g.banned) Text(w, name);
    Vars(w, g.vars);
    return w.Finish(false);
}

PlayerGroupDeltaWriter::PlayerGroupDeltaWriter(uint32_t updateNumber, uint64_t leading) {
    // The eight leading bytes come before the update number, both high byte first.
    for (int shift = 56; shift >= 0; shift -= 8) m_bytes.push_back(uint8_t(leading >> shift));
    for (int shift = 24; shift >= 0; shift -= 8) m_bytes.push_back(uint8_t(updateNumber >> shift));
}

PlayerGroupDeltaWriter& PlayerGroupDeltaWriter::Kind(uint8_t kind) {
    m_bytes.push_back(kind);
    return *this;
}

// Kind, two index bytes, then the body: DeleteMember(258) is 2, 1, 2.
PlayerGroupDeltaWriter& PlayerGroupDeltaWriter::Indexed(uint8_t kind, uint16_t index, const std::vector<uint8_t>& rest) {
    Kind(kind);
    m_bytes.push_back(uint8_t(index >> 8));
    m_bytes.push_back(uint8_t(index));
    return Raw(rest);
}

PlayerGroupDeltaWriter& PlayerGroupDeltaWriter::Raw(const std::vector<uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

PlayerGroupDeltaWriter& PlayerGroupDeltaWriter::AddMember(const PlayerGroupMemberRecord& member, uint8_t userHash) {
    // The hash byte sits between the kind and the member record, not inside the record.
    return Kind(1).Raw({userHash}).Raw(EncodePlayerGroupMember(member, true));
}

PlayerGroupDeltaWriter& PlayerGroupDeltaWriter::AddBanned(const std::string& name, uint8_t userHash) {
    Kind(3).Raw({userHash});
    for (const char c : name) m_bytes.push_back(uint8_t(c));
    m_bytes.push_back(0);
    return *this;
}

PlayerGroupDeltaWriter& PlayerGroupDeltaWriter::UpdateMemberBase(uint16_t index, const PlayerGroupMemberRecord& member) {
    // The index picks the member here, so the record goes without its name.
    return Indexed(11, index, EncodePlayerGroupMember(member, false));
}

PlayerGroupDeltaWriter& PlayerGroupDeltaWriter::SetVarValue(std::optional<PlayerGroupVar> var) {
    ConfigRecordWriter w;
    // With a variable the body is six bytes; without one it is only 255, 255. Id 65535 therefore
    // can't be used for a real variable, as its value would be taken for the next entry.
    if (var) {
        w.P2(var->id).P4(uint32_t(var->value));
    } else {
        w.P2(65535);
    }
    return Kind(12).Raw(w.Finish(false));
}

PlayerGroupDeltaWriter& PlayerGroupDeltaWriter::SetVarBitValue(std::optional<std::pair<uint16_t, int32_t>> varbit) {
    ConfigRecordWriter w;
    if (varbit) {
        w.P2(varbit->first).P4(uint32_t(varbit->second));
    } else {
        w.P2(65535);
    }
    return Kind(13).Raw(w.Finish(false));
}

std::vector<uint8_t> PlayerGroupDeltaWriter::Finish() const {
    // Works on a copy, so more entries can be added afterwards and Finish called again.
    std::vector<uint8_t> bytes = m_bytes;
    bytes.push_back(0);
    return bytes;
}

}  // namespace tvk::cachegen
