/*
 * Decodes hand-written byte arrays into param and enum records and checks what the records then
 * answer. Every test runs on a fixture that initialises the ScriptVarType table first and destroys
 * it afterwards; its Decode helper builds a record, feeds it the packet and finishes it with
 * PostDecode. The arrays are runs of an opcode and its operands, closed by a 0 opcode. Bad input
 * is checked through captured log lines as well as through the values that survive.
 */
#include <gtest/gtest.h>

#include "game/marrow5/types/enum_type.h"
#include "game/marrow5/types/param_type.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptVarType::Initialise(); }
    void TearDown() override { ScriptVarType::Destroy(); }

    template <class T>
    shared_ptr<T> Decode(std::vector<uint8_t> bytes, int32_t id = 5) {
        // The record gets no list, so nothing tested here may depend on one. The id, 5 unless
        // given, is what the log messages name.
        shared_ptr<T> record = MakeRecord<T>(nullptr, id);
        Packet packet(bytes.data(), bytes.size());
        EXPECT_EQ(record->Decode(packet), &DataStatus::READY);
        record->PostDecode();
        return record;
    }
};

TEST_F(RecordTest, ParamTypes) {
    const shared_ptr<ParamType> empty = Decode<ParamType>({0});
    EXPECT_EQ(empty->GetType(), nullptr);
    EXPECT_EQ(empty->GetDefaultNumber(), 0);
    EXPECT_EQ(empty->GetDefaultString(), "");
    EXPECT_TRUE(empty->GetAutoDisable());

    EXPECT_EQ(Decode<ParamType>({1, 115, 0})->GetType(), ScriptVarType::STRING);
    EXPECT_EQ(Decode<ParamType>({101, 36, 0})->GetType(), ScriptVarType::STRING);
    // Opcode 2 takes four bytes, high byte first, so FF FF FF FE is -2. Opcode 4 has no operand
    // and turns auto-disable off, opcode 5 reads text up to the 0 after 'b', and the last 0 ends
    // the record.
    const shared_ptr<ParamType> full = Decode<ParamType>({2, 0xFF, 0xFF, 0xFF, 0xFE, 4, 5, 'a', 'b', 0, 0});
    EXPECT_EQ(full->GetDefaultNumber(), -2);
    EXPECT_FALSE(full->GetAutoDisable());
    EXPECT_EQ(full->GetDefaultString(), "ab");

    // Opcode 3 is not one: its operand bytes are read as opcodes.
    test::LogCapture log;
    EXPECT_EQ(Decode<ParamType>({3, 4, 0})->GetAutoDisable(), false);
    EXPECT_TRUE(log.Contains("Unrecognised .param config code: 3"));
}

TEST_F(RecordTest, ParamRecordsComeFromTheirPool) {
    // Compared with a reading taken beforehand rather than with 0, so records held elsewhere do
    // not matter.
    const size_t before = ParamType::Pool::GetPool().size();
    {
        const shared_ptr<ParamType> record = Decode<ParamType>({0});
        EXPECT_EQ(ParamType::Pool::GetPool().size(), before + 1);
        EXPECT_EQ(record->GetMyID(), 5);
    }
    EXPECT_EQ(ParamType::Pool::GetPool().size(), before);
}

TEST_F(RecordTest, DenseEnums) {
    // Length 10, entries (2: 40) and (5: 70).
    shared_ptr<EnumType> e = Decode<EnumType>({8, 0, 10, 0, 2, 0, 2, 0, 0, 0, 40, 0, 5, 0, 0, 0, 70, 0});
    struct Case {
        int32_t key;
        bool found;
        int32_t value;
    };
    // Key 3 is inside the length but unset, 10 is the first key past it and -1 lies below it.
    const Case cases[] = {{2, true, 40}, {5, true, 70}, {3, false, 0}, {10, false, 0}, {-1, false, 0}};
    for (const Case& c : cases) {
        bool found = false;
        const VarValue& v = e->GetOutputInner(found, c.key);
        EXPECT_EQ(found, c.found) << c.key;
        if (c.found) {
            EXPECT_EQ(v.GetInt(), c.value);
        } else {
            EXPECT_TRUE(v.IsUndefined());
        }
    }
    const std::vector<VarValue>* keys = nullptr;
    ASSERT_TRUE(e->GetReverseLookup(keys, VarValue(int32_t(70))));
    EXPECT_EQ(*keys, (std::vector<VarValue>{VarValue(int32_t(5))}));
    // keys still points at the earlier match here, so the null check shows that a failed lookup
    // resets it.
    EXPECT_FALSE(e->GetReverseLookup(keys, VarValue(int32_t(71))));
    EXPECT_EQ(keys, nullptr);
}

TEST_F(RecordTest, SparseEnumsWithADefaultString) {
    shared_ptr<EnumType> e = Decode<EnumType>(
        {3, 'n', 'o', 0, 5, 0, 3, 0, 0, 0, 100, 'A', 0, 0, 0, 0, 7, 'B', 0, 0, 0, 0, 8, 'A', 0, 0});
    EXPECT_EQ(e->GetOutputString(100).GetString(), "A");
    EXPECT_EQ(e->GetOutputString(7).GetString(), "B");
    EXPECT_EQ(e->GetOutputString(9).GetString(), "no");
    const std::vector<VarValue>* keys = nullptr;
    ASSERT_TRUE(e->GetReverseLookup(keys, VarValue(std::string("A"))));
    // Keys 100 and 8 share "A"; their order is left unchecked.
    ASSERT_EQ(keys->size(), 2u);
    EXPECT_EQ(e->GetEntryCount(), 3);
}

TEST_F(RecordTest, EnumsAnswerFromTheArrayWhenThereIsOne) {
    // Opcode 8 (length 4, entry 1: 11), then opcode 6 (entry 2: 22).
    shared_ptr<EnumType> e = Decode<EnumType>({8, 0, 4, 0, 1, 0, 1, 0, 0, 0, 11, 6, 0, 1, 0, 0, 0, 2, 0, 0, 0, 22, 0});
    // Starts true so that the lookup has to clear it. Key 2 fits the array's length of 4, but
    // opcode 8 did not set it.
    bool found = true;
    e->GetOutputInner(found, 2);
    EXPECT_FALSE(found);
    EXPECT_EQ(e->GetOutputInner(found, 1).GetInt(), 11);
    const std::vector<VarValue>* keys = nullptr;
    EXPECT_FALSE(e->GetReverseLookup(keys, VarValue(int32_t(22))));

    // A count of 0: nothing found, and nothing built.
    shared_ptr<EnumType> none = Decode<EnumType>({6, 0, 0, 0});
    test::LogCapture log;
    EXPECT_FALSE(none->GetReverseLookup(keys, VarValue(int32_t(0))));
    EXPECT_FALSE(log.Contains("Could not find"));
}

TEST_F(RecordTest, EnumOpcodesAndTheirFaults) {
    test::LogCapture log;
    // Id 12 differs from the helper's default, so the message must carry the record's own id.
    const shared_ptr<EnumType> typed = Decode<EnumType>({1, 115, 102, 36, 9, 0}, 12);
    EXPECT_EQ(typed->GetInputType(), ScriptVarType::STRING);
    EXPECT_EQ(typed->GetOutputType(), ScriptVarType::STRING);
    EXPECT_TRUE(log.Contains("Unrecognised .enum config code: 9 in enum 12"));
    // An entry past the declared length is dropped, the rest kept.
    const shared_ptr<EnumType> over = Decode<EnumType>({8, 0, 2, 0, 2, 0, 7, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2, 0});
    bool found = false;
    EXPECT_EQ(over->GetOutputInner(found, 1).GetInt(), 2);
    EXPECT_TRUE(log.Contains("EnumType: enum 5 sets entry 7 of 2; dropped"));
}

}  // namespace
}  // namespace tvk::game
