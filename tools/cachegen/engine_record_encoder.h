#pragma once
// Writers of the newer engine's variable, quest, world-area and achievement
// records, and of the per-map-square area colour files of the world-map
// data archive. Each record type has a plain struct whose set fields
// become their opcodes (closing 0 added); raw is appended before the 0.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvk::cachegen {

// A variable record: 3 data type, 4 lifetime, 5 transmit level, 7 when the
// legacy default is off.
struct EngineVarRecord {
    std::optional<uint8_t> dataType;
    std::optional<uint8_t> lifetime;
    std::optional<uint8_t> transmit;
    bool noLegacyDefault = false;
    std::vector<uint8_t> raw;
};
std::vector<uint8_t> EncodeEngineVar(const EngineVarRecord& record);
// A variable bit: 1 domain and variable id (two-byte smart), 2 the bits.
std::vector<uint8_t> EncodeEngineVarBit(uint8_t domain, uint16_t var, uint8_t lowBit, uint8_t highBit);

struct QuestRecord {
    struct Progress {
        uint16_t id = 0;
        int32_t start = 0;
        int32_t end = 0;
    };
    struct Range {
        int32_t id = 0;
        int32_t min = 0;
        int32_t max = 0;
        std::string text;
    };
    std::optional<std::string> name;           // 1
    std::vector<Progress> progressVars;        // 3
    std::vector<Progress> progressVarBits;     // 4
    std::optional<uint8_t> questPoints;        // 9
    std::vector<uint16_t> preReqQuests;        // 13
    std::vector<std::pair<uint8_t, uint8_t>> preReqStats;  // 14: stat, level
    std::optional<uint16_t> questPointsRequired;           // 15
    std::vector<Range> preReqVars;             // 18
    std::vector<Range> preReqVarBits;          // 19
    std::vector<uint8_t> raw;
};
std::vector<uint8_t> EncodeQuest(const QuestRecord& record);

struct WorldAreaRecord {
    std::optional<uint32_t> colour;                          // 2, 24 bits
    std::vector<std::pair<uint32_t, uint32_t>> squareCopies;  // 3: packed coordinates A, B
    std::vector<std::pair<uint32_t, uint32_t>> zoneCopies;    // 4: packed coordinate, packed zone
    std::vector<uint8_t> raw;
};
std::vector<uint8_t> EncodeWorldArea(const WorldAreaRecord& record);
// level << 28 | x << 14 | z.
uint32_t PackCoordGrid(uint32_t level, uint32_t x, uint32_t z);
// A zone source: level, zone x, zone z and rotation packed as the area
// record's zone copies hold them.
uint32_t PackZoneCopy(uint32_t level, uint32_t zoneX, uint32_t zoneZ, uint32_t rotation);

// A square's zone colours as (colour, run length) pairs; a last run of
// nullopt leaves its length off (the colour runs to the end).
std::vector<uint8_t> EncodeAreaColours(const std::vector<std::pair<uint32_t, std::optional<uint8_t>>>& runs);

struct AchievementRecord {
    // One condition item; which fields are written depends on the opcode.
    struct Item {
        uint8_t group = 0;
        int32_t target = 0;
        std::string description;
        std::vector<uint16_t> ids;
        uint8_t bitIndex = 0;
    };
    std::optional<std::string> name;            // 1
    std::optional<uint8_t> voskScore;           // 5
    std::optional<uint16_t> graceLimit;         // 6
    bool disabled = false;                      // 17
    // Prerequisites (8 stat, 9 varp, 10 varbit, 11 achievement, 20 quest,
    // 22 varp test-bit, 24 varbit test-bit) and requirements (12, 13, 14,
    // 15, 21, 23, 25), keyed by opcode, written in opcode order.
    std::map<uint8_t, std::vector<Item>> lists;
    std::optional<std::vector<uint16_t>> prereqGroupItems;   // 28
    std::optional<uint8_t> numPrereqGroups;                  // 29
    std::optional<std::vector<uint16_t>> reqGroupItems;      // 30
    std::optional<uint8_t> numReqGroups;                     // 31
    std::optional<std::array<uint8_t, 3>> tally;             // 32
    std::vector<uint8_t> raw;
};
std::vector<uint8_t> EncodeAchievement(const AchievementRecord& record);

}  // namespace tvk::cachegen
