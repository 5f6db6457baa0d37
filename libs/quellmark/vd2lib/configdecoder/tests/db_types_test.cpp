/*
 * Checks how database tables, rows and column indexes are decoded from bytes and looked up.
 * Records come either through List from an archive in memory or straight from encoded bytes with
 * DecodedRecord, which leaves the caches out. A value is taken from the row first, then from the
 * defaults of its table, and is otherwise empty. The index tests use an archive of their own with
 * one group for each table, and follow a packed field id through the cache to the rows that hold a
 * value. The variable types are process-wide state, so the fixture sets them up before each test
 * and destroys them afterwards.
 */
#include <gtest/gtest.h>

#include "cachegen/config_record_encoder.h"
#include "cachegen/db_record_encoder.h"
#include "log_capture.h"
#include "quellmark/vd2lib/configdecoder/db_table_index_cache.h"
#include "quellmark/vd2lib/configdecoder/db_types.h"
#include "quellmark/vd2lib/configdecoder/db_utils.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::DbColumn;
using cachegen::DbIndexElement;
using game::VarValue;
using test::ConfigArchive;

// Type ids as they are written in a column's type list. The encoders take them as plain numbers,
// and the tests pair each with values of the matching C++ type.
constexpr uint16_t kInt = 0;
constexpr uint16_t kString = 36;
constexpr uint16_t kLong = 110;
// An id the decoder does not recognise, so a column that lists it cannot be read.
constexpr uint16_t kUnknown = 50;

class DbTypes : public ::testing::Test {
protected:
    // Columns are decoded by type id, so both type tables must exist before any record is read.
    // The caches are emptied so that each test decodes its own files.
    void SetUp() override {
        game::BaseVarType::Initialise();
        ScriptVarType::Initialise();
        DBTableType::ResetCache();
        DBRowType::ResetCache();
    }
    // An archive passed to Init is a local of the test body and is gone by now, so the pointers
    // are dropped. The types are destroyed last, in the reverse order of their set-up, after the
    // cached records that refer to them.
    void TearDown() override {
        DBTableType::Init(nullptr);
        DBRowType::Init(nullptr);
        DBTableType::ResetCache();
        DBRowType::ResetCache();
        ScriptVarType::Destroy();
        game::BaseVarType::Destroy();
    }
};

// Table 0: column 0 of INT without defaults, column 1 of STRING with the
// default "none"; row 0 sets column 0 only, row 1 sets both.
TEST_F(DbTypes, ARowFallsBackToItsTablesDefaults) {
    ConfigArchive config(
        {{DBRowType::CONFIG_GROUP,
          {cachegen::EncodeDbRow(2, {{0, {kInt}, {int32_t(7)}}}, 0u),
           cachegen::EncodeDbRow(2, {{0, {kInt}, {int32_t(8)}}, {1, {kString}, {std::string("set")}}}, 0u)}},
         {DBTableType::CONFIG_GROUP,
          {cachegen::EncodeDbTable(2, {{0, {kInt}, {}, false}, {1, {kString}, {std::string("none")}, true}})}}});
    ASSERT_TRUE(config.ok);
    DBTableType::Init(config.archive);
    DBRowType::Init(config.archive);
    const shared_ptr<DBTableType> table = DBTableType::List(0);
    // Listing the same id again returns the same object, so the table is decoded once and shared.
    EXPECT_EQ(DBTableType::List(0), table);
    EXPECT_FALSE(table->HasColumnDefaultValues(0));
    EXPECT_TRUE(table->HasColumnDefaultValues(1));
    // The table declares two columns, so column 2 does not exist. The query answers false, and
    // callers need no range check of their own.
    EXPECT_FALSE(table->HasColumnDefaultValues(2));
    EXPECT_EQ(table->GetColumnVarType(1)[0], ScriptVarType::STRING);
    EXPECT_EQ(table->GetColumnDefaultValue(1, 0, 0), VarValue(std::string("none")));

    const shared_ptr<DBRowType> row = DBRowType::List(0);
    EXPECT_EQ(row->GetDbTableId(), 0);
    EXPECT_TRUE(row->HasColumnVarValues(0));
    EXPECT_FALSE(row->HasColumnVarValues(1));
    // The three lookups cover the order of choice: row 0 has its own 7 in column 0, has nothing in
    // column 1 and so gets "none", while row 1 has "set", which wins over the default.
    EXPECT_EQ(DBUtils::GetColumnDataValues(table.get(), row.get(), 0)[0], VarValue(int32_t(7)));
    EXPECT_EQ(DBUtils::GetColumnDataValues(table.get(), row.get(), 1)[0], VarValue(std::string("none")));
    EXPECT_EQ(DBUtils::GetColumnDataValues(table.get(), DBRowType::List(1).get(), 1)[0], VarValue(std::string("set")));
    // Neither the row nor the table: the shared empty array.
    EXPECT_TRUE(DBUtils::GetColumnDataValues(table.get(), row.get(), 5).empty());
    EXPECT_TRUE(DBUtils::GetColumnDataValues(nullptr, nullptr, 0).empty());

    // A missing row file is a row without columns and without a table.
    const shared_ptr<DBRowType> missing = DBRowType::List(40);
    EXPECT_EQ(missing->GetDbTableId(), -1);
    EXPECT_FALSE(missing->HasColumnVarValues(0));
    EXPECT_EQ(DBUtils::GetColumnDataValues(table.get(), missing.get(), 1)[0], VarValue(std::string("none")));
}

TEST_F(DbTypes, TuplesLieOneAfterAnother) {
    std::vector<cachegen::DbValue> values;
    // Three tuples of an INT and a LONG make six values in one flat list. Shifting by 40 makes the
    // long values too large for 32 bits, so a value cut short would show.
    for (int32_t t = 0; t < 3; ++t) {
        values.push_back(int32_t(t * 10));
        values.push_back(int64_t(t) << 40);
    }
    const DBRowType row = test::DecodedRecord<DBRowType>(cachegen::EncodeDbRow(1, {{0, {kInt, kLong}, values}}, 77u));
    ASSERT_EQ(row.GetColumnVarValues(0).size(), 6u);
    EXPECT_EQ(row.GetColumnVarValues(0)[5], VarValue(int64_t(2) << 40));
    // The position is tuple * types per tuple + element: tuple 2, element 1 is 2 * 2 + 1 = 5, the
    // same value as on the line above.
    EXPECT_EQ(row.GetColumnVarValue(0, 2, 1), VarValue(int64_t(2) << 40));
    EXPECT_EQ(row.GetColumnVarValue(0, 1, 0), VarValue(int32_t(10)));
    EXPECT_EQ(row.GetColumnVarType(0)[1], ScriptVarType::LONG);
    EXPECT_EQ(row.GetDbTableId(), 77);
}

// Records whose column list cannot be read are rejected whole.
TEST_F(DbTypes, UnreadableColumnsRejectTheRecord) {
    struct Case {
        const char* name;
        cachegen::Bytes row;
        cachegen::Bytes table;
    };
    // With a column count of 1 the only valid column is 0, so column 1 is the first one out of
    // range. The last case is encoded correctly here and gets its missing bytes in the loop.
    const Case cases[] = {
        {"column at the count", cachegen::EncodeDbRow(1, {{1, {kInt}, {int32_t(1)}}}, 3u),
         cachegen::EncodeDbTable(1, {{1, {kInt}, {int32_t(1)}, true}})},
        {"unknown type", cachegen::EncodeDbRow(2, {{0, {kUnknown}, {int32_t(1)}}}, 3u),
         cachegen::EncodeDbTable(2, {{0, {kUnknown}, {}, false}})},
        {"more values than bytes", cachegen::EncodeDbRow(2, {{0, {kInt}, {int32_t(1), int32_t(2)}}}, 3u),
         cachegen::EncodeDbTable(2, {{0, {kInt}, {int32_t(1), int32_t(2)}, true}})},
    };
    for (const Case& c : cases) {
        cachegen::Bytes row = c.row;
        cachegen::Bytes table = c.table;
        if (std::string(c.name) == "more values than bytes") {
            row.resize(row.size() - 10);  // into the second value
            table.resize(table.size() - 4);
        }
        tvk::test::LogCapture log;
        const DBRowType decodedRow = test::DecodedRecord<DBRowType>(row);
        EXPECT_TRUE(decodedRow.m_columnValues.empty()) << c.name;
        // Table id 3 was encoded in each row, so -1 shows that nothing of a rejected record is
        // kept, not even the parts that could be read.
        EXPECT_EQ(decodedRow.GetDbTableId(), -1) << c.name;
        const DBTableType decodedTable = test::DecodedRecord<DBTableType>(table);
        EXPECT_TRUE(decodedTable.m_columnTypes.empty()) << c.name;
        EXPECT_EQ(log.Count("Rejected .dbrow record"), 1u) << c.name;
        EXPECT_EQ(log.Count("Rejected .dbtable record"), 1u) << c.name;
    }
}

TEST_F(DbTypes, AColumnListedAgainDropsDefaultsOfItsOldTypes) {
    // Column 1 is listed first as STRING and LONG with defaults, then as three INTs without. The
    // later listing wins; defaults kept from the first would be read against types they do not
    // fit.
    const DBTableType table = test::DecodedRecord<DBTableType>(cachegen::EncodeDbTable(
        2, {{1, {kString, kLong}, {std::string("a"), int64_t(1)}, true}, {1, {kInt, kInt, kInt}, {}, false}}));
    EXPECT_EQ(table.GetColumnVarType(1).size(), 3u);
    EXPECT_FALSE(table.HasColumnDefaultValues(1));
}

TEST_F(DbTypes, UnknownOpcodesAreLoggedAsErrors) {
    tvk::test::LogCapture log;
    // The two decoders have separate sets of opcodes, so each gets one it does not know, and each
    // log line must name its own kind of record.
    const DBTableType table = test::DecodedRecord<DBTableType>(cachegen::ConfigRecordWriter().Op(2).Finish());
    const DBRowType row = test::DecodedRecord<DBRowType>(cachegen::ConfigRecordWriter().Op(9).Finish());
    EXPECT_EQ(log.Count("Unrecognised .dbtable config code: 2"), 1u);
    EXPECT_EQ(log.Count("Unrecognised .dbrow config code: 9"), 1u);
}

TEST_F(DbTypes, PackedFieldIds) {
    // A field id holds the table from bit 12 up, the column in the eight bits from bit 4, and the
    // tuple element plus one in the lowest four. This one is 20480 + 48 + 2 = 20530.
    const uint32_t field = (5u << 12) | (3u << 4) | 2u;
    EXPECT_EQ(DBUtils::GetDBFieldTable(field), 5);
    EXPECT_EQ(DBUtils::GetDBFieldColumn(field), 3u);
    // The stored 2 means element 1. A stored 0 means that no element was named and comes back as
    // -1, as the next line shows.
    EXPECT_EQ(DBUtils::GetDBFieldTupleIndex(field), 1);
    EXPECT_EQ(DBUtils::GetDBFieldTupleIndex(5u << 12), -1);
    // The key is 5 * 256 + 3 = 1283. It leaves out the tuple element, so all the fields of one
    // column share one cache entry.
    EXPECT_EQ(DBUtils::GetDBCachingKey(field), 5u * 256 + 3);
}

// The index archive: table 5 with its master index (file 0) and the index
// of column 3 (file 4) over pairs of (INT, STRING).
std::vector<graphics::test::NamedGroup> IndexGroups(int tables) {
    // Group t is table t. File 0 is its master index, so the index of column c is file c + 1.
    std::vector<graphics::test::NamedGroup> groups;
    for (int t = 0; t < tables; ++t) {
        graphics::test::NamedGroup g{test::Named('t', size_t(t)), {}};
        // The first row id equals the table number, which lets a test tell whose master index it
        // was given.
        g.files.push_back({"master", cachegen::EncodeDbIndex({{0, {{int32_t(0), {uint32_t(t), 1, 2}}}}})});
        for (int c = 0; c < 4; ++c) {
            // Element 0 maps the number 10 to rows 1 and 2 and the number -3 to row 300; element 1
            // maps the text "gold" to row 2. Row 300 does not fit in one byte, so ids of more than
            // one byte are covered too.
            g.files.push_back({test::Named('c', size_t(c)),
                               cachegen::EncodeDbIndex({{0, {{int32_t(10), {1, 2}}, {int32_t(-3), {300}}}},
                                                        {2, {{std::string("gold"), {2}}}}})});
        }
        groups.push_back(g);
    }
    return groups;
}

TEST_F(DbTypes, IndexCacheFetchesDecodesAndShares) {
    graphics::test::SpriteArchive indexes(DBTableIndexCache::ARCHIVE, IndexGroups(6));
    ASSERT_TRUE(indexes.ok);
    DBTableIndexCache cache(indexes.archive);
    const uint32_t field = (5u << 12) | (3u << 4) | 2u;
    const shared_ptr<DBTableIndex> index = cache.GetDBTableIndex(field);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->GetElementCount(), 2u);
    EXPECT_EQ(index->GetDBRowsForValue(VarValue(int32_t(10))).size(), 2u);
    EXPECT_EQ(index->GetDBRowsForValue(VarValue(int32_t(-3)), -1)[0], 300);  // a negative element is element 0
    EXPECT_EQ(index->GetDBRowsForValue(VarValue(std::string("gold")), 1)[0], 2);
    EXPECT_TRUE(index->GetDBRowsForValue(VarValue(int32_t(11))).empty());
    EXPECT_TRUE(index->GetDBRowsForValue(VarValue(int32_t(10)), 2).empty());  // no such element
    // Another tuple element of the same column shares the index.
    EXPECT_EQ(cache.GetDBTableIndex((5u << 12) | (3u << 4)), index);
    EXPECT_EQ(cache.GetColumnIndexCount(), 1u);

    const shared_ptr<DBTableIndex> master = cache.GetDBTableMasterIndex(5);
    ASSERT_TRUE(master);
    const DBTableIndex::RowIds& rows = master->GetDBRowsForValue(VarValue(int32_t(0)));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], 5);
    EXPECT_EQ(cache.GetDBTableMasterIndex(5), master);
    // A bad table number gives null, whereas an unknown value or element in a good index gives an
    // empty list. Callers must check the pointer but can use the list as it is.
    EXPECT_FALSE(cache.GetDBTableMasterIndex(-1));
    EXPECT_FALSE(cache.GetDBTableIndex((9u << 12) | (1u << 4)));  // no such table
}

TEST_F(DbTypes, AnIndexStillDownloadingIsAskedForAgain) {
    graphics::test::SpriteArchive indexes(DBTableIndexCache::ARCHIVE, IndexGroups(2));
    ASSERT_TRUE(indexes.ok);
    // The bytes are copied before Forget removes the group, so that they can be handed back later
    // as a finished download.
    const cachegen::Bytes group1 = indexes.loader.m_store[{DBTableIndexCache::ARCHIVE, 1}];
    indexes.Forget(DBTableIndexCache::ARCHIVE, 1);
    DBTableIndexCache cache(indexes.archive);
    const uint32_t field = (1u << 12) | (0u << 4) | 1u;
    EXPECT_FALSE(cache.GetDBTableIndex(field));
    // The failed lookup must leave no entry behind. A remembered null would hide the index from
    // every later call, even after its data had arrived.
    EXPECT_EQ(cache.GetColumnIndexCount(), 0u);
    indexes.loader.Deliver({DBTableIndexCache::ARCHIVE, 1}, group1);  // the download arrives
    EXPECT_TRUE(cache.GetDBTableIndex(field));
    EXPECT_EQ(cache.GetColumnIndexCount(), 1u);

    // A cache without an archive answers null to both kinds of lookup.
    DBTableIndexCache none(nullptr);
    EXPECT_FALSE(none.GetDBTableIndex(field));
    EXPECT_FALSE(none.GetDBTableMasterIndex(1));
}

TEST_F(DbTypes, TheSixtyFifthColumnEvictsTheLeastRecentlyUsed) {
    graphics::test::SpriteArchive indexes(DBTableIndexCache::ARCHIVE, IndexGroups(17));
    ASSERT_TRUE(indexes.ok);
    DBTableIndexCache cache(indexes.archive);
    // Numbers columns across tables, four to a table: field(5) is table 1, column 1. Field 64 is
    // table 16, column 0, which is why 17 tables are needed.
    const auto field = [](uint32_t n) { return ((n / 4) << 12) | ((n % 4) << 4); };
    const shared_ptr<DBTableIndex> kept = cache.GetDBTableIndex(field(0));
    shared_ptr<DBTableIndex> second;
    // Together with field 0 above, this fills the cache to its limit of 64 entries without
    // evicting one. The index of field 1 is kept aside as the expected victim.
    for (uint32_t n = 1; n < 64; ++n) {
        shared_ptr<DBTableIndex> index = cache.GetDBTableIndex(field(n));
        ASSERT_TRUE(index);
        if (n == 1) second = index;
    }
    EXPECT_EQ(cache.GetDBTableIndex(field(0)), kept);  // now the most recent; column 1 is the oldest
    ASSERT_TRUE(cache.GetDBTableIndex(field(64)));
    EXPECT_EQ(cache.GetColumnIndexCount(), 64u);
    EXPECT_EQ(cache.GetDBTableIndex(field(0)), kept);
    // Holding the old index keeps its memory in use, so the fresh one cannot land at the same
    // address and the comparison by pointer is sound.
    EXPECT_NE(cache.GetDBTableIndex(field(1)), second);  // dropped, so decoded afresh
    EXPECT_EQ(second->GetDBRowsForValue(VarValue(int32_t(10))).size(), 2u);  // the caller's copy stays valid

    // Ageing: entries nobody looked up for 500 ticks and nobody holds go.
    for (int tick = 0; tick < 500; ++tick) cache.MainLogic();
    // Field 0 survives because kept still refers to it. The old index in second is held as well,
    // but it left the cache when it was evicted and so is not counted.
    EXPECT_EQ(cache.GetColumnIndexCount(), 1u);  // only the one still held here
}

TEST_F(DbTypes, BadIndexFilesGiveEmptyIndexes) {
    struct Case {
        const char* name;
        cachegen::Bytes bytes;
    };
    // Without its last byte the list of rows ends too early. The index must then come out empty,
    // not with the rows read so far.
    cachegen::Bytes cut = cachegen::EncodeDbIndex({{0, {{int32_t(1), {1, 2, 3}}}}});
    cut.resize(cut.size() - 1);
    cachegen::Bytes huge;
    // One element of base type 0 with one value, the number 1, is followed by a row count of 2 to
    // the power 40. The count has to be checked against the bytes left before room is made for
    // that many rows.
    cachegen::AppendVarInt(huge, 1);
    huge.push_back(0);
    cachegen::AppendVarInt(huge, 1);
    huge.insert(huge.end(), {0, 0, 0, 1});
    cachegen::AppendVarInt(huge, uint64_t(1) << 40);  // a row count the file cannot hold
    const Case cases[] = {
        {"cut", cut},
        {"base type 4", {1, 4, 0}},
        {"row count past the bytes", huge},
        {"element count past the bytes", {0x80, 0x80, 0x04}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        // The index is built straight from the bytes, without archive or cache, so the result
        // shows the decoder alone. Even with no elements, a lookup must return an empty list.
        GamePacket packet(c.bytes);
        const DBTableIndex index(packet);
        EXPECT_EQ(index.GetElementCount(), 0u) << c.name;
        EXPECT_TRUE(index.GetDBRowsForValue(VarValue(int32_t(1))).empty()) << c.name;
    }
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
