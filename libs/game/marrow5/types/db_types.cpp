/*
 * Decodes table and row records into per-column arrays of types and values, and answers lookups in
 * them. Both decoders read a column count, then column entries up to a 255 byte, unpacking a
 * column's types before its values because the types give the value layout. A failed column list
 * clears both arrays, so the getters see no columns rather than some of them. Single-value lookups
 * share one helper that turns a tuple and a position into a flat index.
 */
#include "game/marrow5/types/db_types.h"

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::game {

namespace {

// Static, so the reference handed out for a missing column stays valid after the call.
const DBColumnTypes& NoTypes() {
    static const DBColumnTypes kNone;
    return kNone;
}

const VarValue& NoValue() {
    static const VarValue kUndefined;
    return kUndefined;
}

// Position p of tuple t: t * tuple size + p.
const VarValue& ValueAt(const DBColumnTypes& types, const DBColumnValues& values, uint32_t listIndex,
                        uint32_t tupleIndex, const char* message) {
    // Widened to 64 bits before multiplying so that a large listIndex cannot wrap. With two types,
    // tuple 3 and position 1 give 3 * 2 + 1 = 7.
    const uint64_t valueIndex = uint64_t(listIndex) * types.size() + tupleIndex;
    // tupleIndex needs its own check: with two types, tuple 0 and position 2 give index 2, which
    // may be in range but belongs to tuple 1.
    if (!TVK_VERIFY_MSG(tupleIndex < types.size() && valueIndex < values.size(), "%s", message)) return NoValue();
    return values[valueIndex];
}

void ReportRejected(const char* extension, int32_t id) {
    LOG_ERROR("Rejected .%s record %d: a column lies outside its column count, has an unknown type or is cut short",
              extension, id);
}

}  // namespace

const DataStatus* DBTableType::DecodeType(Packet& packet, unsigned int opcode) {
    if (opcode != 1) {
        LOG_ERROR("Unrecognised .dbtable config code: %u", opcode);
        return RejectOpcode();
    }
    const uint32_t count = packet.g1();
    m_columnTypes = Array<DBColumnTypes>(count);
    m_columnDefaultValues = Array<DBColumnValues>();
    bool whole = packet.Ok();
    while (whole) {
        const uint32_t b = packet.g1();
        if (!packet.Ok()) {
            whole = false;
            break;
        }
        // Tested before the mask below, which would turn 255 into column 127 with defaults.
        if (b == 255) break;
        // The low seven bits are the column and the top bit says that defaults follow: 0x82 is
        // column 2 with defaults, 0x02 is column 2 without.
        const uint32_t column = b & 0x7F;
        whole = column < count && DBUtils::UnpackColumnVarTypes(packet, m_columnTypes[column]);
        if (!whole) break;
        // A column listed again takes its new types: defaults read with the
        // old ones no longer fit them.
        if (!m_columnDefaultValues.empty()) m_columnDefaultValues[column] = DBColumnValues();
        if ((b & 0x80) == 0) continue;
        // Made at the full column count, so the array is either empty or as long as m_columnTypes.
        // GetColumnDefaultValue relies on this when it indexes both after one check.
        if (m_columnDefaultValues.empty()) m_columnDefaultValues = Array<DBColumnValues>(count);
        whole = DBUtils::UnpackColumnDataValues(packet, m_columnTypes[column], m_columnDefaultValues[column]);
    }
    if (whole) return &DataStatus::READY;
    ReportRejected("dbtable", m_id);
    m_columnTypes = Array<DBColumnTypes>();
    m_columnDefaultValues = Array<DBColumnValues>();
    return RejectOpcode();
}

const DBColumnTypes& DBTableType::GetColumnVarType(uint32_t column) const {
    return column < m_columnTypes.size() ? m_columnTypes[column] : NoTypes();
}

bool DBTableType::HasColumnDefaultValues(uint32_t column) const {
    return column < m_columnDefaultValues.size() && !m_columnDefaultValues[column].empty();
}

const DBColumnValues& DBTableType::GetColumnDefaultValues(uint32_t column) const {
    if (!TVK_VERIFY_MSG(column < m_columnDefaultValues.size(), "Column index out of range")) {
        return DBUtils::EmptyValues();
    }
    return m_columnDefaultValues[column];
}

const VarValue& DBTableType::GetColumnDefaultValue(uint32_t column, uint32_t listIndex, uint32_t tupleIndex) const {
    if (!TVK_VERIFY_MSG(column < m_columnDefaultValues.size(), "Column index out of range")) return NoValue();
    return ValueAt(m_columnTypes[column], m_columnDefaultValues[column], listIndex, tupleIndex,
                   "Default value index out of range");
}

const DataStatus* DBRowType::DecodeType(Packet& packet, unsigned int opcode) {
    if (opcode == 4) {
        const uint64_t id = packet.gVarInt();
        if (packet.Ok()) m_tableId = int32_t(id);
        return &DataStatus::READY;
    }
    if (opcode != 3) {
        LOG_ERROR("Unrecognised .dbrow config code: %u", opcode);
        return RejectOpcode();
    }
    const uint32_t count = packet.g1();
    m_columnValues = Array<DBColumnValues>(count);
    m_columnTypes = Array<DBColumnTypes>(count);
    bool whole = packet.Ok();
    while (whole) {
        const uint32_t column = packet.g1();
        if (!packet.Ok()) {
            whole = false;
            break;
        }
        if (column == 255) break;
        // There is no flag bit here: the whole byte is the column, so 0x82 is column 130. The
        // order of the tests keeps an out-of-range column from indexing the arrays and has the
        // types in place before the values are read.
        whole = column < count && DBUtils::UnpackColumnVarTypes(packet, m_columnTypes[column]) &&
                DBUtils::UnpackColumnDataValues(packet, m_columnTypes[column], m_columnValues[column]);
    }
    if (whole) return &DataStatus::READY;
    ReportRejected("dbrow", m_id);
    m_columnValues = Array<DBColumnValues>();
    m_columnTypes = Array<DBColumnTypes>();
    return RejectOpcode();
}

// Unlike the table's getter, this one treats a column out of range as a failed check, not as an
// ordinary question with an empty answer.
const DBColumnTypes& DBRowType::GetColumnVarType(uint32_t column) const {
    if (!TVK_VERIFY_MSG(column < m_columnTypes.size(), "DBRow Column index out of range")) return NoTypes();
    return m_columnTypes[column];
}

bool DBRowType::HasColumnVarValues(uint32_t column) const {
    return column < m_columnValues.size() && !m_columnValues[column].empty();
}

const DBColumnValues& DBRowType::GetColumnVarValues(uint32_t column) const {
    if (!TVK_VERIFY_MSG(column < m_columnValues.size(), "DBRow Column index out of range")) {
        return DBUtils::EmptyValues();
    }
    return m_columnValues[column];
}

const VarValue& DBRowType::GetColumnVarValue(uint32_t column, uint32_t listIndex, uint32_t tupleIndex) const {
    if (!TVK_VERIFY_MSG(column < m_columnValues.size(), "DBRow Column index out of range")) return NoValue();
    return ValueAt(m_columnTypes[column], m_columnValues[column], listIndex, tupleIndex,
                   "DBRow value index out of range");
}

}  // namespace tvk::game
