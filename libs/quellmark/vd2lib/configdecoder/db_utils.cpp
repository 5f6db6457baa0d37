#include "quellmark/vd2lib/configdecoder/db_utils.h"

namespace tvk::quellmark {

using configdecoder::ColumnTypes;
using configdecoder::ColumnValues;

bool DBUtils::UnpackColumnVarTypes(GamePacket& packet, ColumnTypes& types) {
    const uint32_t count = packet.g1();
    if (!packet.Ok()) return false;
    types = ColumnTypes(count);
    bool known = true;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t id = packet.gSmarts();
        if (!packet.Ok()) return false;
        types[i] = ScriptVarType::GetByID(id);
        known = known && types[i] != nullptr;
    }
    return known;
}

bool DBUtils::UnpackColumnDataValues(GamePacket& packet, const ColumnTypes& types, ColumnValues& values) {
    const uint64_t count = packet.gSmarts();
    const uint64_t width = types.size();
    if (!packet.Ok()) return false;
    for (const ScriptVarType* type : types)
        if (type == nullptr) return false;
    // Every value takes at least one byte.
    if (count * width > packet.GetSpace()) {
        values = ColumnValues();
        return false;
    }
    values = ColumnValues(count * width);
    for (uint64_t t = 0; t < count; ++t) {
        for (uint64_t e = 0; e < width; ++e) types[e]->GetBaseVarType()->Decode(values[t * width + e], packet);
    }
    if (packet.Ok()) return true;
    values = ColumnValues();
    return false;
}

const ColumnValues& DBUtils::GetColumnDataValues(const configdecoder::DBTableType* table,
                                                 const configdecoder::DBRowType* row, uint32_t column) {
    if (row != nullptr && row->HasColumnVarValues(column)) return row->GetColumnVarValues(column);
    if (table != nullptr && table->HasColumnDefaultValues(column)) return table->GetColumnDefaultValues(column);
    return EmptyValues();
}

}  // namespace tvk::quellmark
