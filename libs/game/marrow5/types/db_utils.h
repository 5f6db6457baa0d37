#pragma once
// Helpers of the database records: reading a column's type tuple and its
// values (tuple after tuple, each value by the base type of its tuple
// position), and the 32-bit field ids by which scripts name a column:
// table << 12 | column << 4 | tuple position + 1. The readers take the
// script variable type table as a parameter, so that the classic records,
// which have a table of their own, read the same layout.
#include <cstdint>

#include "bytepacking/packet.h"
#include "game/marrow5/config/var_value.h"
#include "game/marrow5/vars/base_var_type.h"
#include "game/marrow5/vars/script_var_type.h"
#include "tvl/array.h"

namespace tvk::game {

using DBColumnTypes = Array<const ScriptVarType*>;
using DBColumnValues = Array<VarValue>;

class DBUtils {
public:
    // A count byte, then that many type ids (unsigned smarts). False when an
    // id has no entry in the table (its slot stays null) or the bytes run out.
    template <class TypeT>
    static bool UnpackColumnVarTypes(Packet& packet, Array<const TypeT*>& types) {
        const uint32_t count = packet.g1();
        if (!packet.Ok()) return false;
        types = Array<const TypeT*>(count);
        bool known = true;
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t id = packet.gSmart1or2();
            if (!packet.Ok()) return false;
            types[i] = TypeT::GetByID(id);
            known = known && types[i] != nullptr;
        }
        return known;
    }
    // A tuple count (unsigned smart), then the tuples. False, with values
    // emptied, when a type is null or the bytes run out (a count the bytes
    // left cannot hold is refused before anything is made for it).
    template <class TypeT>
    static bool UnpackColumnDataValues(Packet& packet, const Array<const TypeT*>& types, DBColumnValues& values) {
        const uint64_t count = packet.gSmart1or2();
        const uint64_t width = types.size();
        if (!packet.Ok()) return false;
        for (const TypeT* type : types) {
            if (type == nullptr) return false;
        }
        // Every value takes at least one byte.
        if (count * width > packet.GetSpace()) {
            values = DBColumnValues();
            return false;
        }
        values = DBColumnValues(count * width);
        for (uint64_t t = 0; t < count; ++t) {
            for (uint64_t e = 0; e < width; ++e) types[e]->GetBaseVarType()->Decode(values[t * width + e], packet);
        }
        if (packet.Ok()) return true;
        values = DBColumnValues();
        return false;
    }

    static int32_t GetDBFieldTable(uint32_t field) { return int32_t(field >> 12); }
    static uint32_t GetDBFieldColumn(uint32_t field) { return (field >> 4) & 0xFF; }
    // -1 when the field names no tuple position.
    static int32_t GetDBTupleIndex(uint32_t field) { return int32_t(field & 0xF) - 1; }
    // Table and column together: one key for every position of a column.
    static uint64_t GetDBCachingKey(uint32_t field) { return field >> 4; }

    static const DBColumnValues& EmptyValues() {
        static const DBColumnValues kEmpty;
        return kEmpty;
    }
};

}  // namespace tvk::game
