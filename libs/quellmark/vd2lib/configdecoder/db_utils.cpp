/*
 * Passes the decoding of columns to the engine's readers and chooses between a row's values and
 * its table's defaults.
 */
#include "quellmark/vd2lib/configdecoder/db_utils.h"

#include "game/marrow5/types/db_utils.h"

namespace tvk::quellmark {

using configdecoder::ColumnTypes;
using configdecoder::ColumnValues;

// The engine's readers over the classic script variable type table.
bool DBUtils::UnpackColumnVarTypes(GamePacket& packet, ColumnTypes& types) {
    return game::DBUtils::UnpackColumnVarTypes(packet, types);
}

bool DBUtils::UnpackColumnDataValues(GamePacket& packet, const ColumnTypes& types, ColumnValues& values) {
    return game::DBUtils::UnpackColumnDataValues(packet, types, values);
}

const ColumnValues& DBUtils::GetColumnDataValues(const configdecoder::DBTableType* table,
                                                 const configdecoder::DBRowType* row, uint32_t column) {
    // The Has tests come first because the getters verify the column index. The result refers into
    // the chosen record, so that record must outlive its use.
    if (row != nullptr && row->HasColumnVarValues(column)) return row->GetColumnVarValues(column);
    if (table != nullptr && table->HasColumnDefaultValues(column)) return table->GetColumnDefaultValues(column);
    return EmptyValues();
}

}  // namespace tvk::quellmark
