/*
 * Turns plain record structs into opcode-tagged byte records. A field that is set writes its
 * opcode and then its payload; an unset one leaves no trace. The helpers append to the
 * ConfigRecordWriter they are handed, so the order of calls in an Encode function is the byte
 * order of its record, with raw behind the modelled fields. EncodeAreaColours differs in that its
 * runs carry no opcodes.
 */
#include "cachegen/engine_record_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

namespace {

// The 0 ends the string for a reader, so the text itself must not contain a zero byte.
void Text(ConfigRecordWriter& w, const std::string& s) {
    for (const char c : s) w.P1(uint8_t(c));
    w.P1(0);
}

// Unsigned smarts: one byte below 128, else two with the top bit set.
void Smart1or2(ConfigRecordWriter& w, uint32_t v) {
    if (v < 128) {
        w.P1(v);
    } else {
        // Adding 32768 sets the top bit as long as v is at most 32767: 300 becomes 0x812C. A
        // larger value would carry past the 16 bits and lose the mark.
        w.P2(v + 32768);
    }
}
// Two bytes below 32768, else four with the top bit set.
void Smart2or4(ConfigRecordWriter& w, uint32_t v) {
    if (v < 32768) {
        w.P2(v);
    } else {
        // 32768 goes out as 0x80008000; the low 31 bits hold the value.
        w.P4(v | 0x80000000u);
    }
}

// An empty list writes nothing, not even the opcode. The count is one byte, so a list may hold at
// most 255 entries, of ten bytes each.
void Progress(ConfigRecordWriter& w, uint8_t opcode, const std::vector<QuestRecord::Progress>& list) {
    if (list.empty()) return;
    w.Op(opcode).P1(uint32_t(list.size()));
    for (const auto& p : list) w.P2(p.id).P4(uint32_t(p.start)).P4(uint32_t(p.end));
}

void Ranges(ConfigRecordWriter& w, uint8_t opcode, const std::vector<QuestRecord::Range>& list) {
    if (list.empty()) return;
    w.Op(opcode).P1(uint32_t(list.size()));
    for (const auto& r : list) {
        w.P4(uint32_t(r.id)).P4(uint32_t(r.min)).P4(uint32_t(r.max));
        Text(w, r.text);
    }
}

// The opcode is both written and used to choose the item layout. Unlike Progress and Ranges, an
// empty list still writes its opcode and a count of 0.
void AchievementItems(ConfigRecordWriter& w, uint8_t opcode, const std::vector<AchievementRecord::Item>& items) {
    w.Op(opcode);
    Smart1or2(w, uint32_t(items.size()));
    for (const auto& item : items) {
        w.P1(item.group);
        switch (opcode) {
            case 11: case 15: case 20: case 21:  // one id
                // Only the first id is used. An item without ids writes 0, which keeps the two
                // bytes in place for the reader.
                w.P2(item.ids.empty() ? 0 : item.ids[0]);
                break;
            case 22: case 23: case 24: case 25:  // test-bit items
                w.P2(item.ids.empty() ? 0 : item.ids[0]).P1(uint32_t(item.target));
                w.VersionedString(item.description.c_str());
                w.P1(item.bitIndex);
                break;
            default:  // stat (one-byte target), varp and varbit (smart target)
                // The stat opcodes take the target in one byte, the others here in a smart: 200 is
                // C8 under opcode 8 but 0x00C8 under 9, and 40000 under 9 is 0x80009C40.
                if (opcode == 8 || opcode == 12) {
                    w.P1(uint32_t(item.target));
                } else {
                    Smart2or4(w, uint32_t(item.target));
                }
                w.VersionedString(item.description.c_str());
                Smart1or2(w, uint32_t(item.ids.size()));
                for (const uint16_t id : item.ids) w.P2(id);
                break;
        }
    }
}

// The list length and the counts are all smarts: {3, 200} gives 2, 3, 0x80C8 after the opcode.
void Counts(ConfigRecordWriter& w, uint8_t opcode, const std::vector<uint16_t>& counts) {
    w.Op(opcode);
    Smart1or2(w, uint32_t(counts.size()));
    for (const uint16_t c : counts) Smart1or2(w, c);
}

}  // namespace

std::vector<uint8_t> EncodeEngineVar(const EngineVarRecord& record) {
    ConfigRecordWriter w;
    // The test is for presence, not value, so a data type of 0 is still written.
    if (record.dataType) w.Op(3).P1(*record.dataType);
    if (record.lifetime) w.Op(4).P1(*record.lifetime);
    if (record.transmit) w.Op(5).P1(*record.transmit);
    // Opcode 7 has no payload; its presence is the whole message.
    if (record.noLegacyDefault) w.Op(7);
    w.Raw(record.raw);
    return w.Finish();
}

std::vector<uint8_t> EncodeEngineVarBit(uint8_t domain, uint16_t var, uint8_t lowBit, uint8_t highBit) {
    ConfigRecordWriter w;
    w.Op(1).P1(domain);
    Smart2or4(w, var);
    w.Op(2).P1(lowBit).P1(highBit);
    return w.Finish();
}

std::vector<uint8_t> EncodeQuest(const QuestRecord& record) {
    ConfigRecordWriter w;
    if (record.name) w.Op(1).VersionedString(record.name->c_str());
    Progress(w, 3, record.progressVars);
    Progress(w, 4, record.progressVarBits);
    if (record.questPoints) w.Op(9).P1(*record.questPoints);
    if (!record.preReqQuests.empty()) {
        w.Op(13).P1(uint32_t(record.preReqQuests.size()));
        for (const uint16_t q : record.preReqQuests) w.P2(q);
    }
    if (!record.preReqStats.empty()) {
        w.Op(14).P1(uint32_t(record.preReqStats.size()));
        for (const auto& [stat, level] : record.preReqStats) w.P1(stat).P1(level);
    }
    if (record.questPointsRequired) w.Op(15).P2(*record.questPointsRequired);
    Ranges(w, 18, record.preReqVars);
    Ranges(w, 19, record.preReqVarBits);
    w.Raw(record.raw);
    return w.Finish();
}

// Nothing is masked, so x and z must stay below 16384 or they run into the next field. Level 1, x
// 3200, z 3200 packs to 320867456.
uint32_t PackCoordGrid(uint32_t level, uint32_t x, uint32_t z) { return level << 28 | x << 14 | z; }

uint32_t PackZoneCopy(uint32_t level, uint32_t zoneX, uint32_t zoneZ, uint32_t rotation) {
    // Rotation sits in bits 1-2 and bit 0 stays 0; zoneZ has 11 bits and zoneX 10. Level 1, zone
    // 400, 401 with rotation 2 packs to 23334028.
    return level << 24 | zoneX << 14 | zoneZ << 3 | rotation << 1;
}

std::vector<uint8_t> EncodeWorldArea(const WorldAreaRecord& record) {
    ConfigRecordWriter w;
    if (record.colour) w.Op(2).P3(*record.colour);
    // There is no count here: the opcode is repeated for each pair.
    for (const auto& [a, b] : record.squareCopies) w.Op(3).P4(a).P4(b);
    for (const auto& [a, v] : record.zoneCopies) w.Op(4).P4(a).P4(v);
    w.Raw(record.raw);
    return w.Finish();
}

std::vector<uint8_t> EncodeAreaColours(const std::vector<std::pair<uint32_t, std::optional<uint8_t>>>& runs) {
    ConfigRecordWriter w;
    for (const auto& [colour, length] : runs) {
        w.P3(colour);
        // Only the last run may lack a length, since a reader would otherwise take the next
        // colour's first byte for it. A run with a length and a final one without take 4 + 3
        // bytes.
        if (length) w.P1(*length);
    }
    return w.Finish(false);
}

std::vector<uint8_t> EncodeAchievement(const AchievementRecord& record) {
    ConfigRecordWriter w;
    if (record.name) w.Op(1).VersionedString(record.name->c_str());
    if (record.voskScore) w.Op(5).P1(*record.voskScore);
    if (record.graceLimit) w.Op(6).P2(*record.graceLimit);
    // The map iterates in ascending key order, but all lists come before opcode 17, so a list
    // under 20 still precedes the disabled flag.
    for (const auto& [opcode, items] : record.lists) AchievementItems(w, opcode, items);
    if (record.disabled) w.Op(17);
    if (record.prereqGroupItems) Counts(w, 28, *record.prereqGroupItems);
    if (record.numPrereqGroups) w.Op(29).P1(*record.numPrereqGroups);
    if (record.reqGroupItems) Counts(w, 30, *record.reqGroupItems);
    if (record.numReqGroups) w.Op(31).P1(*record.numReqGroups);
    if (record.tally) w.Op(32).P1((*record.tally)[0]).P1((*record.tally)[1]).P1((*record.tally)[2]);
    w.Raw(record.raw);
    return w.Finish();
}

}  // namespace tvk::cachegen
