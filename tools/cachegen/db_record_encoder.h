#pragma once
// Writers of the game's small databases: table records (column types and
// default tuples), row records (column tuples and the table id), the column
// index files of the database index archive, and the map element records of
// the config archive.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tvk::cachegen {

// A column value: integer, long or text (code page 1252 bytes), written by
// the kind the column's type gives it.
using DbValue = std::variant<int32_t, int64_t, std::string>;

struct DbColumn {
    uint8_t column = 0;              // written as is: bit 7 is added for defaults
    std::vector<uint16_t> typeIds;   // script variable type ids, one per tuple element
    std::vector<DbValue> values;     // tuples one after another
    bool withValues = false;         // a table column: whether defaults follow
};

// Opcode 1: the column count, then each column and the closing 255.
std::vector<uint8_t> EncodeDbTable(uint8_t columnCount, const std::vector<DbColumn>& columns);
// Opcode 3 with the columns (count, columns, 255) when any, opcode 4 with the
// table id when set.
std::vector<uint8_t> EncodeDbRow(uint8_t columnCount, const std::vector<DbColumn>& columns,
                                 std::optional<uint32_t> tableId);

// One tuple element of an index file: its base type id (0 integer, 1 long,
// 2 string) and each value with its row ids.
struct DbIndexElement {
    uint8_t baseType = 0;
    std::vector<std::pair<DbValue, std::vector<uint32_t>>> entries;
};
std::vector<uint8_t> EncodeDbIndex(const std::vector<DbIndexElement>& elements);

// The seven-bit groups of v, least significant first.
void AppendVarInt(std::vector<uint8_t>& out, uint64_t v);

struct MapElementRecord {
    std::optional<uint16_t> sprite;         // 1 (short smart form)
    std::optional<uint16_t> sprite2;        // 2
    std::optional<std::string> text;        // 3
    std::optional<uint32_t> textColour;     // 4, 24 bits
    std::optional<uint8_t> textSize;        // 6
    std::optional<uint8_t> flags;           // 7
    std::array<std::optional<std::string>, 5> ops;  // 10 to 14
    struct Polygon {
        std::vector<std::pair<int16_t, int16_t>> points;
        int32_t fill = 0;
        std::vector<int32_t> colours;
        std::vector<int8_t> pointBytes;  // one per point
    };
    std::optional<Polygon> polygon;         // 15
    std::optional<uint16_t> category;       // 19
    std::optional<uint16_t> flashSprite;    // 25
    std::vector<uint8_t> raw;
};
std::vector<uint8_t> EncodeMapElement(const MapElementRecord& record);

}  // namespace tvk::cachegen
