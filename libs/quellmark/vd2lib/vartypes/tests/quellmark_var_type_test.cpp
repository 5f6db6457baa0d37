/*
 * Tests the script type table and the variable list that depends on it. The first test checks ids,
 * kinds and defaults, then a teardown and rebuild. The fixture serves a small config archive from
 * memory: SetUp loads only its index, and each test calls Deliver to make the records available.
 * The list tests then decode single records and read whole values from message bytes.
 */
#include "quellmark/vd2lib/vartypes/quellmark_var_type.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "hal/settings/system_settings.h"
#include "memory_loader.h"
#include "quellmark/torvik3/cask/quellmark_cask_resource_provider.h"

namespace tvk::quellmark {
namespace {

using cachegen::Bytes;
using configdecoder::QuellmarkVarTypeList;

TEST(ClassicScriptVarType, TableByIdWithItsKindsAndDefaults) {
    game::BaseVarType::Initialise();
    ScriptVarType::Initialise();
    // The ids 0 to 118 without 50, 52 and 82 make 116 entries, and 200 to 209 add ten.
    EXPECT_EQ(ScriptVarType::LOOKUP_MAP.size(), 126u);
    struct Case { uint32_t id; const game::BaseVarType* const* kind; int32_t value; };
    const Case cases[] = {{0, &game::BaseVarType::INTEGER, 0},  {1, &game::BaseVarType::INTEGER, 0},
                          {2, &game::BaseVarType::INTEGER, -1}, {35, &game::BaseVarType::LONG, -1},
                          {110, &game::BaseVarType::LONG, 0},   {116, &game::BaseVarType::LONG, -1}};
    for (const Case& c : cases) {
        const ScriptVarType* type = ScriptVarType::GetByID(c.id);
        ASSERT_NE(type, nullptr) << c.id;
        EXPECT_EQ(type->GetBaseVarType(), *c.kind) << c.id;
        EXPECT_EQ(type->GetDefaultValue().GetInt(), c.value) << c.id;  // 32-bit even for the long kinds
    }
    EXPECT_EQ(ScriptVarType::GetByID(36)->GetDefaultValue().GetString(), "");
    // The three single gaps, both ends of the long gap and the first id past the table.
    for (uint32_t absent : {50u, 52u, 82u, 119u, 199u, 210u}) EXPECT_EQ(ScriptVarType::GetByID(absent), nullptr);
    EXPECT_EQ(ScriptVarType::GetByID(209), ScriptVarType::VARP);

    // After a reload the lookups give the new entries.
    const ScriptVarType* before = ScriptVarType::INT;
    // Emptying the map first does not leak the entries, because Destroy frees them through the
    // named pointers.
    ScriptVarType::LOOKUP_MAP.clear();
    ScriptVarType::Destroy();
    EXPECT_EQ(ScriptVarType::INT, nullptr);
    {
        // With the assert captured, GetByID runs on, searches the empty map and returns null, so
        // both the message and the result can be checked.
        test::AssertCapture asserts;
        EXPECT_EQ(ScriptVarType::GetByID(0), nullptr);
        EXPECT_EQ(asserts.LastMessage(), "ScriptVarType has not been initialised");
    }
    ScriptVarType::Initialise();
    EXPECT_EQ(ScriptVarType::GetByID(0), ScriptVarType::INT);
    (void)before;
    ScriptVarType::Destroy();
    game::BaseVarType::Destroy();
}

// An index entry whose file ids run from 0 to files - 1, matching the positions in the records
// vector.
cachegen::IndexGroup Group(int32_t id, int32_t files) {
    cachegen::IndexGroup g;
    g.id = id;
    g.files.clear();
    for (int32_t f = 0; f < files; ++f) g.files.push_back({f, 0});
    return g;
}

// The classic config archive with the clan variable group (47): each file is
// one record; the group comes from local storage once a test delivers it.
class QuellmarkVarTypeListTest : public ::testing::Test {
protected:
    // The order matters: the type tables come first because decoding looks types up in them, and
    // the index is loaded before the list is built, as the list's constructor requires.
    void SetUp() override {
        game::BaseVarType::Initialise();
        ScriptVarType::Initialise();
        m_cask = &m_loader.Open(2);
        cachegen::IndexLayout layout;
        // The file count follows the records vector, so a record added there is indexed without a
        // change here.
        layout.groups = {Group(47, int32_t(records.size()))};
        ASSERT_TRUE(m_cask->LoadIndex(GamePacket(EncodeContainer(cachegen::Compression::NONE,
                                                                 cachegen::EncodeIndex(layout)))));
        m_provider = std::make_unique<cask::QuellmarkCaskResourceProvider>(&m_settings, m_loader);
        m_list = std::make_unique<QuellmarkVarTypeList>(&ModeGame::QUELLMARK, game::CaskConfigGroup::VARCLANTYPE,
                                                        &Language::EN, *m_provider, m_cask);
    }
    // Undoes SetUp in reverse: the list goes before the provider it was built on, and the script
    // types before the storage kinds they point to.
    void TearDown() override {
        m_list.reset();
        m_provider.reset();
        ScriptVarType::Destroy();
        game::BaseVarType::Destroy();
    }
    // The key names archive 2, the one opened in SetUp, and group 47, the one in its index.
    void Deliver() {
        m_loader.Deliver({2, 47}, EncodeContainer(cachegen::Compression::NONE, cachegen::ChunkGroupFiles(records)));
    }

    // A record's position is its variable id and its first byte the opcode. The tests use these
    // positions as numbers, so new records belong at the end.
    std::vector<Bytes> records = {
        {1, 0},                // 0: int
        {10, 'a', 'b', 'c', 0},  // 1: a name, no type
        {2, 1},                // 2: lifetime only
        {0},                   // 3: nothing
        {3, 5},                // 4: unknown opcode
        {1, 36},               // 5: string
        {1, 110},              // 6: long
    };
    torvik3::test::MemoryLoader m_loader;
    // Points into m_loader, which owns the archive.
    torvik3::CaskLoader::CaskForLoader* m_cask = nullptr;
    SystemSettings m_settings;
    std::unique_ptr<cask::QuellmarkCaskResourceProvider> m_provider;
    std::unique_ptr<QuellmarkVarTypeList> m_list;
};

TEST_F(QuellmarkVarTypeListTest, RecordsAreOneOpcodeEach) {
    EXPECT_FALSE(m_list->List(0));  // not downloaded yet
    Deliver();
    const auto intVar = m_list->List(0);
    ASSERT_TRUE(intVar);
    EXPECT_EQ(intVar->GetDataType(), ScriptVarType::INT);
    EXPECT_EQ(intVar->GetDomain(), nullptr);  // the client's list is no domain list
    const auto named = m_list->List(1);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->GetDebugName(), "abc");
    EXPECT_EQ(named->GetDataType(), nullptr);
    const auto lifetime = m_list->List(2);
    ASSERT_TRUE(lifetime);
    EXPECT_EQ(lifetime->GetLifetime(), &game::VarLifetime::PERMANENT);
    EXPECT_EQ(lifetime->GetDataType(), nullptr);
    EXPECT_FALSE(m_list->List(3));
    EXPECT_FALSE(m_list->List(4));
    // intVar is still held here, so the new record cannot have been given the same address and the
    // comparison is reliable.
    EXPECT_NE(m_list->List(0), intVar);  // decoded afresh every time
}

TEST_F(QuellmarkVarTypeListTest, ValuesAreReadByTheirVariablesType) {
    Deliver();
    // kind is the index of the alternative the value holds: in these cases 0 is a 32-bit integer,
    // 1 a long, 2 a string and 4 the empty value.
    struct Case { Bytes message; uint32_t id; size_t kind; };
    const Case cases[] = {
        {{0, 0, 0xFF, 0xFF, 0xFF, 0xFE}, 0, 0},
        {{0, 5, 'h', 'i', 0}, 5, 2},
        {{0, 6, 0, 0, 0, 1, 0, 0, 0, 2}, 6, 1},
        {{0, 1, 9, 9}, 0xFFFFFFFFu, 4},      // a name but no type: nothing read
        {{0xFF, 0xFF, 9, 9}, 0xFFFFFFFFu, 4},  // id 65535, no such record
    };
    for (const Case& c : cases) {
        core::SuperPacket packet;
        packet.SetDataRaw(c.message);
        // Starts from a filled pair, so a call that left the output untouched would fail the
        // checks, above all for the unknown variables.
        std::pair<uint32_t, game::VarValue> out{7, game::VarValue(int32_t(3))};
        m_list->DecodeVarValue(out, packet);
        EXPECT_EQ(out.first, c.id);
        EXPECT_EQ(out.second.Index(), c.kind) << c.id;
        if (c.kind == 4) {
            // Two bytes is just the id.
            EXPECT_EQ(packet.GetPos(), 2u);  // the value's bytes stay unread
        }
    }
    // Checks the number itself as well as its kind: the bytes FF FF FF FE are -2 as a signed
    // 32-bit integer.
    core::SuperPacket packet;
    packet.SetDataRaw(Bytes{0, 0, 0xFF, 0xFF, 0xFF, 0xFE});
    std::pair<uint32_t, game::VarValue> out;
    m_list->DecodeVarValue(out, packet);
    EXPECT_EQ(out.second.GetInt(), -2);
}

}  // namespace
}  // namespace tvk::quellmark
