/*
 * Decodes database table and row records and hands out their column types and values. The
 * whole-record Decode of each type runs DecodeOrReject, which calls the one-opcode Decode until
 * the record ends or is refused. The getters return references into the record, or to shared empty
 * objects when there is nothing to give, so a caller must keep the record alive while using the
 * result.
 */
#include "quellmark/vd2lib/configdecoder/db_types.h"

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/db_utils.h"

namespace tvk::quellmark::configdecoder {

namespace {

const ColumnTypes& NoTypes() {
    // A static object, because the getters return references that must outlive the call.
    static const ColumnTypes kNone;
    return kNone;
}

const game::VarValue& NoValue() {
    static const game::VarValue kUndefined;
    return kUndefined;
}

// The opcodes up to 0; a rejected record goes back to its defaults and
// reads no further.
template <class T>
void DecodeOrReject(T& record, GamePacket& packet, const char* extension) {
    for (;;) {
        const int opcode = packet.g1();
        // Bytes that end where an opcode is due finish the record normally and keep what was read.
        // Only a false from Decode rejects it.
        if (!packet.Ok() || opcode == 0) return;
        if (!record.Decode(packet, opcode)) {
            LOG_ERROR("Rejected .%s record: a column lies outside its column count, has an unknown type or is cut short",
                      extension);
            // A fresh record also drops what earlier opcodes had set, such as a row's table id,
            // which goes back to -1.
            record = T();
            return;
        }
    }
}

const game::VarValue& ValueAt(const ColumnTypes& types, const ColumnValues& values, uint32_t tuple, uint32_t element,
                              const char* message) {
    // Values lie tuple after tuple: with three types, tuple 2, element 1 is value 2 * 3 + 1 = 7.
    // The 64-bit product keeps a huge tuple number from wrapping round to a valid index.
    const uint64_t valueIndex = uint64_t(tuple) * types.size() + element;
    if (!TVK_VERIFY_MSG(valueIndex < values.size(), "%s", message)) return NoValue();
    return values[valueIndex];
}

}  // namespace

void DBTableType::Decode(GamePacket& packet) { DecodeOrReject(*this, packet, "dbtable"); }

bool DBTableType::Decode(GamePacket& packet, int opcode) {
    if (opcode != 1) {
        // An unknown opcode is logged without rejecting the record, and the next byte is taken as
        // an opcode.
        LOG_ERROR("Unrecognised .dbtable config code: %d", opcode);
        return true;
    }
    const uint32_t count = packet.g1();
    if (!packet.Ok()) return false;
    // Both arrays are replaced, so a repeated column list starts afresh instead of mixing with the
    // earlier one.
    m_columnTypes = Array<ColumnTypes>(count);
    m_columnDefaultValues = Array<ColumnValues>();
    for (;;) {
        const uint32_t c = packet.g1();
        if (!packet.Ok()) return false;
        // The end mark must be tested before the byte is split, or 255 would read as column 127
        // with defaults. Otherwise the low seven bits are the column and the top bit says that
        // defaults follow: 0x83 is column 3 with defaults.
        if (c == 255) return true;
        const uint32_t column = c & 0x7F;
        if (column >= count) return false;
        if (!DBUtils::UnpackColumnVarTypes(packet, m_columnTypes[column])) return false;
        // A column listed again takes its new types: defaults read with the
        // old ones no longer fit them.
        if (!m_columnDefaultValues.empty()) m_columnDefaultValues[column] = ColumnValues();
        if ((c & 0x80) == 0) continue;
        // Made at the first column with defaults and sized to the full count, so the column
        // checked above is a valid index here too.
        if (m_columnDefaultValues.empty()) m_columnDefaultValues = Array<ColumnValues>(count);
        if (!DBUtils::UnpackColumnDataValues(packet, m_columnTypes[column], m_columnDefaultValues[column])) return false;
    }
}

const ColumnTypes& DBTableType::GetColumnVarType(uint32_t columnIndex) const {
    // Scripts name columns from their own field ids: one the table does not
    // have is a column without types, not a programming error.
    if (columnIndex >= m_columnTypes.size()) return NoTypes();
    return m_columnTypes[columnIndex];
}

bool DBTableType::HasColumnDefaultValues(uint32_t columnIndex) const {
    // The size test also covers a table without any defaults, whose array is empty. Ask this
    // before GetColumnDefaultValues, which treats such a column as a programming error.
    return columnIndex < m_columnDefaultValues.size() && !m_columnDefaultValues[columnIndex].empty();
}

const ColumnValues& DBTableType::GetColumnDefaultValues(uint32_t columnIndex) const {
    if (!TVK_VERIFY_MSG(columnIndex < m_columnDefaultValues.size(), "Column index out of range"))
        return DBUtils::EmptyValues();
    return m_columnDefaultValues[columnIndex];
}

const game::VarValue& DBTableType::GetColumnDefaultValue(uint32_t columnIndex, uint32_t tuple, uint32_t element) const {
    if (!TVK_VERIFY_MSG(columnIndex < m_columnDefaultValues.size(), "Column index out of range")) return NoValue();
    // The defaults were checked above, but the types are a separate array and supply the tuple
    // width.
    if (!TVK_VERIFY_MSG(columnIndex < m_columnTypes.size(), "Column index out of range")) return NoValue();
    return ValueAt(m_columnTypes[columnIndex], m_columnDefaultValues[columnIndex], tuple, element,
                   "Default value index out of range");
}

void DBRowType::Decode(GamePacket& packet) { DecodeOrReject(*this, packet, "dbrow"); }

bool DBRowType::Decode(GamePacket& packet, int opcode) {
    if (opcode == 4) {
        const uint64_t id = packet.gVarInt();
        // An id cut short leaves the table id as it was and does not reject the record.
        if (packet.Ok()) m_tableId = static_cast<int32_t>(id);
        return true;
    }
    if (opcode != 3) {
        LOG_ERROR("Unrecognised .dbrow config code: %d", opcode);
        return true;
    }
    const uint32_t count = packet.g1();
    if (!packet.Ok()) return false;
    // Both arrays get the same length, which is why GetColumnVarValue checks the column against
    // only one of them.
    m_columnValues = Array<ColumnValues>(count);
    m_columnTypes = Array<ColumnTypes>(count);
    for (;;) {
        const uint32_t column = packet.g1();
        if (!packet.Ok()) return false;
        // The count is a single byte, so the highest possible column is 254 and the end mark
        // cannot be mistaken for one. Unlike in a table record, the byte carries no flag: types
        // and values both follow for each column listed.
        if (column == 255) return true;
        if (column >= count) return false;
        if (!DBUtils::UnpackColumnVarTypes(packet, m_columnTypes[column])) return false;
        if (!DBUtils::UnpackColumnDataValues(packet, m_columnTypes[column], m_columnValues[column])) return false;
    }
}

bool DBRowType::HasColumnVarValues(uint32_t columnIndex) const {
    // A column within the count that was not listed has an empty array and counts as having no
    // values.
    return columnIndex < m_columnValues.size() && !m_columnValues[columnIndex].empty();
}

const ColumnValues& DBRowType::GetColumnVarValues(uint32_t columnIndex) const {
    if (!TVK_VERIFY_MSG(columnIndex < m_columnValues.size(), "DBRow Column index out of range"))
        return DBUtils::EmptyValues();
    return m_columnValues[columnIndex];
}

const ColumnTypes& DBRowType::GetColumnVarType(uint32_t columnIndex) const {
    if (!TVK_VERIFY_MSG(columnIndex < m_columnTypes.size(), "DBRow Column index out of range")) return NoTypes();
    return m_columnTypes[columnIndex];
}

const game::VarValue& DBRowType::GetColumnVarValue(uint32_t columnIndex, uint32_t tuple, uint32_t element) const {
    if (!TVK_VERIFY_MSG(columnIndex < m_columnValues.size(), "DBRow Column index out of range")) return NoValue();
    return ValueAt(m_columnTypes[columnIndex], m_columnValues[columnIndex], tuple, element,
                   "DBRow value index out of range");
}

}  // namespace tvk::quellmark::configdecoder
