// Commands 7500 to 7599 over scripts in their readable form, against tables,
// rows and index files written by the fixture's database encoder: finds and
// refines through the column indexes, the cursor, field reads with the
// table's and the types' defaults, list-all, and every error that ends the
// script with its logged message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cachegen/db_record_encoder.h"
#include "game/marrow5/vars/base_var_type.h"
#include "log_capture.h"
#include "quellclient/script/tests/script_fixture.h"
#include "quellclient/script/tests/script_text.h"
#include "quellmark/vd2lib/configdecoder/db_table_index_cache.h"
#include "quellmark/vd2lib/configdecoder/db_types.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::test {
namespace {

using cachegen::DbColumn;
using configdecoder::DBRowType;
using configdecoder::DBTableType;

// Scripts are put together from small text pieces (P pushes an int, S a string, C runs a command,
// and F packs a field number) and run against tables, rows and indexes encoded in memory. A find
// or list-all leaves its rows, a cursor and the table in g_SRStatics, where later commands and
// even later runs pick them up, so SetUp has to clear them. Run is for bodies that must succeed
// and hands back the ints; Fails is for bodies that must stop with one logged message.
constexpr uint16_t kInt = 0;
// Both numbers are ids that ScriptVarType::GetByID accepts, and they also give the column types in
// the encoded records.
constexpr uint16_t kString = 36;

// A field: table, column and the tuple element + 1 (0 the whole tuple).
int32_t F(int32_t table, int32_t column, int32_t element) { return (table << 12) | (column << 4) | element; }

// Table 3: column 0 pairs (INT, STRING) without defaults, column 1 INT with
// the default 99, column 2 STRING. Table 4: column 0 INT. Rows 0 to 2 are
// table 3's (row 2 without values), row 3 table 4's.
std::map<int, std::vector<cachegen::Bytes>> Records() {
    // A record's position in its group is its id, so three fillers put the real tables at 3 and 4.
    const cachegen::Bytes filler {0};
    return {
        {DBRowType::CONFIG_GROUP,
         {cachegen::EncodeDbRow(3,
                                {{0, {kInt, kString}, {int32_t(10), std::string("gold"), int32_t(20), std::string("silver")}},
                                 {2, {kString}, {std::string("a")}}},
                                3u),
          cachegen::EncodeDbRow(3, {{0, {kInt, kString}, {int32_t(10), std::string("iron")}}, {1, {kInt}, {int32_t(5)}}},
                                3u),
          cachegen::EncodeDbRow(3, {}, 3u), cachegen::EncodeDbRow(1, {{0, {kInt}, {int32_t(10)}}}, 4u)}},
        {DBTableType::CONFIG_GROUP,
         {filler, filler, filler,
          cachegen::EncodeDbTable(3, {{0, {kInt, kString}, {}, false},
                                      {1, {kInt}, {int32_t(99)}, true},
                                      {2, {kString}, {}, false}}),
          cachegen::EncodeDbTable(1, {{0, {kInt}, {}, false}})}},
    };
}

// One group per table. Its "master" file lists the table's rows and each "cN" file indexes column
// N, with one entry per tuple element. The number that opens an entry is the base type of its
// keys, 0 for ints and 2 for strings, the same number a script pushes after the value it searches
// for. The keys are written by hand, so a change to Records must be repeated here: row 2, for one,
// is filed under column 1's default 99.
std::vector<graphics::test::NamedGroup> Indexes() {
    using cachegen::DbIndexElement;
    std::vector<graphics::test::NamedGroup> groups;
    // Empty groups for tables 0 to 2 put t3 and t4 at positions 3 and 4, matching their table ids.
    for (int t = 0; t < 3; ++t)
        groups.push_back({configdecoder::test::Named('t', size_t(t)), {{"master", cachegen::EncodeDbIndex({})}}});
    groups.push_back({"t3",
                      {{"master", cachegen::EncodeDbIndex({{0, {{int32_t(0), {0, 1, 2}}}}})},
                       {"c0", cachegen::EncodeDbIndex({{0, {{int32_t(10), {0, 1}}, {int32_t(20), {0}}}},
                                                       {2, {{std::string("gold"), {0}},
                                                            {std::string("silver"), {0}},
                                                            {std::string("iron"), {1}}}}})},
                       {"c1", cachegen::EncodeDbIndex({{0, {{int32_t(99), {2}}, {int32_t(5), {1}}}}})}}});
    groups.push_back({"t4",
                      {{"master", cachegen::EncodeDbIndex({{0, {{int32_t(0), {3}}}}})},
                       {"c0", cachegen::EncodeDbIndex({{0, {{int32_t(10), {3}}}}})}}});
    return groups;
}

class DbCommands : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        game::BaseVarType::Initialise();
        ScriptVarType::Initialise();
        // The caches are static, so records decoded by an earlier test must go before the new
        // archives are read.
        DBTableType::ResetCache();
        DBRowType::ResetCache();
        ASSERT_TRUE(m_config.ok);
        ASSERT_TRUE(m_indexArchive.ok);
        DBTableType::Init(m_config.archive);
        DBRowType::Init(m_config.archive);
        // m_indexes owns the cache and the host only gets a plain pointer, so the cache has to
        // live as long as scripts run.
        m_indexes = std::make_unique<DBTableIndexCache>(m_indexArchive.archive);
        m_host.m_dbIndexes = m_indexes.get();
        // With no rows, the cursor at 0 and no table, no test can step through or refine what
        // another one found.
        g_SRStatics.m_dbResultRows.clear();
        g_SRStatics.m_dbResultCursor = 0;
        g_SRStatics.m_dbResultTable = -1;
    }
    void TearDown() override {
        DBTableType::Init(nullptr);
        DBRowType::Init(nullptr);
        DBTableType::ResetCache();
        DBRowType::ResetCache();
        ScriptVarType::Destroy();
        game::BaseVarType::Destroy();
        ScriptTest::TearDown();
    }
    // Ints and strings the body left; the run must not fail.
    std::vector<int32_t> Run(const std::string& body) {
        // Bodies come without a return, which is added here. Strings stay on their stack, so a
        // test that expects some calls TakeStrings itself.
        RunText(body + "  return\n");
        EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised()) << body;
        return TakeInts();
    }
    // The body must end the script with a bare fault after logging message.
    void Fails(const std::string& body, const std::string& message) {
        // The capture has to exist before the script runs, or the message would be missed.
        tvk::test::LogCapture log;
        RunText(body + P(12345) + "  return\n");
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 1) << message;
        EXPECT_EQ(log.Count(message), 1u) << message;
        const std::vector<int32_t> left = TakeInts();
        // 12345 is pushed right after the body, so finding it on top means the script went on.
        // Ints pushed before the fault may remain, which is why only the last one is checked.
        EXPECT_TRUE(left.empty() || left.back() != 12345) << message;
        // Emptied so that the next case starts without leftovers.
        TakeStrings();
    }

    configdecoder::test::ConfigArchive m_config {Records()};
    graphics::test::SpriteArchive m_indexArchive {DBTableIndexCache::ARCHIVE, Indexes()};
    std::unique_ptr<DBTableIndexCache> m_indexes;
};

TEST_F(DbCommands, FindStepsThroughTheRowsAndKeepsAnsweringMinusOne) {
    // 7500 pushes the number of rows found, 2 for key 10, and each 7501 then gives the next row:
    // 0, 1, and -1 from there on.
    EXPECT_EQ(Run(P(F(3, 0, 1)) + P(10) + P(0) + C(7500) + C(7501) + C(7501) + C(7501) + C(7501)),
              (std::vector<int32_t> {2, 0, 1, -1, -1}));
    // Element 1 of the column holds the strings; the low bits 0 search
    // element 0.
    EXPECT_EQ(Run(P(F(3, 0, 2)) + S("silver") + P(2) + C(7500) + C(7501)), (std::vector<int32_t> {1, 0}));
    // 7508 is the find that pushes no count, so the first int is already a row; 20 occurs in row 0
    // alone.
    EXPECT_EQ(Run(P(F(3, 0, 0)) + P(20) + P(0) + C(7508) + C(7501) + C(7501)), (std::vector<int32_t> {0, -1}));
    // The results outlive the run.
    Run(P(F(3, 0, 1)) + P(10) + P(0) + C(7508));
    // 7501 goes on from the stored cursor, while 7506 reads a row by its position in the results.
    // Position 1 holds row 1; positions 2 and -1 are outside the two results and give -1.
    EXPECT_EQ(Run(C(7501) + P(1) + C(7506) + P(2) + C(7506) + P(-1) + C(7506)), (std::vector<int32_t> {0, 1, -1, -1}));
}

TEST_F(DbCommands, RefineKeepsTheRowsInBothInTheirOrder) {
    // The find leaves rows 0 and 1 and "iron" matches row 1, so 7507 pushes the count 1. Stepping
    // then starts at the front of the reduced list.
    EXPECT_EQ(Run(P(F(3, 0, 1)) + P(10) + P(0) + C(7508) + P(F(3, 0, 2)) + S("iron") + P(2) + C(7507) + C(7501) +
                  C(7501)),
              (std::vector<int32_t> {1, 1, -1}));
    // A refine may follow a list-all as well as a find. 7504 pushes 3 rows, then 7509 keeps row 2
    // without pushing a count.
    EXPECT_EQ(Run(P(3) + C(7504) + P(F(3, 1, 1)) + P(99) + P(0) + C(7509) + C(7501)), (std::vector<int32_t> {3, 2}));
}

TEST_F(DbCommands, ListAllAndTheRowsTable) {
    // Table 4 lists one row: the count 1, row 3, then -1. 7510 lists table 3 without a count, so
    // the 2 that follows is the row at position 2. 7505 answers the table a row belongs to, 4 for
    // row 3 and 3 for row 0.
    EXPECT_EQ(Run(P(4) + C(7504) + C(7501) + C(7501) + P(3) + C(7510) + P(2) + C(7506) + P(3) + C(7505) + P(0) +
                  C(7505)),
              (std::vector<int32_t> {1, 3, -1, 2, 4, 3}));
}

TEST_F(DbCommands, GetFieldPushesTheTupleOrTheDefaults) {
    // The arguments are row, field and list index. Row 0's entry 1 is (20, "silver"), split over
    // the int and string stacks. The second read names element 2 and still gets both 10 and
    // "iron".
    EXPECT_EQ(Run(P(0) + P(F(3, 0, 0)) + P(1) + C(7502) + P(1) + P(F(3, 0, 2)) + P(0) + C(7502)),
              (std::vector<int32_t> {20, 10}));
    EXPECT_EQ(TakeStrings(), (std::vector<std::string> {"silver", "iron"}));
    // Row 2 has no values: the table's default for column 1, the types' own
    // defaults for column 0.
    const game::VarValue& intDefault = ScriptVarType::GetByID(kInt)->GetDefaultValue();
    EXPECT_EQ(Run(P(2) + P(F(3, 1, 0)) + P(0) + C(7502) + P(2) + P(F(3, 0, 0)) + P(0) + C(7502)),
              (std::vector<int32_t> {99, intDefault.IsInt() ? intDefault.GetInt() : 0}));
    EXPECT_EQ(TakeStrings(), (std::vector<std::string> {ScriptVarType::GetByID(kString)->GetDefaultValue().GetString()}));
    // 7503 counts tuples. A column the table lacks counts 0, where 7502 would fail, and a column
    // with only a default counts 1.
    EXPECT_EQ(Run(P(0) + P(F(3, 0, 0)) + C(7503) + P(1) + P(F(3, 0, 0)) + C(7503) + P(0) + P(F(3, 7, 0)) + C(7503) +
                  P(2) + P(F(3, 1, 0)) + C(7503)),
              (std::vector<int32_t> {2, 1, 0, 1}));
}

TEST_F(DbCommands, ErrorsAreLoggedAndEndTheScript) {
    struct Case {
        std::string body;
        std::string message;
    };
    // Limits are tried at the first bad value: element 2 of a pair, and entry 2 of a list of two.
    // A search for 77 finds nothing, so the refine after it has no rows to work on. Base types 1
    // and 9 cannot be popped as a search value, unlike the 0 and 2 used elsewhere.
    const Case cases[] = {
        {P(0) + P(F(3, 0, 3)) + P(0) + C(7502), "db_getfield: Tuple index out-of-bounds. Requested: 2, Max: 1"},
        {P(0) + P(F(3, 0, 0)) + P(2) + C(7502),
         "db_getfield: LIST Index out of bounds - the field you're accessing only has 2 entries but you asked for index:2"},
        {P(0) + P(F(3, 7, 0)) + P(0) + C(7502), "db_getfield: Requested non-existent column:7"},
        {P(F(3, 5, 1)) + P(10) + P(0) + C(7500), "db_find: No index for table:3 col:5"},
        {P(F(3, 0, 1)) + P(10) + P(0) + C(7508) + P(F(3, 5, 1)) + P(10) + P(0) + C(7507),
         "db_find_refine: No index for table:3 col:5"},
        {P(F(4, 0, 1)) + P(10) + P(0) + C(7508) + P(F(3, 0, 1)) + P(10) + P(0) + C(7507),
         "db_find_refine: Invalid table - not the same as previous find!"},
        {P(F(3, 0, 1)) + P(77) + P(0) + C(7508) + P(F(3, 0, 1)) + P(10) + P(0) + C(7509),
         "db_find_refine: No search results to refine!"},
        {P(F(3, 0, 1)) + P(10) + P(1) + C(7500), "Unable to pop value with BaseVarType 1"},
        {P(F(3, 0, 1)) + P(10) + P(9) + C(7500), "Unable to pop value with BaseVarType 9"},
    };
    for (const Case& c : cases) Fails(c.body, c.message);
}

TEST_F(DbCommands, AFailedRefineLeavesTheResults) {
    Run(P(F(3, 0, 1)) + P(10) + P(0) + C(7508));
    Fails(P(F(4, 0, 1)) + P(10) + P(0) + C(7509), "db_find_refine: Invalid table - not the same as previous find!");
    // The rows and the cursor are both as the find left them, so stepping starts at row 0.
    EXPECT_EQ(Run(C(7501) + C(7501)), (std::vector<int32_t> {0, 1}));
}

TEST_F(DbCommands, NumbersAfterTheTableAreUnknown) {
    // 7511 follows the last command of the group and 7599 closes its range. Both raise type 2, not
    // the type 1 of a command that ran and failed.
    for (int32_t op : {7511, 7599}) {
        RunText(C(op) + "  return\n");
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 2) << op;
    }
}

}  // namespace
}  // namespace tvk::quellmark::test
