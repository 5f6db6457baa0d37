#pragma once
// The records of the game's small databases: a table's column types and
// default tuples, and a row's tuples with the types they were read with and
// its table id. Both live in 64-entry caches that the client's cache reset
// empties. A column's values are its tuples one after another: tuple t,
// element e at t * width + e, the width being the column's type count.
//
// A record whose column list names a column at or above its column count,
// or a type the script variable type table does not have, cannot be read
// further (the column's values have no known layout): it is rejected whole
// and stays a record without columns, as if its file were missing.
#include <cstdint>

#include "game/marrow5/config/var_value.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "quellmark/vd2lib/vartypes/script_var_type.h"
#include "tvl/array.h"

namespace tvk::quellmark::configdecoder {

using ColumnTypes = Array<const ScriptVarType*>;
using ColumnValues = Array<game::VarValue>;

class DBTableType : public CachedConfigType<DBTableType> {
public:
    static constexpr int CONFIG_GROUP = 39;

    void Decode(GamePacket& packet);
    // False when the record is to be rejected.
    bool Decode(GamePacket& packet, int opcode);

    const ColumnTypes& GetColumnVarType(uint32_t columnIndex) const;
    bool HasColumnDefaultValues(uint32_t columnIndex) const;
    const ColumnValues& GetColumnDefaultValues(uint32_t columnIndex) const;
    const game::VarValue& GetColumnDefaultValue(uint32_t columnIndex, uint32_t tuple, uint32_t element) const;

    Array<ColumnTypes> m_columnTypes;
    Array<ColumnValues> m_columnDefaultValues;  // empty until a column with defaults is read
};

class DBRowType : public CachedConfigType<DBRowType> {
public:
    static constexpr int CONFIG_GROUP = 38;

    void Decode(GamePacket& packet);
    bool Decode(GamePacket& packet, int opcode);

    int32_t GetDbTableId() const { return m_tableId; }
    bool HasColumnVarValues(uint32_t columnIndex) const;
    const ColumnValues& GetColumnVarValues(uint32_t columnIndex) const;
    const ColumnTypes& GetColumnVarType(uint32_t columnIndex) const;
    const game::VarValue& GetColumnVarValue(uint32_t columnIndex, uint32_t tuple, uint32_t element) const;

    Array<ColumnValues> m_columnValues;
    Array<ColumnTypes> m_columnTypes;
    int32_t m_tableId = -1;  // no table named
};

}  // namespace tvk::quellmark::configdecoder
