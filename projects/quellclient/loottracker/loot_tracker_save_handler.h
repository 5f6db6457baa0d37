#pragma once
// The player's loot record, an SQLite database per account
// ("LootTracker.db"): the loot sources met (one row each time one is
// recorded), the items received from them, and two ignore lists of text
// patterns (sources and items). Client scripts and console commands drive it
// one statement at a time; every statement is prepared once with bound
// parameters, so no text from a script or the file ever becomes SQL. The
// file is outside data: a schema of another version is dropped table by
// table from a fixed list, in one transaction. Opened at login, closed at
// logout. Logic thread only.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "hal/file/filename.h"
#include "logger/said_until_success.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tvk::quellmark::loottracker {

// One item type received from a source.
struct SourceItem {
    std::string sourceName;
    int32_t sourceID = 0;
    int32_t objectId = -1;
    int32_t count = -1;
};

// 0 one source per name by id, 1 one per name latest first, 2 every id
// ascending, 3 every id latest first.
enum class LootOrder : int32_t { BY_NAME = 0, BY_NAME_MODIFIED = 1, BY_ID = 2, BY_ID_MODIFIED = 3 };
// False, with order untouched, for any other value.
bool ParseIntAsLootOrder(int32_t value, LootOrder& order);

enum class IgnoreEntryType : int32_t { SOURCE = 0, ITEM = 1 };

enum class SqlStatementTypes : int32_t {
    DELETE_SOURCES_BY_NAME = 0,
    DELETE_SOURCE_BY_ID = 1,
    DELETE_LOOT_BY_SOURCE_NAME = 2,
    DELETE_LOOT_BY_SOURCE_ID = 3,
    ADD_IGNORED_SOURCE = 4,
    REMOVE_IGNORED_SOURCE = 5,
    ADD_IGNORED_ITEM = 6,
    REMOVE_IGNORED_ITEM = 7,
    SET_VERSION = 8,
};

class LootTrackerSaveHandler {
public:
    static constexpr const char* FILE_NAME = "LootTracker.db";
    static constexpr int32_t SCHEMA_VERSION = 1;
    static constexpr int32_t STATEMENT_COUNT = 37;
    using StatementIndex = int32_t;

    LootTrackerSaveHandler();
    ~LootTrackerSaveHandler();
    LootTrackerSaveHandler(const LootTrackerSaveHandler&) = delete;
    LootTrackerSaveHandler& operator=(const LootTrackerSaveHandler&) = delete;

    // The logged-in account's database: opened, brought to the current
    // schema, its tables made and its statements prepared.
    void Init();
    // Also with another path (tests, the console).
    void Init(const Filename& path);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    void AddSource(const std::string& name, int32_t category, int32_t level, int32_t uniqueIdentifier);
    int32_t GetNumberOfTrackedSources();
    int32_t GetSourceCount(const std::string& name);
    int32_t GetSourceIdByName(const std::string& name);
    int32_t GetSourceIdByIdentifier(int32_t identifier);
    std::string GetSourceNameById(int32_t id);
    // The sourceID of the index-th (from 1) row of the name, highest id first;
    // 0 when there is none.
    int32_t GetNextSourceId(const std::string& name, int32_t index);
    // Lists `count` source ids from `start` in the order; -1 for a negative
    // start or count or an order outside 0 to 3.
    int32_t GetCountOfSortedResultIds(int32_t start, int32_t count, int32_t order);
    const std::vector<int32_t>& GetOrderedResultIds() const { return m_orderedResultIds; }
    void ClearOrderedResultIds() { m_orderedResultIds.clear(); }
    // Empties loot, then sources.
    void Clear();

    void UpsertLoot(const SourceItem& item);
    // -1 for an empty name.
    int32_t GetLootItemsBySourceName(const std::string& name);
    int32_t GetLootItemsBySourceId(int32_t id);
    // The index-th (from 1) item type of the source in objectId order, its
    // counts summed; the empty item when there is none.
    SourceItem GetSourceLootItemByName(const std::string& name, int32_t index);
    SourceItem GetSourceLootItemById(int32_t id, int32_t index);

    void RemoveIgnoreItemByIndex(int32_t id, IgnoreEntryType type);
    int32_t GetNumberOfIgnoredItems(IgnoreEntryType type);
    std::string GetIgnoredItem(int32_t id, IgnoreEntryType type);
    void ClearIgnoredItems(IgnoreEntryType type);

    // The string- and int-bound operations by their SqlStatementTypes
    // number; other numbers run nothing.
    void PerformStringBindedOperation(int32_t type, const std::string& text);
    void PerformIntBindingOperation(int32_t type, int32_t value);

    // The schema version stored, -1 when unreadable.
    int32_t GetStoredVersion();

private:
    struct Statement {
        StatementIndex m_index = 0;
        const char* m_sql = nullptr;
        sqlite3_stmt* m_handle = nullptr;
    };

    // False for OK, ROW and DONE; otherwise logs and answers true. A
    // failure of the disk (full, read-only, unwritable) names the file and
    // is said once, and again only after a write has succeeded.
    bool ProcessResultCode(int code);
    int ExecSqlStatement(const char* sql);
    bool Prepare(StatementIndex index);
    // The statement reset and its bindings cleared, or null (logged) when it
    // was not prepared.
    sqlite3_stmt* Ready(StatementIndex index);
    // A bound parameter: a text or an integer.
    struct Param {
        Param(const std::string& text) : m_isText(true), m_text(&text) {}
        Param(int64_t value) : m_value(value) {}
        bool m_isText = false;
        const std::string* m_text = nullptr;
        int64_t m_value = 0;
    };
    // Binds the parameters in order and steps once: the statement on its
    // first row (or done), or null when anything failed (logged). The caller
    // reads the row and calls Finish.
    sqlite3_stmt* Start(StatementIndex index, std::initializer_list<Param> params);
    void Finish(sqlite3_stmt* statement);
    // Runs to the end; false on a failure.
    bool Run(StatementIndex index, std::initializer_list<Param> params);
    // A column (the first by default) of the first row, `fallback` when
    // there is none or on a failure.
    int64_t QueryInt(StatementIndex index, std::initializer_list<Param> params, int64_t fallback, int column = 0);
    std::string QueryText(StatementIndex index, std::initializer_list<Param> params);
    bool CheckVersion();
    bool DropAllTables();
    void FinaliseAll();
    SourceItem ReadLootTemp(const std::string& name, int32_t sourceID, int32_t index);

    std::vector<int32_t> m_orderedResultIds;
    Filename m_path;
    sqlite3* m_db = nullptr;
    // The last failure's code, SQLITE_OK after none.
    int m_lastFailure = 0;
    logger::SaidUntilSuccess m_diskFailure;
    std::array<Statement, STATEMENT_COUNT> m_sqlStatements;
};

}  // namespace tvk::quellmark::loottracker
