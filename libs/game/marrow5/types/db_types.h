#pragma once
// The game's tabular data: a table record declares each column's tuple of
// script variable types and optionally its default tuples; a row record
// carries one row's tuples with the types they were read with. A column's
// values are its tuples one after another: tuple t, position p at
// t * tuple size + p.
//
// A record whose column list names a column at or above its column count,
// or a type the script variable type table does not have, cannot be read
// further (the column's values have no known layout): decoding stops and
// the record is marked invalid, its columns emptied.
#include <cstdint>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/types/db_utils.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class DBTableTypeList;
class DBRowTypeList;

class DBTableType final : public ConfigType<DBTableType> {
public:
    using Pool = MakeSharedPool<DBTableType, 4>;
    using List = DBTableTypeList;
    static constexpr unsigned int LRU_SIZE = 4;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::DBTABLETYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    DBTableType(BaseConfigTypeList* list, int32_t id) : ConfigType<DBTableType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    uint32_t GetColumnCount() const { return uint32_t(m_columnTypes.size()); }
    // An empty tuple for a column the table does not have: scripts name
    // columns by their own field ids.
    const DBColumnTypes& GetColumnVarType(uint32_t column) const;
    bool HasColumnDefaultValues(uint32_t column) const;
    const DBColumnValues& GetColumnDefaultValues(uint32_t column) const;
    // Position tupleIndex of default tuple listIndex.
    const VarValue& GetColumnDefaultValue(uint32_t column, uint32_t listIndex, uint32_t tupleIndex) const;

private:
    Array<DBColumnTypes> m_columnTypes;
    Array<DBColumnValues> m_columnDefaultValues;  // empty until a column with defaults is read
};

class DBRowType final : public ConfigType<DBRowType> {
public:
    using Pool = MakeSharedPool<DBRowType, 128>;
    using List = DBRowTypeList;
    static constexpr unsigned int LRU_SIZE = 128;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::DBROWTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    DBRowType(BaseConfigTypeList* list, int32_t id) : ConfigType<DBRowType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    int32_t GetTableID() const { return m_tableId; }
    uint32_t GetColumnCount() const { return uint32_t(m_columnValues.size()); }
    const DBColumnTypes& GetColumnVarType(uint32_t column) const;
    bool HasColumnVarValues(uint32_t column) const;
    const DBColumnValues& GetColumnVarValues(uint32_t column) const;
    const VarValue& GetColumnVarValue(uint32_t column, uint32_t listIndex, uint32_t tupleIndex) const;

private:
    Array<DBColumnValues> m_columnValues;
    Array<DBColumnTypes> m_columnTypes;
    int32_t m_tableId = -1;
};

class DBTableTypeList final : public BaseTemplateConfigTypeList<DBTableType> {
public:
    DBTableTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                    const Language* language, CaskResourceProvider& provider)
        : BaseTemplateConfigTypeList<DBTableType>(strategy, modeGame, language, provider,
                                                  *DBTableType::GetArchive(), DBTableType::GetConfigGroup(),
                                                  DBTableType::LRU_SIZE) {}
};

class DBRowTypeList final : public BaseTemplateConfigTypeList<DBRowType> {
public:
    DBRowTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                  const Language* language, CaskResourceProvider& provider)
        : BaseTemplateConfigTypeList<DBRowType>(strategy, modeGame, language, provider, *DBRowType::GetArchive(),
                                                DBRowType::GetConfigGroup(), DBRowType::LRU_SIZE) {}
};

}  // namespace tvk::game
