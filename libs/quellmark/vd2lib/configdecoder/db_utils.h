#pragma once
// Helpers of the database records: reading a column's types and values, the
// row-then-table-defaults lookup of a column's values, and the packed field
// ids by which scripts name a column (table << 12 | column << 4 | tuple
// element + 1, 0 in the low four bits meaning no element).
#include <cstdint>

#include "game/marrow5/types/db_utils.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/configdecoder/db_types.h"

namespace tvk::quellmark {

class DBUtils {
public:
    // A count byte, then that many type ids (unsigned smarts). False when an
    // id has no entry in the script variable type table (its slot stays
    // null) or the bytes run out.
    static bool UnpackColumnVarTypes(GamePacket& packet, configdecoder::ColumnTypes& types);
    // A tuple count (unsigned smart), then the tuples, each element read by
    // its type's base type. False, with values emptied, when a type is null
    // or the bytes run out (a count the bytes left cannot hold is refused
    // before anything is made for it).
    static bool UnpackColumnDataValues(GamePacket& packet, const configdecoder::ColumnTypes& types,
                                       configdecoder::ColumnValues& values);
    // The row's values for the column when it has any, else the table's
    // defaults when it has any, else an empty array. Either record may be null.
    static const configdecoder::ColumnValues& GetColumnDataValues(const configdecoder::DBTableType* table,
                                                                  const configdecoder::DBRowType* row,
                                                                  uint32_t column);

    static int32_t GetDBFieldTable(uint32_t field) { return game::DBUtils::GetDBFieldTable(field); }
    static uint32_t GetDBFieldColumn(uint32_t field) { return game::DBUtils::GetDBFieldColumn(field); }
    static int32_t GetDBFieldTupleIndex(uint32_t field) { return game::DBUtils::GetDBTupleIndex(field); }
    // Table * 256 + column: one key for every element of a column.
    static uint64_t GetDBCachingKey(uint32_t field) { return game::DBUtils::GetDBCachingKey(field); }

    static const configdecoder::ColumnValues& EmptyValues() {
        static const configdecoder::ColumnValues kEmpty;
        return kEmpty;
    }
};

}  // namespace tvk::quellmark
