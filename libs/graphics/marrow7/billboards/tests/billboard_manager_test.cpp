// Billboard records and the billboard table: the opcodes and their
// defaults, records that lie, and the table filled from a local billboard
// archive made by our own encoder once its group is ready.
#include "graphics/marrow7/billboards/billboard_manager.h"

#include <gtest/gtest.h>

#include "bytepacking/packet_view.h"
#include "cachegen/billboard_record_encoder.h"
#include "graphics/marrow7/materials/material_modes.h"
#include "graphics/marrow7/materials/tests/local_packs.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::BillboardRecord;
using cachegen::Bytes;

// The view reads the caller's bytes, which only need to last for this call because the returned
// record holds none of them.
BillboardRaw Decode(const Bytes& bytes) {
    PacketView view(bytes.data(), bytes.size());
    BillboardRaw raw;
    raw.Decode(view);
    return raw;
}

TEST(BillboardRawTest, OpcodesSetTheirFieldsAndTheRestKeepTheDefaults) {
    // A lone end opcode is the shortest valid record, so every field must show its default.
    const BillboardRaw plain = Decode({0});
    EXPECT_TRUE(plain.IsValid());
    EXPECT_EQ(plain.m_settings.m_firstValue, -1);
    EXPECT_EQ(plain.m_settings.m_secondValue, 64);
    EXPECT_EQ(plain.m_settings.m_thirdValue, 64);
    EXPECT_EQ(plain.m_settings.m_firstBlendMode, &BlendMode::MULTIPLY);
    EXPECT_EQ(plain.m_settings.m_secondBlendMode, &BlendMode::NORMAL);
    EXPECT_FALSE(plain.m_settings.m_firstFlag || plain.m_settings.m_secondFlag);

    BillboardRecord record;
    // The largest value that is kept as given; 65535 is tried separately below.
    record.firstValue = 65534;
    // The decoder adds one to each, hence the expected 1 and 128. Zero shows that the smallest
    // stored value is still a size of 1.
    record.sizes = {{0, 127}};
    // Goes to the operand the decoder reads and throws away; the other fields must still come out
    // right.
    record.dropped = -5;
    record.firstBlendMode = 4;
    record.secondBlendMode = 5;
    record.firstFlag = record.secondFlag = true;
    const BillboardRaw every = Decode(cachegen::EncodeBillboardRecord(record));
    EXPECT_TRUE(every.IsValid());
    EXPECT_EQ(every.m_settings.m_firstValue, 65534);
    EXPECT_EQ(every.m_settings.m_secondValue, 1);
    EXPECT_EQ(every.m_settings.m_thirdValue, 128);
    EXPECT_EQ(every.m_settings.m_firstBlendMode, &BlendMode::ADDITIVE);
    EXPECT_EQ(every.m_settings.m_secondBlendMode, &BlendMode::MULTIPLYADDITIVE);
    EXPECT_TRUE(every.m_settings.m_firstFlag && every.m_settings.m_secondFlag);

    // Starts from a fresh record so that only the first value is set, to the number that is read
    // back as -1.
    record = {};
    record.firstValue = 65535;
    EXPECT_EQ(Decode(cachegen::EncodeBillboardRecord(record)).m_settings.m_firstValue, -1);
}

// Each case breaks the stream in one way and must both stay invalid and log its own message.
TEST(BillboardRawTest, RecordsThatLieAreLoggedAndStayInvalid) {
    BillboardRecord unknown;
    // The first number after the opcodes the decoder knows, 0 to 7.
    unknown.extra = {8};
    BillboardRecord badBlend;
    // No blend mode has this id, so the lookup gives null and the record is dropped.
    badBlend.firstBlendMode = 6;
    BillboardRecord unterminated;
    unterminated.firstFlag = true;
    // Every opcode present is good, but the decoder looks for another one and finds the end of the
    // data.
    unterminated.terminated = false;
    BillboardRecord cut;
    cut.sizes = {{1, 2}};
    Bytes cutBytes = cachegen::EncodeBillboardRecord(cut);
    // Opcode 2 and its two 16-bit operands take five bytes, so three cannot hold them. The failed
    // operand read is reported when the next opcode is asked for.
    cutBytes.resize(3);
    const struct {
        const char* name;
        Bytes bytes;
        const char* line;
    } cases[] = {
        {"opcode 8", cachegen::EncodeBillboardRecord(unknown), "BillboardRaw: Unrecognised config type: 8"},
        {"blend mode 6", cachegen::EncodeBillboardRecord(badBlend), "BlendMode: Invalid BlendMode ID requested (6)"},
        {"no end opcode", cachegen::EncodeBillboardRecord(unterminated), "BillboardRaw: record is truncated"},
        {"operand cut short", cutBytes, "BillboardRaw: record is truncated"},
        {"empty", {}, "BillboardRaw: record is truncated"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a message from an earlier case cannot satisfy this one.
        test::LogCapture log;
        const BillboardRaw raw = Decode(c.bytes);
        EXPECT_FALSE(raw.IsValid()) << c.name;
        EXPECT_TRUE(log.Contains(c.line)) << c.name;
    }
}

class BillboardManagerTest : public ::testing::Test {
protected:
    static constexpr uint32_t kBillboardArchive = 29;

    // The table is static and outlives each fixture, so it is reset on both sides of a test; a
    // table left loaded would make the next MainLogic return at once.
    void SetUp() override { BillboardManager::ResetTypes(); }
    void TearDown() override { BillboardManager::ResetTypes(); }

    // Adds the archive before the store is opened, then hands provider and settings to the
    // manager. A failed ASSERT leaves only this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void Start(const std::vector<cachegen::CaskFixtureGroup>& groups) {
        cachegen::CaskFixtureArchive archive;
        archive.groups = groups;
        ASSERT_NO_FATAL_FAILURE(m_packs.Add(kBillboardArchive, &archive));
        m_provider = m_packs.Open();
        m_manager.Initialise(m_provider, m_packs.Settings(kBillboardArchive));
    }
    // Ticks as the core does, serving the store between ticks.
    void Tick(int ticks = 50) {
        // Stops as soon as the table is ready; the limit ends the loop for a group that never
        // becomes ready.
        for (int i = 0; i < ticks && !BillboardManager::BillboardsReady(); ++i) {
            m_manager.MainLogic();
            m_provider->Service();
        }
    }

    test::LocalPacks m_packs;
    CaskResourceProvider* m_provider = nullptr;
    BillboardManager m_manager;
};

// Uses ids with gaps, and a broken record at the highest one, to show that the table's size
// follows the highest id and not the number of files or of valid records.
TEST_F(BillboardManagerTest, FillsOneTypePerIdBelowTheHighestAndReleasesTheRecords) {
    BillboardRecord sized;
    // Read back as 32 and 16 after the decoder adds one to each.
    sized.sizes = {{31, 15}};
    sized.firstBlendMode = 0;
    sized.secondFlag = true;
    BillboardRecord broken;
    // An unknown opcode, so file 9 is fetched and counted but its type stays invalid.
    broken.extra = {200};
    cachegen::CaskFixtureGroup group;
    group.fileIds = {0, 2, 9};
    group.files = {cachegen::EncodeBillboardRecord({}), cachegen::EncodeBillboardRecord(sized),
                   cachegen::EncodeBillboardRecord(broken)};
    ASSERT_NO_FATAL_FAILURE(Start({group}));
    // Start only connects the loader; nothing is loaded before the first tick.
    EXPECT_FALSE(BillboardManager::BillboardsReady());

    test::LogCapture log;
    Tick();
    ASSERT_TRUE(BillboardManager::BillboardsReady());
    // The message gives the table's size, 10, and not the three files that were found.
    EXPECT_TRUE(log.Contains("BillboardManager: Loaded 10 billboards from pack!"));
    EXPECT_EQ(BillboardManager::GetLoadedMaxBillboardID(), 10u);
    EXPECT_EQ(BillboardManager::GetLoadedBillboardCount(), 3u);  // every fetched file, valid or not
    // MainLogic has already dropped the loader's records after copying them into the table.
    EXPECT_TRUE(m_manager.GetBillboardTypes().empty());

    const std::vector<BillboardType>& types = BillboardManager::GetTypes();
    ASSERT_EQ(types.size(), 10u);
    EXPECT_TRUE(types[0].m_valid);
    EXPECT_EQ(types[0].m_id, 0u);
    EXPECT_EQ(types[0].m_settings.m_secondValue, 64);
    EXPECT_TRUE(types[2].m_valid);
    EXPECT_EQ(types[2].m_id, 2u);
    EXPECT_EQ(types[2].m_settings.m_secondValue, 32);
    EXPECT_EQ(types[2].m_settings.m_thirdValue, 16);
    EXPECT_EQ(types[2].m_settings.m_firstBlendMode, &BlendMode::REPLACE);
    EXPECT_TRUE(types[2].m_settings.m_secondFlag);
    // A missing id and a record that lied keep the constructed values.
    for (uint32_t id : {1u, 9u}) {
        EXPECT_FALSE(types[id].m_valid) << id;
        EXPECT_EQ(types[id].m_settings.m_firstValue, -1) << id;
        EXPECT_EQ(types[id].m_settings.m_firstBlendMode, &BlendMode::MULTIPLY) << id;
    }

    // Loaded: further ticks change nothing, and releasing the loader keeps the table.
    m_manager.MainLogic();
    // Drops only what the loader holds; the static table is cleared by ResetTypes alone.
    m_manager.Destroy();
    EXPECT_EQ(BillboardManager::GetTypes().size(), 10u);
}

// All 50 ticks run out here, because readiness never comes to end the loop early.
TEST_F(BillboardManagerTest, AnEmptyGroupLeavesTheTableEmptyAndIsAskedAgain) {
    cachegen::CaskFixtureGroup group;
    group.fileIds = {};
    group.files = {};
    ASSERT_NO_FATAL_FAILURE(Start({group}));
    Tick();
    EXPECT_FALSE(BillboardManager::BillboardsReady());
    EXPECT_EQ(BillboardManager::GetLoadedMaxBillboardID(), 0u);
    // The store never calls a group without files ready, so every tick asks again.
    EXPECT_TRUE(m_manager.GetBillboardTypes().empty());
    // The manager's own MainLogic hides this one and returns nothing, so the loader's step is
    // called by its qualified name to see its result.
    EXPECT_FALSE(m_manager.BillboardRawLoader::MainLogic());
    EXPECT_FALSE(BillboardManager::BillboardsReady());
}

}  // namespace
}  // namespace tvk::graphics
