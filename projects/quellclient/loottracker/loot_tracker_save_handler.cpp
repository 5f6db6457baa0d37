/*
 * Keeps loot sources, the items received from them and two ignore lists in SQLite, through a fixed
 * table of statements addressed by their place in it. Init opens the file, lets CheckVersion
 * settle the schema, creates the tables and only then prepares the full set, as a statement cannot
 * be compiled before its table exists. The query methods pick an index and hand their values to
 * Run, QueryInt or QueryText, which share Start and Finish, so a statement is reset before its
 * next use. Lookups of the n-th row or item fill a scratch table, read one row and empty it again.
 * Callers see a failure as a fallback value, with the reason in the log.
 */
#include "quellclient/loottracker/loot_tracker_save_handler.h"

#include <sqlite3.h>

#include "core/assert.h"
#include "hal/filesystem/sql_init.h"
#include "hal/time/system_timer.h"
#include "logger/logger.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark::loottracker {

namespace {

// The scratch tables' rows are addressed by their place in the fill (from
// 1), not by their ID: the IDs of an autoincrement table go on counting
// from one fill to the next.
constexpr const char* SQL_TEXTS[LootTrackerSaveHandler::STATEMENT_COUNT] = {
    /* 0 */ "INSERT INTO source (sourceName, category, level, modified, uniqueIdentifier) VALUES (?, ?, ?, ?, ?)",
    /* 1 */ "SELECT COUNT(DISTINCT sourceName) FROM source",
    /* 2 */ "SELECT COUNT(*) FROM source WHERE sourceName = ?",
    /* 3 */ "SELECT sourceID FROM source WHERE sourceName = ? ORDER BY modified DESC, sourceID DESC",
    /* 4 */ "SELECT sourceName FROM source WHERE sourceID = ?",
    /* 5 */ "SELECT sourceID FROM source WHERE uniqueIdentifier = ? ORDER BY modified DESC, sourceID DESC",
    /* 6 */ "SELECT MIN(sourceID) AS id FROM source GROUP BY sourceName ORDER BY id ASC LIMIT ?2 OFFSET ?1",
    /* 7 */
    "SELECT MAX(sourceID) AS id, MAX(modified) AS latest FROM source GROUP BY sourceName "
    "ORDER BY latest DESC, id DESC LIMIT ?2 OFFSET ?1",
    /* 8 */ "SELECT DISTINCT sourceID FROM source ORDER BY sourceID ASC LIMIT ?2 OFFSET ?1",
    /* 9 */ "SELECT sourceID FROM source ORDER BY modified DESC, sourceID DESC LIMIT ?2 OFFSET ?1",
    /* 10 */
    "INSERT INTO sourceTemp (sourceID, sourceName, category, level, modified) "
    "SELECT sourceID, sourceName, category, level, modified FROM source WHERE sourceName = ? ORDER BY sourceID DESC",
    /* 11 */
    "SELECT ID, sourceID, sourceName, category, level, modified FROM sourceTemp ORDER BY ID LIMIT 1 OFFSET ? - 1",
    /* 12 */ "DELETE FROM loot WHERE sourceName = ?",
    /* 13 */ "DELETE FROM loot WHERE sourceID = ?",
    /* 14 */ "DELETE FROM source WHERE sourceName = ?",
    /* 15 */ "DELETE FROM source WHERE sourceID = ?",
    /* 16 */ "INSERT INTO loot (objectId, count, sourceName, sourceID, modified) VALUES (?, ?, ?, ?, ?)",
    /* 17 */ "SELECT COUNT(DISTINCT objectId) FROM loot WHERE sourceName = ?",
    /* 18 */ "SELECT COUNT(DISTINCT objectId) FROM loot WHERE sourceID = ?",
    /* 19 */
    "INSERT INTO lootTemp (objectId, count, sourceName, modified) "
    "SELECT objectId, count, sourceName, modified FROM loot WHERE sourceName = ? ORDER BY objectId, ID "
    "ON CONFLICT(objectId) DO UPDATE SET count = count + excluded.count",
    /* 20 */
    "INSERT INTO lootTemp (objectId, count, sourceID, modified) "
    "SELECT objectId, count, sourceID, modified FROM loot WHERE sourceID = ? ORDER BY objectId, ID "
    "ON CONFLICT(objectId) DO UPDATE SET count = count + excluded.count",
    /* 21 */ "SELECT ID, objectId, count FROM lootTemp ORDER BY ID LIMIT 1 OFFSET ? - 1",
    /* 22 */ "INSERT OR IGNORE INTO ignoreSource (pattern) VALUES (?)",
    /* 23 */ "DELETE FROM ignoreSource WHERE pattern = ?",
    /* 24 */ "DELETE FROM ignoreSource WHERE ID = ?",
    /* 25 */ "SELECT COUNT(DISTINCT pattern) FROM ignoreSource",
    /* 26 */ "SELECT pattern FROM ignoreSource WHERE ID = ?",
    /* 27 */ "DELETE FROM ignoreSource",
    /* 28 */ "INSERT OR IGNORE INTO ignoreLoot (pattern) VALUES (?)",
    /* 29 */ "DELETE FROM ignoreLoot WHERE pattern = ?",
    /* 30 */ "DELETE FROM ignoreLoot WHERE ID = ?",
    /* 31 */ "SELECT COUNT(DISTINCT pattern) FROM ignoreLoot",
    /* 32 */ "SELECT pattern FROM ignoreLoot WHERE ID = ?",
    /* 33 */ "DELETE FROM ignoreLoot",
    /* 34 */ "SELECT versionNumber FROM version WHERE ID = 1",
    /* 35 */ "UPDATE version SET versionNumber = ? WHERE ID = 1",
    // The tables the file holds besides the version: only listed, for the
    // log; what is dropped is the fixed list below.
    /* 36 */ "SELECT name FROM sqlite_master WHERE type = 'table' AND name != 'version' ORDER BY name",
};

// INSERT OR IGNORE leaves a version row that is already there alone, so only a new file gets 0. As
// 0 is not SCHEMA_VERSION, a new file goes through the same drop and update in CheckVersion as an
// old one, with nothing to drop.
constexpr const char* CREATE_VERSION =
    "CREATE TABLE IF NOT EXISTS version (ID INTEGER PRIMARY KEY, versionNumber INTEGER);"
    "INSERT OR IGNORE INTO version (ID, versionNumber) VALUES (1, 0)";
// IF NOT EXISTS keeps a table as it stands, so an edited column list reaches existing files only
// when SCHEMA_VERSION changes too, and that empties the player's record. Two constraints carry
// behaviour: UNIQUE on lootTemp.objectId is what ON CONFLICT(objectId) in statements 19 and 20
// needs, and UNIQUE on pattern is what makes INSERT OR IGNORE drop a repeated pattern.
constexpr const char* CREATE_TABLES[] = {
    "CREATE TABLE IF NOT EXISTS source (sourceID INTEGER PRIMARY KEY AUTOINCREMENT, sourceName STRING, "
    "category INTEGER, level INTEGER, modified TIMESTAMP, uniqueIdentifier INTEGER)",
    "CREATE TABLE IF NOT EXISTS loot (ID INTEGER PRIMARY KEY AUTOINCREMENT, objectId INTEGER, count INTEGER, "
    "sourceName STRING, sourceID INTEGER, modified TIMESTAMP)",
    "CREATE TABLE IF NOT EXISTS ignoreLoot (ID INTEGER PRIMARY KEY AUTOINCREMENT, pattern STRING UNIQUE)",
    "CREATE TABLE IF NOT EXISTS ignoreSource (ID INTEGER PRIMARY KEY AUTOINCREMENT, pattern STRING UNIQUE)",
    "CREATE TABLE IF NOT EXISTS lootTemp (ID INTEGER PRIMARY KEY AUTOINCREMENT, objectId INTEGER UNIQUE, "
    "count INTEGER, sourceName STRING, sourceID INTEGER, modified TIMESTAMP)",
    "CREATE TABLE IF NOT EXISTS sourceTemp (ID INTEGER PRIMARY KEY AUTOINCREMENT, sourceID INTEGER, "
    "sourceName STRING, category INTEGER, level INTEGER, modified TIMESTAMP)",
};
// Dropped on a schema change: our own tables by name, never names read from
// the file.
constexpr const char* DROP_TABLES[] = {
    "DROP TABLE IF EXISTS source",   "DROP TABLE IF EXISTS loot",     "DROP TABLE IF EXISTS ignoreLoot",
    "DROP TABLE IF EXISTS ignoreSource", "DROP TABLE IF EXISTS lootTemp", "DROP TABLE IF EXISTS sourceTemp",
};
// These four take no values, so they run through ExecSqlStatement and have no slot among the
// prepared statements.
constexpr const char* SOURCE_TEMP_CLEAR = "DELETE FROM sourceTemp";
constexpr const char* LOOT_TEMP_CLEAR = "DELETE FROM lootTemp";
constexpr const char* LOOT_RESET = "DELETE FROM loot";
constexpr const char* SOURCE_RESET = "DELETE FROM source";

// Each value is a position in SQL_TEXTS, so inserting a text in the middle shifts the ones behind
// it. Statements 7 to 9 have no name here: they are reached as LIST_SOURCE_BY_NAME plus a
// LootOrder value, which ties 6 to 9 to the order of that enum. Statement 16 is a plain insert
// despite its name; equal items are added up later, when lootTemp is filled.
enum : int32_t {
    SOURCE_INSERT = 0,
    SOURCE_COUNT_DISTINCT = 1,
    SOURCE_COUNT = 2,
    SOURCE_ID_VIA_NAME = 3,
    SOURCE_NAME_VIA_ID = 4,
    SOURCE_ID_VIA_IDENTIFIER = 5,
    LIST_SOURCE_BY_NAME = 6,
    SOURCE_TEMP_INSERT = 10,
    SOURCE_TEMP_SELECT = 11,
    LOOT_DELETE_BY_NAME = 12,
    LOOT_DELETE_BY_ID = 13,
    DELETE_SOURCE_BY_NAME = 14,
    DELETE_SOURCE_BY_ID = 15,
    LOOT_UPSERT = 16,
    LOOT_OBJECTS_BY_NAME = 17,
    LOOT_OBJECTS_BY_ID = 18,
    LOOT_TEMP_INSERT_BY_NAME = 19,
    LOOT_TEMP_INSERT_BY_ID = 20,
    LOOT_TEMP_SELECT = 21,
    IGNORE_SOURCE_INSERT = 22,
    IGNORE_SOURCE_DELETE_BY_PATTERN = 23,
    IGNORE_SOURCE_DELETE_BY_INDEX = 24,
    IGNORE_SOURCE_COUNT = 25,
    IGNORED_SOURCE_BY_INDEX = 26,
    IGNORE_SOURCE_DELETE = 27,
    // The item list's statements follow the source list's in the same order.
    IGNORE_ITEM_OFFSET = 28 - 22,
    CHECK_VERSION = 34,
    UPDATE_VERSION = 35,
    TABLE_NAMES = 36,
};

// Shifts a source-list statement by 6 for the item list: IGNORE_SOURCE_COUNT, 25, becomes 31. It
// holds only for 22 to 27, the block that has a twin at 28 to 33.
int32_t IgnoreStatement(int32_t sourceStatement, IgnoreEntryType type) {
    return type == IgnoreEntryType::ITEM ? sourceStatement + IGNORE_ITEM_OFFSET : sourceStatement;
}

// Rows written within the same second get equal modified values, which is why the newest-first
// queries also sort by sourceID.
int64_t Now() { return SystemTimer::GetTimeSecs(); }

}  // namespace

bool ParseIntAsLootOrder(int32_t value, LootOrder& order) {
    // The bounds also protect the statement choice: GetCountOfSortedResultIds adds the value to
    // LIST_SOURCE_BY_NAME, so a 4 would reach SOURCE_TEMP_INSERT.
    if (value < 0 || value > 3) return false;
    order = static_cast<LootOrder>(value);
    return true;
}

// Slot i gets index i and text i, which Prepare asserts later. The handles stay null until Init.
LootTrackerSaveHandler::LootTrackerSaveHandler() {
    for (int32_t i = 0; i < STATEMENT_COUNT; ++i) m_sqlStatements[size_t(i)] = Statement {i, SQL_TEXTS[i], nullptr};
}

LootTrackerSaveHandler::~LootTrackerSaveHandler() { Close(); }

bool LootTrackerSaveHandler::ProcessResultCode(int code) {
    // Without a connection even SQLITE_OK counts as a failure, so a caller cannot take a closed
    // database for a success.
    if (m_db != nullptr && (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)) return false;
    // Kept before the log decision, so Init can still tell a disk failure from a schema problem
    // when the line itself was held back.
    m_lastFailure = code;
    if (m_db != nullptr && SQLInit::IsDiskError(code)) {
        // Every save of the session meets the same disk: said once.
        if (m_diskFailure.FirstFailure())
            LOG_ERROR("SQLError[%d]: %s: cannot write %s", code, sqlite3_errmsg(m_db), m_path.c_str());
    } else if (m_db != nullptr) {
        LOG_ERROR("SQLError[%d]: %s", code, sqlite3_errmsg(m_db));
    } else {
        LOG_ERROR("SQLError[%d]", code);
    }
    return true;
}

// Returns the raw SQLite code and logs nothing; the caller passes it to ProcessResultCode or
// handles it. sqlite3_exec runs several statements in one text, which CREATE_VERSION relies on. It
// binds nothing, so hand it constant texts only.
int LootTrackerSaveHandler::ExecSqlStatement(const char* sql) {
    if (m_db == nullptr) return SQLITE_MISUSE;
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

bool LootTrackerSaveHandler::Prepare(StatementIndex index) {
    Statement& statement = m_sqlStatements[size_t(index)];
    TVK_ASSERT_MSG(statement.m_index == index, "m_sqlStatements[index].m_index == (StatementIndex)index");
    // Already prepared is a success. CheckVersion prepares up to three statements ahead of Init's
    // loop, which then passes over them instead of leaking their handles.
    if (statement.m_handle != nullptr) return true;
    if (m_db == nullptr) return false;
    return !ProcessResultCode(sqlite3_prepare_v2(m_db, statement.m_sql, -1, &statement.m_handle, nullptr));
}

void LootTrackerSaveHandler::Init() { Init(VovoVodur3Cache::GetAccountDirectory() / FILE_NAME); }

// Can be called again to switch files, since it closes the current one first. A failure after the
// open leaves the connection open with some statements unprepared: IsOpen then answers true, while
// Ready refuses those statements.
void LootTrackerSaveHandler::Init(const Filename& path) {
    Close();
    if (!SQLInit::Initialise()) return;
    m_path = path;
    if (sqlite3_open(m_path.c_str(), &m_db) != SQLITE_OK) {
        // sqlite3_open usually hands back a connection even when it fails, and that one has to be
        // closed as well.
        sqlite3_close(m_db);
        m_db = nullptr;
        if (m_diskFailure.FirstFailure()) LOG_ERROR("Unable to open %s database.", m_path.c_str());
        return;
    }
    // Cleared so that the test below judges a code from this set-up, not one left from an earlier
    // file.
    m_lastFailure = SQLITE_OK;
    if (!CheckVersion()) {
        // A disk that cannot take the version table has been said as such;
        // the version itself was never looked at.
        if (!SQLInit::IsDiskError(m_lastFailure)) LOG_ERROR("Version check failed!");
        return;
    }
    for (const char* create : CREATE_TABLES)
        if (ProcessResultCode(ExecSqlStatement(create))) return;
    // The result is not checked: a statement that fails here is logged, keeps a null handle and is
    // refused by Ready, while the others stay usable.
    for (StatementIndex i = 0; i < STATEMENT_COUNT; ++i) Prepare(i);
}

// Must run before CREATE_TABLES: tables of an old layout would survive IF NOT EXISTS and the
// statements would then be compiled against the wrong columns. True means the file is at
// SCHEMA_VERSION, either found so or just brought there.
bool LootTrackerSaveHandler::CheckVersion() {
    if (ProcessResultCode(ExecSqlStatement(CREATE_VERSION)) || !Prepare(CHECK_VERSION)) return false;
    if (GetStoredVersion() == SCHEMA_VERSION) return true;
    // Both are prepared before BEGIN, so a failure here leaves no transaction open.
    if (!Prepare(UPDATE_VERSION) || !Prepare(TABLE_NAMES)) return false;
    // The drops and the new number go together or not at all.
    if (ProcessResultCode(ExecSqlStatement("BEGIN"))) return false;
    if (!DropAllTables() || !Run(UPDATE_VERSION, {int64_t(SCHEMA_VERSION)})) {
        // Brings back the dropped tables and the old number, so the next Init finds the same
        // mismatch and tries again.
        ExecSqlStatement("ROLLBACK");
        return false;
    }
    return !ProcessResultCode(ExecSqlStatement("COMMIT"));
}

int32_t LootTrackerSaveHandler::GetStoredVersion() { return static_cast<int32_t>(QueryInt(CHECK_VERSION, {}, -1)); }

bool LootTrackerSaveHandler::DropAllTables() {
    // Tables of our own not named in the fixed list are left as they are and
    // logged: a later version may know them.
    sqlite3_stmt* names = Start(TABLE_NAMES, {});
    if (names == nullptr) return false;
    int code = SQLITE_ROW;
    // Start has already stepped to the first row, so the row is used before the next step. After
    // the last row sqlite3_data_count is 0, and an empty result never enters the loop.
    while (code == SQLITE_ROW && sqlite3_data_count(names) > 0) {
        const unsigned char* name = sqlite3_column_text(names, 0);
        LOG_INFO("Loot tracker schema change: table %s", name != nullptr ? reinterpret_cast<const char*>(name) : "");
        code = sqlite3_step(names);
    }
    // The listing has to be reset before the drops: SQLite refuses DROP TABLE while a SELECT is
    // still active on the same connection.
    Finish(names);
    if (ProcessResultCode(code)) return false;
    for (const char* drop : DROP_TABLES)
        if (ProcessResultCode(ExecSqlStatement(drop))) return false;
    return true;
}

// Finalising a null handle does nothing, so partly prepared sets need no special case. Setting the
// handles to null lets a later Init prepare them again.
void LootTrackerSaveHandler::FinaliseAll() {
    for (Statement& statement : m_sqlStatements) {
        sqlite3_finalize(statement.m_handle);
        statement.m_handle = nullptr;
    }
}

void LootTrackerSaveHandler::Close() {
    if (m_db == nullptr) return;
    // Statements go first, because sqlite3_close answers SQLITE_BUSY and keeps the connection
    // while any remain.
    FinaliseAll();
    sqlite3_close(m_db);
    m_db = nullptr;
}

sqlite3_stmt* LootTrackerSaveHandler::Ready(StatementIndex index) {
    sqlite3_stmt* handle = m_sqlStatements[size_t(index)].m_handle;
    if (m_db == nullptr || handle == nullptr) {
        // A database its disk would not let open or set up has been said
        // once: each later use is its consequence.
        if (!m_diskFailure.IsFailing()) ProcessResultCode(m_db == nullptr ? SQLITE_CANTOPEN : SQLITE_MISUSE);
        return nullptr;
    }
    return handle;
}

// A statement returned from here stays active until the caller passes it to Finish; on failure
// Finish has been called already. Param holds only a pointer to its text, which is enough as the
// binding is done before this returns.
sqlite3_stmt* LootTrackerSaveHandler::Start(StatementIndex index, std::initializer_list<Param> params) {
    sqlite3_stmt* statement = Ready(index);
    if (statement == nullptr) return nullptr;
    int position = 1;
    for (const Param& param : params) {
        // Positions start at 1 and follow the order of the list, not of the SQL: the listings
        // write LIMIT ?2 OFFSET ?1, so their start comes first. SQLITE_TRANSIENT makes SQLite take
        // its own copy, so the caller's string may go once the call is over. The explicit length
        // spares SQLite the search for a terminator.
        const int code = param.m_isText ? sqlite3_bind_text(statement, position, param.m_text->data(),
                                                             static_cast<int>(param.m_text->size()), SQLITE_TRANSIENT)
                                        : sqlite3_bind_int64(statement, position, param.m_value);
        ++position;
        if (ProcessResultCode(code)) {
            Finish(statement);
            return nullptr;
        }
    }
    const int code = sqlite3_step(statement);
    if (ProcessResultCode(code)) {
        Finish(statement);
        return nullptr;
    }
    return statement;
}

// Resetting ends the statement's read or write and makes it ready to be stepped again; SQLite does
// not accept new bindings before that. Clearing the bindings also frees the copied texts.
void LootTrackerSaveHandler::Finish(sqlite3_stmt* statement) {
    sqlite3_clear_bindings(statement);
    sqlite3_reset(statement);
}

bool LootTrackerSaveHandler::Run(StatementIndex index, std::initializer_list<Param> params) {
    sqlite3_stmt* statement = Start(index, params);
    if (statement == nullptr) return false;
    int code = SQLITE_DONE;
    // An insert or delete is done after Start's single step and has no row, so the loop is skipped
    // and code stays SQLITE_DONE. Only a statement that returns rows is stepped further.
    while (sqlite3_data_count(statement) > 0 && (code = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    const bool wrote = sqlite3_stmt_readonly(statement) == 0;
    Finish(statement);
    if (ProcessResultCode(code)) return false;
    // Only a write proves that the disk takes data again. A read succeeds on a full disk too and
    // would bring the same error line back at the next save.
    if (wrote) m_diskFailure.Succeeded();
    return true;
}

// Reads the first row only, so the query's ORDER BY decides which one is meant. A column the row
// lacks and a NULL both give the fallback, just as a missing row does.
int64_t LootTrackerSaveHandler::QueryInt(StatementIndex index, std::initializer_list<Param> params, int64_t fallback,
                                         int column) {
    sqlite3_stmt* statement = Start(index, params);
    if (statement == nullptr) return fallback;
    const int64_t value = sqlite3_data_count(statement) > column && sqlite3_column_type(statement, column) != SQLITE_NULL
                              ? sqlite3_column_int64(statement, column)
                              : fallback;
    Finish(statement);
    return value;
}

std::string LootTrackerSaveHandler::QueryText(StatementIndex index, std::initializer_list<Param> params) {
    sqlite3_stmt* statement = Start(index, params);
    if (statement == nullptr) return std::string();
    std::string text;
    if (sqlite3_data_count(statement) > 0) {
        const unsigned char* value = sqlite3_column_text(statement, 0);
        if (value != nullptr) text = reinterpret_cast<const char*>(value);
    }
    Finish(statement);
    return text;
}

// Adds a row even when the name is already known: three meetings of one source are three rows with
// three ids, which is what GetSourceCount counts. The values follow the column order of statement
// 0, with the time before the identifier.
void LootTrackerSaveHandler::AddSource(const std::string& name, int32_t category, int32_t level,
                                       int32_t uniqueIdentifier) {
    Run(SOURCE_INSERT, {name, int64_t(category), int64_t(level), Now(), int64_t(uniqueIdentifier)});
}

// -1 marks a failure, as 0 is a valid answer for an empty record. The id lookups below use 0
// instead, which SQLite does not hand out for a new row, since its ids start at 1.
int32_t LootTrackerSaveHandler::GetNumberOfTrackedSources() {
    return static_cast<int32_t>(QueryInt(SOURCE_COUNT_DISTINCT, {}, -1));
}

int32_t LootTrackerSaveHandler::GetSourceCount(const std::string& name) {
    return static_cast<int32_t>(QueryInt(SOURCE_COUNT, {name}, 0));
}

// With several rows of the name the latest modified wins, and the highest id among equal times.
int32_t LootTrackerSaveHandler::GetSourceIdByName(const std::string& name) {
    return static_cast<int32_t>(QueryInt(SOURCE_ID_VIA_NAME, {name}, 0));
}

int32_t LootTrackerSaveHandler::GetSourceIdByIdentifier(int32_t identifier) {
    return static_cast<int32_t>(QueryInt(SOURCE_ID_VIA_IDENTIFIER, {int64_t(identifier)}, 0));
}

std::string LootTrackerSaveHandler::GetSourceNameById(int32_t id) { return QueryText(SOURCE_NAME_VIA_ID, {int64_t(id)}); }

// Fills sourceTemp with the name's rows, highest id first, and reads the row at that place. With
// ids 1, 2 and 3, index 1 gives 3 and index 3 gives 1. The fill is repeated on every call, so
// walking a long list costs a full copy per step.
int32_t LootTrackerSaveHandler::GetNextSourceId(const std::string& name, int32_t index) {
    if (!Run(SOURCE_TEMP_INSERT, {name})) return 0;
    // Places count from 1; an offset below 0 would read as the first row.
    const int32_t id = index >= 1 ? static_cast<int32_t>(QueryInt(SOURCE_TEMP_SELECT, {int64_t(index)}, 0, 1)) : 0;
    // Runs for a refused index too, as the fill has already happened; rows left behind would shift
    // the places of the next fill.
    ProcessResultCode(ExecSqlStatement(SOURCE_TEMP_CLEAR));
    return id;
}

int32_t LootTrackerSaveHandler::GetCountOfSortedResultIds(int32_t start, int32_t count, int32_t order) {
    // Emptied before the checks, so a refused call does not leave the previous listing to be read
    // as its own. A negative count must not get through either, because SQLite reads a negative
    // LIMIT as no limit.
    m_orderedResultIds.clear();
    LootOrder parsed;
    // The numbers come from client scripts: refused, not trusted.
    if (start < 0 || count < 0 || !ParseIntAsLootOrder(order, parsed)) {
        LOG_WARN("Loot tracker listing refused: start %d count %d order %d", start, count, order);
        return -1;
    }
    // Order 3 selects statement 9. Start 1 with count 1 in order 2 skips one id and returns one,
    // so ids 1, 2, 3 give just 2.
    sqlite3_stmt* statement = Start(LIST_SOURCE_BY_NAME + order, {int64_t(start), int64_t(count)});
    if (statement == nullptr) return 0;
    int code = SQLITE_ROW;
    while (code == SQLITE_ROW && sqlite3_data_count(statement) > 0) {
        m_orderedResultIds.push_back(sqlite3_column_int(statement, 0));
        code = sqlite3_step(statement);
    }
    Finish(statement);
    // An error halfway is logged, and the ids read up to then stay in the list and are counted.
    ProcessResultCode(code);
    return static_cast<int32_t>(m_orderedResultIds.size());
}

// Stops at the first failure, so the sources remain when their loot could not be emptied. The
// ignore lists are not touched. AUTOINCREMENT goes on counting, so sources added afterwards get
// ids that were not used before.
void LootTrackerSaveHandler::Clear() {
    for (const char* reset : {LOOT_RESET, SOURCE_RESET}) {
        if (ExecSqlStatement(reset) != SQLITE_OK) {
            LOG_ERROR("%s", m_db != nullptr ? sqlite3_errmsg(m_db) : "database not open");
            return;
        }
    }
}

// Writes a new row per call and adds nothing up. Name and id are stored side by side, so the loot
// can be found by either, and no check is made that such a source exists.
void LootTrackerSaveHandler::UpsertLoot(const SourceItem& item) {
    Run(LOOT_UPSERT, {int64_t(item.objectId), int64_t(item.count), item.sourceName, int64_t(item.sourceID), Now()});
}

// Counts different items, not rows or amounts: 10 and then 5 of one item count as 1. The result is
// the highest index that GetSourceLootItemByName can answer.
int32_t LootTrackerSaveHandler::GetLootItemsBySourceName(const std::string& name) {
    if (name.empty()) return -1;
    return static_cast<int32_t>(QueryInt(LOOT_OBJECTS_BY_NAME, {name}, 0));
}

int32_t LootTrackerSaveHandler::GetLootItemsBySourceId(int32_t id) {
    return static_cast<int32_t>(QueryInt(LOOT_OBJECTS_BY_ID, {int64_t(id)}, 0));
}

// The fill merges rows of the same objectId by adding their counts, so 10 and 5 become one row
// with 15. The result carries the name and leaves sourceID at 0; the variant by id sets the id and
// leaves the name empty.
SourceItem LootTrackerSaveHandler::GetSourceLootItemByName(const std::string& name, int32_t index) {
    if (name.empty() || !Run(LOOT_TEMP_INSERT_BY_NAME, {name})) return SourceItem();
    return ReadLootTemp(name, 0, index);
}

SourceItem LootTrackerSaveHandler::GetSourceLootItemById(int32_t id, int32_t index) {
    if (id < 0 || !Run(LOOT_TEMP_INSERT_BY_ID, {int64_t(id)})) return SourceItem();
    return ReadLootTemp(std::string(), id, index);
}

// Expects lootTemp to hold exactly the fill just made. Column 0 is the scratch row's own ID, so
// objectId and count are read from 1 and 2.
SourceItem LootTrackerSaveHandler::ReadLootTemp(const std::string& name, int32_t sourceID, int32_t index) {
    SourceItem item;
    if (index >= 1) {
        if (sqlite3_stmt* statement = Start(LOOT_TEMP_SELECT, {int64_t(index)})) {
            if (sqlite3_data_count(statement) > 0) {
                item.sourceName = name;
                item.sourceID = sourceID;
                item.objectId = sqlite3_column_int(statement, 1);
                item.count = sqlite3_column_int(statement, 2);
            }
            Finish(statement);
        }
    }
    // Needed on every path, also for an index below 1: the next fill adds to rows with the same
    // objectId, so a leftover count of 15 would come back as 30.
    ProcessResultCode(ExecSqlStatement(LOOT_TEMP_CLEAR));
    return item;
}

// The id is the row's ID, not its place in the list. Removing ID 1 leaves the next pattern at ID
// 2, so ids may have gaps and the number of patterns is no upper bound for them.
void LootTrackerSaveHandler::RemoveIgnoreItemByIndex(int32_t id, IgnoreEntryType type) {
    Run(IgnoreStatement(IGNORE_SOURCE_DELETE_BY_INDEX, type), {int64_t(id)});
}

int32_t LootTrackerSaveHandler::GetNumberOfIgnoredItems(IgnoreEntryType type) {
    return static_cast<int32_t>(QueryInt(IgnoreStatement(IGNORE_SOURCE_COUNT, type), {}, -1));
}

std::string LootTrackerSaveHandler::GetIgnoredItem(int32_t id, IgnoreEntryType type) {
    return QueryText(IgnoreStatement(IGNORED_SOURCE_BY_INDEX, type), {int64_t(id)});
}

void LootTrackerSaveHandler::ClearIgnoredItems(IgnoreEntryType type) {
    Run(IgnoreStatement(IGNORE_SOURCE_DELETE, type), {});
}

// Handles only the operations that take a text. A number of the int kind, such as 1, falls to the
// default and runs nothing, so it cannot bind a text where an id belongs. Sources and their loot
// are separate operations: deleting one leaves the other.
void LootTrackerSaveHandler::PerformStringBindedOperation(int32_t type, const std::string& text) {
    StatementIndex index = -1;
    switch (static_cast<SqlStatementTypes>(type)) {
        case SqlStatementTypes::DELETE_SOURCES_BY_NAME: index = DELETE_SOURCE_BY_NAME; break;
        case SqlStatementTypes::DELETE_LOOT_BY_SOURCE_NAME: index = LOOT_DELETE_BY_NAME; break;
        case SqlStatementTypes::ADD_IGNORED_SOURCE: index = IGNORE_SOURCE_INSERT; break;
        case SqlStatementTypes::REMOVE_IGNORED_SOURCE: index = IGNORE_SOURCE_DELETE_BY_PATTERN; break;
        case SqlStatementTypes::ADD_IGNORED_ITEM: index = IGNORE_SOURCE_INSERT + IGNORE_ITEM_OFFSET; break;
        case SqlStatementTypes::REMOVE_IGNORED_ITEM: index = IGNORE_SOURCE_DELETE_BY_PATTERN + IGNORE_ITEM_OFFSET; break;
        default: return;
    }
    Run(index, {text});
}

void LootTrackerSaveHandler::PerformIntBindingOperation(int32_t type, int32_t value) {
    StatementIndex index = -1;
    switch (static_cast<SqlStatementTypes>(type)) {
        case SqlStatementTypes::DELETE_SOURCE_BY_ID: index = DELETE_SOURCE_BY_ID; break;
        case SqlStatementTypes::DELETE_LOOT_BY_SOURCE_ID: index = LOOT_DELETE_BY_ID; break;
        // Takes effect at the next Init: any stored value other than SCHEMA_VERSION makes
        // CheckVersion drop the tables and their rows.
        case SqlStatementTypes::SET_VERSION: index = UPDATE_VERSION; break;
        default: return;
    }
    Run(index, {int64_t(value)});
}

}  // namespace tvk::quellmark::loottracker
