/*
 * Builds table and row records as bytes with the cachegen encoders, decodes them and checks the
 * result through its getters. These records pass through the fixture's Decode, while the index is
 * read straight from a Packet. The variable types are global state that the fixture sets up before
 * each test and destroys after it, because decoded column types are compared with ScriptVarType
 * entries. A malformed record still comes back as an object, so the tests recognise it by IsValid,
 * by what it kept and by the captured log.
 */
#include "game/marrow5/types/db_types.h"

#include <gtest/gtest.h>

#include "cachegen/db_record_encoder.h"
#include "game/marrow5/config/tests/decode_record.h"
#include "game/marrow5/types/db_table_index.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using cachegen::DbColumn;

class DBTypesTest : public ::testing::Test {
protected:
    // Base types go up first and come down last, so the script types exist only while the base
    // types do.
    void SetUp() override {
        BaseVarType::Initialise();
        ScriptVarType::Initialise();
    }
    void TearDown() override {
        ScriptVarType::Destroy();
        BaseVarType::Destroy();
    }
    // The bytes come by value and are then moved on, so a caller passing a named vector, such as
    // c.bytes of a const case, keeps its own copy intact.
    template <class T>
    shared_ptr<T> Decode(std::vector<uint8_t> bytes) {
        return DecodeRecord<T>(std::move(bytes), 9);
    }
};

TEST_F(DBTypesTest, TableColumnsWithAndWithoutDefaults) {
    // Column 3 with defaults (byte 0x83): int and string tuples; column 1
    // without (0x01).
    const shared_ptr<DBTableType> table = Decode<DBTableType>(cachegen::EncodeDbTable(
        4, {DbColumn{3, {0, 36}, {int32_t(7), std::string("a"), int32_t(8), std::string("b")}, true},
            DbColumn{1, {0}, {}, false}}));
    ASSERT_TRUE(table->IsValid());
    // The count is the 4 given to the encoder, although just two columns are described.
    EXPECT_EQ(table->GetColumnCount(), 4u);
    EXPECT_TRUE(table->HasColumnDefaultValues(3));
    EXPECT_FALSE(table->HasColumnDefaultValues(1));
    // An ASSERT, because the next line indexes the list. Codes 0 and 36 of the encoded column read
    // back as INT and STRING.
    ASSERT_EQ(table->GetColumnVarType(3).size(), 2u);
    EXPECT_EQ(table->GetColumnVarType(3)[1], ScriptVarType::STRING);
    EXPECT_EQ(table->GetColumnVarType(1)[0], ScriptVarType::INT);
    // Column 9 lies past the count of 4, and the getter answers with an empty list.
    EXPECT_TRUE(table->GetColumnVarType(9).empty());
    // Tuple 1, position 0: index 1 * 2 + 0, not 1 * 0.
    EXPECT_EQ(table->GetColumnDefaultValue(3, 1, 0).GetInt(), 8);
    // Index 1 * 2 + 1 = 3 gives "b", and below 0 * 2 + 1 = 1 gives "a".
    EXPECT_EQ(table->GetColumnDefaultValue(3, 1, 1).GetString(), "b");
    EXPECT_EQ(table->GetColumnDefaultValue(3, 0, 1).GetString(), "a");

    // No column with defaults: the defaults array stays empty.
    const shared_ptr<DBTableType> plain = Decode<DBTableType>(cachegen::EncodeDbTable(4, {DbColumn{3, {0}, {}, false}}));
    // Column 3 is described without defaults and columns 0 to 2 are not described at all; both
    // read as having none.
    for (uint32_t c = 0; c < 4; ++c) EXPECT_FALSE(plain->HasColumnDefaultValues(c));
}

TEST_F(DBTypesTest, RowTuplesAreLaidOutTupleAfterTuple) {
    // Six ints over a type two wide make three tuples: (1, 2), (3, 4), (5, 6). Column 1 is flagged
    // as having values but lists none.
    const shared_ptr<DBRowType> row = Decode<DBRowType>(cachegen::EncodeDbRow(
        2,
        {DbColumn{0, {0, 0}, {int32_t(1), int32_t(2), int32_t(3), int32_t(4), int32_t(5), int32_t(6)}, true},
         DbColumn{1, {49}, {}, true}},
        12u));
    ASSERT_TRUE(row->IsValid());
    EXPECT_EQ(row->GetTableID(), 12);
    ASSERT_EQ(row->GetColumnVarValues(0).size(), 6u);
    // (tuple 1, position 1) is at index 3.
    EXPECT_EQ(row->GetColumnVarValues(0)[3].GetInt(), 4);
    EXPECT_EQ(row->GetColumnVarValue(0, 1, 1).GetInt(), 4);
    // Index 2 * 2 + 0 = 4 holds the 5.
    EXPECT_EQ(row->GetColumnVarValue(0, 2, 0).GetInt(), 5);
    // A tuple count of 0: no values.
    EXPECT_FALSE(row->HasColumnVarValues(1));
    // The type list is kept even when the column has no tuples.
    EXPECT_EQ(row->GetColumnVarType(1)[0], ScriptVarType::CLANHASH);
}

TEST_F(DBTypesTest, UnreadableRecordsAreRejectedWhole) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Picks the record type to decode: true for a table, false for a row.
        bool table;
        // Text that the captured log must contain after decoding.
        const char* logged;
    };
    // Without its last three bytes the record ends before its data is complete.
    std::vector<uint8_t> cut = cachegen::EncodeDbRow(2, {DbColumn{0, {0}, {int32_t(1)}, true}}, std::nullopt);
    cut.resize(cut.size() - 3);
    const Case cases[] = {
        {"table column past the count", cachegen::EncodeDbTable(2, {DbColumn{2, {0}, {}, false}}), true, "Rejected"},
        {"row column past the count", cachegen::EncodeDbRow(2, {DbColumn{5, {0}, {int32_t(1)}, true}}, std::nullopt),
         false, "Rejected"},
        {"unknown type", cachegen::EncodeDbRow(2, {DbColumn{0, {2}, {int32_t(1)}, true}}, std::nullopt), false,
         "Rejected"},
        {"cut short", cut, false, "Rejected"},
        {"unknown opcode", {7, 1, 0}, true, "Unrecognised .dbtable config code: 7"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, made before decoding, so a message from an earlier case
        // cannot satisfy this one.
        test::LogCapture log;
        if (c.table) {
            const shared_ptr<DBTableType> t = Decode<DBTableType>(c.bytes);
            EXPECT_FALSE(t->IsValid()) << c.what;
            // A bad column leaves no partial columns behind. In the unknown opcode case the 7
            // comes first, so no column had been read yet.
            EXPECT_EQ(t->GetColumnCount(), 0u) << c.what;
        } else {
            const shared_ptr<DBRowType> r = Decode<DBRowType>(c.bytes);
            EXPECT_FALSE(r->IsValid()) << c.what;
            EXPECT_EQ(r->GetColumnCount(), 0u) << c.what;
        }
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    }
}

// Like every config record, a row refused at an opcode it does not know keeps
// what it read before: its whole columns, not half of one.
TEST_F(DBTypesTest, ARowRefusedAfterItsColumnsKeepsThem) {
    std::vector<uint8_t> bytes = cachegen::EncodeDbRow(2, {DbColumn{1, {0}, {int32_t(5), int32_t(6)}, true}}, 12u);
    // The encoded row must end in its 0 terminator, since the next line overwrites that byte. With
    // 7 there, the reader meets an unknown opcode after the table id and columns have been read.
    ASSERT_EQ(bytes.back(), 0);
    bytes.back() = 7;
    bytes.insert(bytes.end(), {1, 0});
    test::LogCapture log;
    const shared_ptr<DBRowType> row = Decode<DBRowType>(bytes);
    EXPECT_FALSE(row->IsValid());
    EXPECT_TRUE(log.Contains("Unrecognised .dbrow config code: 7"));
    EXPECT_EQ(row->GetTableID(), 12);
    // Both columns count, though only column 1 was given values.
    ASSERT_EQ(row->GetColumnCount(), 2u);
    EXPECT_FALSE(row->HasColumnVarValues(0));
    ASSERT_EQ(row->GetColumnVarValues(1).size(), 2u);
    // The type is one wide, so tuple 1 is at index 1 * 1 + 0, the 6.
    EXPECT_EQ(row->GetColumnVarValue(1, 1, 0).GetInt(), 6);
}

TEST_F(DBTypesTest, FieldIds) {
    // The lowest hex digit is the tuple index plus one, the next two are the column and those
    // above are the table. 0x12345 therefore splits into 0x12, 0x34 and 5, and the 5 reads as 4.
    EXPECT_EQ(DBUtils::GetDBFieldTable(0x00012345), 0x12);
    EXPECT_EQ(DBUtils::GetDBFieldColumn(0x00012345), 0x34u);
    EXPECT_EQ(DBUtils::GetDBTupleIndex(0x00012345), 4);
    // A lowest digit of 0 names no tuple and reads as -1.
    EXPECT_EQ(DBUtils::GetDBTupleIndex(0x00012340), -1);
    // The key drops the tuple digit, so ids that differ only there share one key.
    EXPECT_EQ(DBUtils::GetDBCachingKey(0x00012345), 0x1234u);
}

TEST_F(DBTypesTest, IndexLookupsOfAbsentValuesShareOneEmptyArray) {
    std::vector<uint8_t> bytes = cachegen::EncodeDbIndex(
        // 7 is stored with no rows: found or not, it reads as the one empty array.
        {cachegen::DbIndexElement{0, {{int32_t(5), {1, 2}}, {int32_t(9), {3}}, {int32_t(7), {}}}},
         cachegen::DbIndexElement{2, {{std::string("x"), {4}}}}});
    Packet packet(bytes.data(), bytes.size());
    const DBTableIndex index(packet);
    ASSERT_EQ(index.GetElementCount(), 2u);
    ASSERT_EQ(index.GetDBRowsForValue(VarValue(int32_t(5)), 0).size(), 2u);
    // The second argument is the element's position in the index: 1 reaches the second element,
    // although that was encoded with 2.
    EXPECT_EQ(index.GetDBRowsForValue(VarValue(std::string("x")), 1)[0], 4);
    const auto& first = index.GetDBRowsForValue(VarValue(int32_t(6)), 0);
    const auto& second = index.GetDBRowsForValue(VarValue(int32_t(7)), 0);
    EXPECT_TRUE(first.empty());
    // Addresses are compared, not contents: an absent value and one stored without rows must
    // return the same array object.
    EXPECT_EQ(&first, &second);
    // Position 3 is past the two elements and gets the same shared array.
    EXPECT_EQ(&index.GetDBRowsForValue(VarValue(int32_t(5)), 3), &first);
    EXPECT_FALSE(NullDBTableIndex);
}

}  // namespace
}  // namespace tvk::game
