// The water loader: the patch format as a table over our encoder's bytes,
// then whole loads of plain and composite squares from the test world's
// store on loopback with a real config provider for the water types and
// the map defaults.
#include "game/marrow5/engineworld/water/water_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "cachegen/map_water_encoder.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/types/water_type.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using cachegen::MapWaterPatch;
using Patches = WaterLoader::Patches;
constexpr float PI = 3.14159265f;

// The parser appends to two lists that run side by side, so a record that adds to only one of them
// fails here in every test that parses through this helper. The default flow direction is +z, the
// same one the loader holds.
Patches Parse(const std::vector<uint8_t>& bytes, bool* ok = nullptr) {
    Patches patches;
    std::vector<uint16_t> ids;
    Packet packet(bytes.data(), bytes.size());
    const bool parsed = WaterLoader::ParseWaterPatches(patches, ids, packet, {0.0f, 0.0f, 1.0f});
    if (ok) *ok = parsed;
    EXPECT_EQ(ids.size(), patches.size());
    return patches;
}

// The tolerance covers float rounding in the sines and cosines; the message names the row and
// column that differ.
void ExpectMatrixNear(const math::Matrix33T<float>& a, const math::Matrix33T<float>& b) {
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 3; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << r << "," << c;
    }
}

// Builds the expected matrix by the same quaternion route as the loader, so callers must give the
// angle with the loader's sign, which is negated.
math::Matrix33T<float> Turn(const math::Vector3T<float>& axis, float angle) {
    math::QuaternionT<float> q;
    q.FromAxisAngle(axis, angle);
    return math::Matrix33T<float>(q);
}

TEST(WaterPatchRecord, FieldsDecode) {
    MapWaterPatch m;
    m.tileX = 3;
    m.tileZ = 5;
    m.sizeX = 2;
    m.sizeZ = 1;
    m.height = -200;
    // The file holds turns, not radians: 0.25 times two pi is pi / 2, and the quaternion checked
    // below stores the sine and cosine of half of that, pi / 4.
    m.angleTurns = 0.25f;
    m.auxValue = 0xBEEF;
    m.flowX = 50;
    m.waterType = 12;
    const Patches patches = Parse(cachegen::EncodeMapWaterPatches({m}));
    ASSERT_EQ(patches.size(), 1u);
    const graphics::WaterPatchConfig& p = patches[0];
    // Tiles become fine units at the tile's centre: 3 * 128 + 64 = 448 and 5 * 128 + 64 = 704. The
    // negative height shows that the two bytes are read as signed.
    EXPECT_EQ(p.m_position, math::Vector3T<float>(448, -200, 704));
    EXPECT_EQ(p.m_sizeX, 256);
    EXPECT_EQ(p.m_sizeZ, 128);
    // A quarter turn about the vertical.
    EXPECT_NEAR(p.m_rotation.y, std::sin(PI / 4), 1e-6f);
    EXPECT_NEAR(p.m_rotation.w, std::cos(PI / 4), 1e-6f);
    // The value is above 32767, so a signed two-byte read would come out negative and fail.
    EXPECT_EQ(p.m_auxValue, 0xBEEFu);
    // 50 steps of 0.02 make 1.0, compared with a float tolerance because 0.02 has no exact binary
    // form.
    EXPECT_FLOAT_EQ(p.m_flow.x, 1.0f);
    EXPECT_EQ(p.m_flow.y, 0.0f);
    EXPECT_EQ(p.m_waterTypeID, 12);
    // Flow (50, 0): axis (0, 1, 0), angle -pi/2.
    ExpectMatrixNear(p.m_flowRotation, Turn({0, 1, 0}, -PI / 2));
}

// Checks the matrix twice: against the expected turn, then by what it does to the default
// direction. The second check does not go through Turn, so a sign mistake shared by Turn and the
// loader would still show.
TEST(WaterPatchRecord, FlowRotationsTurnTheDefaultDirectionOntoTheFlow) {
    struct Case {
        int8_t flowX, flowZ;
        math::Matrix33T<float> expected;
    };
    // The axis is the cross product of (0, 0, 1) and the flow, so it points up for a flow towards
    // +x and down for one towards -x. For (10, 10) the dot product is 0.7071, which gives pi / 4.
    const Case cases[] = {
        {0, 0, {}},                             // no flow keeps the default
        {0, 30, {}},                            // along the default
        {0, -30, Turn({0, 1, 0}, -PI)},         // straight against it
        {-20, 0, Turn({0, -1, 0}, -PI / 2)},
        {10, 10, Turn({0, 1, 0}, -PI / 4)},
    };
    for (const Case& c : cases) {
        MapWaterPatch m;
        m.flowX = c.flowX;
        m.flowZ = c.flowZ;
        const Patches patches = Parse(cachegen::EncodeMapWaterPatches({m}));
        ASSERT_EQ(patches.size(), 1u);
        ExpectMatrixNear(patches[0].m_flowRotation, c.expected);
        const math::Vector3T<float> flowed = patches[0].m_flowRotation * math::Vector3T<float>(0, 0, 1);
        // A zero flow has no direction to normalise, so only its matrix is compared.
        if (c.flowX != 0 || c.flowZ != 0) {
            const math::Vector3T<float> want = math::Vector3Normalize(math::Vector3T<float>(c.flowX, 0, c.flowZ));
            EXPECT_NEAR(flowed.x, want.x, 1e-5f) << int(c.flowX) << "," << int(c.flowZ);
            EXPECT_NEAR(flowed.z, want.z, 1e-5f) << int(c.flowX) << "," << int(c.flowZ);
        }
    }
}

// Tries each shorter length, from no count byte up to one byte missing. The lengths that hold the
// whole first record matter most: that record must be dropped too, not kept as half a file.
TEST(WaterPatchRecord, ACutFileKeepsNothing) {
    const std::vector<uint8_t> whole = cachegen::EncodeMapWaterPatches({MapWaterPatch{}, MapWaterPatch{}});
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        Patches patches;
        std::vector<uint16_t> ids;
        Packet packet(whole.data(), cut);
        EXPECT_FALSE(WaterLoader::ParseWaterPatches(patches, ids, packet, {0, 0, 1})) << cut;
        EXPECT_TRUE(patches.empty()) << cut;
        EXPECT_TRUE(ids.empty()) << cut;
    }
    EXPECT_EQ(Parse(whole).size(), 2u);
}

// Water types in the config archive, the map defaults naming type 5 as the
// default water, squares in the maps archive (file 8 of group x | z << 7).
class WaterLoaderTest : public test::EngineStoreFixture {
protected:
    // Squares must be added before Start, which copies the list into the archive. Square (11, 21)
    // becomes group 11 + 21 * 128 = 2699.
    void AddSquare(int x, int z, std::vector<uint8_t> water) {
        m_squares.push_back({.id = uint32_t(x) | uint32_t(z) << 7, .fileIds = {8}, .files = {std::move(water)}});
    }
    // The order matters: the archives are edited first, groups are withheld before the store is
    // served, and the config provider comes last because it loads over the running connection.
    void Start(configtype::ConfigTypeListContainerStrategy waterStrategy = configtype::NO_PRELOAD) {
        test::EngineArchives archives = OpenStore();
        cachegen::CaskFixtureArchive& config = archives[uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID())];
        // Water types 5 and 12, each the end of a record: the record defaults.
        config.groups.push_back(
            {.id = CaskConfigGroup::WATERTYPE->GetGroupID(), .fileIds = {5, 12}, .files = {{0}, {0}}});
        // The water type group was appended at the end, so the sort puts the groups back in id
        // order.
        std::sort(config.groups.begin(), config.groups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_DEFAULTS->GetArchiveID())].groups) {
            if (g.id == uint32_t(DefaultsGroup::MAP)) g.files = {{10, 0, 5, 0}};  // default water type 5
        }
        // Tests may add squares in any order: the composite test adds group 2828 before group
        // 2700.
        std::sort(m_squares.begin(), m_squares.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups = m_squares;
        for (uint32_t group : m_withheld) m_world->Store().Withhold(uint8_t(CaskArchive::CASK_MAPS->GetArchiveID()), group);
        ServeStore(archives);
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        strategies.fill(configtype::NOT_LOADED);
        strategies[CaskConfigGroup::WATERTYPE->GetGroupID()] = waterStrategy;
        m_config = test::MakeEngineConfigProvider(*m_net, strategies);
        // Waits for the map defaults as well, since without them the loader has no default water
        // type and Load goes no further.
        ASSERT_TRUE(Serve([&] { return m_config->Ready() && m_config->GetMapDefaults() != nullptr; }));
    }
    // Calls Load again and again while the connection is served, as its owner would. The last
    // answer is returned, so a wait that gives up shows as a status other than READY.
    const DataStatus* LoadAll(WaterLoader& loader) {
        const DataStatus* status = &DataStatus::NOTLOADED;
        Serve([&] { return (status = loader.Load(m_net.get(), m_config.get())) == &DataStatus::READY; });
        return status;
    }

    std::vector<cachegen::CaskFixtureGroup> m_squares;
    // Group ids, packed as in AddSquare, that the store holds back; set them before Start.
    std::vector<uint32_t> m_withheld;
};

// Type 12 is in the config archive, so a patch needs no fallback unless a test names another type.
MapWaterPatch PatchAt(int8_t x, int8_t z, uint16_t type = 12) {
    MapWaterPatch m;
    m.tileX = x;
    m.tileZ = z;
    m.height = -100;
    m.waterType = type;
    return m;
}

TEST_F(WaterLoaderTest, APlainSquareTakesItsPatchesAndTheirTypes) {
    AddSquare(11, 21, cachegen::EncodeMapWaterPatches({PatchAt(3, 5), PatchAt(40, 41, 5)}));
    Start();
    WaterLoader loader(11, 21, nullptr);
    EXPECT_FALSE(loader.IsLoaded());
    ASSERT_EQ(LoadAll(loader), &DataStatus::READY);
    EXPECT_TRUE(loader.IsLoaded());
    EXPECT_TRUE(loader.HasWaterPatches());
    const Patches& patches = *loader.GetPatches();
    ASSERT_EQ(patches.size(), 2u);
    // The ids keep the order of the file, not of their numbers.
    EXPECT_EQ(loader.GetTypeIds(), (std::vector<uint16_t>{12, 5}));
    EXPECT_EQ(patches[0].m_waterTypeID, 12);
    // The type's look is applied; the placement is kept.
    EXPECT_EQ(patches[0].m_baseColour, 0x5168CCDDu);
    EXPECT_EQ(patches[0].m_position, math::Vector3T<float>(448, -100, 704));
    EXPECT_EQ(patches[1].m_waterTypeID, 5);
}

TEST_F(WaterLoaderTest, NoFileIsReadyWithoutPatchesAndTakesTheDefaultPatch) {
    std::vector<uint8_t> cut = cachegen::EncodeMapWaterPatches({PatchAt(3, 5), PatchAt(4, 4)});
    // The three bytes lost are the second record's last flow byte and its type. The count still
    // says two, so the parse fails and the complete first record goes as well.
    cut.resize(cut.size() - 3);
    AddSquare(10, 20, cut);
    Start();
    test::LogCapture log;
    for (int z : {20, 22}) {  // cut; no group at all
        WaterLoader loader(10, uint32_t(z), nullptr);
        ASSERT_EQ(LoadAll(loader), &DataStatus::READY) << z;
        EXPECT_FALSE(loader.HasWaterPatches()) << z;
        // The default type was already fetched by Load, so this succeeds at once and adds the
        // single patch.
        EXPECT_TRUE(loader.SetDefaultWaterPatch(m_config.get()));
        ASSERT_EQ(loader.GetPatches()->size(), 1u);
        EXPECT_EQ((*loader.GetPatches())[0].m_waterTypeID, 5);
        EXPECT_EQ(loader.GetTypeIds(), std::vector<uint16_t>{5});
    }
    EXPECT_TRUE(log.Contains("water file is cut"));
}

TEST_F(WaterLoaderTest, AWithheldFileKeepsTheLoadUnfinished) {
    AddSquare(10, 21, cachegen::EncodeMapWaterPatches({PatchAt(3, 5)}));
    // The shift binds before the or, so this is 10 + 2688 = 2698, the group of square (10, 21).
    m_withheld = {10u | 21u << 7};
    Start();
    WaterLoader loader(10, 21, nullptr);
    // LoadAll would wait for READY, so the rounds are driven by hand: at least half a second in
    // which the answer must stay NOTLOADED.
    for (int i = 0; i < 100; ++i) {
        getTaskRunner().Service();
        m_net->Service();
        m_config->MainLogic();
        ASSERT_EQ(loader.Load(m_net.get(), m_config.get()), &DataStatus::NOTLOADED);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(loader.IsLoaded());
}

TEST_F(WaterLoaderTest, ATypeTheArchiveDoesNotHaveTakesTheDefault) {
    // The archive holds types 5 and 12 only, so 99 can come from nowhere but the fallback.
    AddSquare(11, 21, cachegen::EncodeMapWaterPatches({PatchAt(3, 5, 99)}));
    Start(configtype::PRELOAD_PACKED);
    WaterLoader loader(11, 21, nullptr);
    // The capture must be open before the load, because the warning is written once: the id is
    // then replaced by 5.
    test::LogCapture log;
    ASSERT_EQ(LoadAll(loader), &DataStatus::READY);
    EXPECT_TRUE(log.Contains("has no water type 99: the default is used"));
    EXPECT_EQ((*loader.GetPatches())[0].m_waterTypeID, 5);
}

TEST_F(WaterLoaderTest, ACompositeMovesPatchesToTheZonesThatCopyThem) {
    // Source zone (1, 2) of square (12, 22) holds tile (9, 17): (1, 1) in
    // the zone; tile (30, 30) lies in no copied zone.
    AddSquare(12, 22, cachegen::EncodeMapWaterPatches({PatchAt(9, 17), PatchAt(30, 30)}));
    AddSquare(12, 21, cachegen::EncodeMapWaterPatches({PatchAt(9, 17, 5)}));
    Start();
    auto composite = make_shared<ClientCompositeData>();
    composite->m_zones.resize(4);
    // Zones are numbered across the whole map: 12 * 8 + 1 = 97 and 22 * 8 + 2 = 178, whose low
    // three bits give back zone (1, 2) in the square.
    ClientCompositeZone zone{.level = 0, .zoneX = 12 * 8 + 1, .zoneZ = 22 * 8 + 2, .rotation = 1};
    zone.sourceMapSquare = composite->AddSource(12, 22);
    // Its patch lies on the same local tile (9, 17) but has type 5, so a match on the tile alone,
    // without the source, would bring a 5 into the ids.
    composite->AddSource(12, 21);                 // read, but no zone copies from it
    // The grid has a border one zone wide, so target zone 0 is at index 1.
    composite->m_zones[0][1 + 3][1 + 5] = zone;   // target zone (3, 5)
    composite->m_zones[1][1 + 3][1 + 5] = zone;   // the same place on level 1: once
    ClientCompositeZone flat = zone;
    flat.rotation = 0;
    composite->m_zones[1][1 + 6][1 + 0] = flat;   // another place
    WaterLoader loader(10, 20, composite);
    ASSERT_EQ(LoadAll(loader), &DataStatus::READY);
    const Patches& patches = *loader.GetPatches();
    // Left out are the patch at (30, 30), the one from the second source and the repeat on level
    // 1. Level 0 is searched first, so the turned copy comes before the flat one.
    ASSERT_EQ(patches.size(), 2u);
    // A quarter turn takes zone tile (1, 1) to (1, 6).
    EXPECT_EQ(patches[0].m_position, math::Vector3T<float>((3 * 8 + 1) * 128 + 64, -100, (5 * 8 + 6) * 128 + 64));
    // Without rotation the tile stays at (1, 1) in its zone: x is 49 * 128 + 64 = 6336 and z is 1
    // * 128 + 64 = 192.
    EXPECT_EQ(patches[1].m_position, math::Vector3T<float>((6 * 8 + 1) * 128 + 64, -100, (0 * 8 + 1) * 128 + 64));
    EXPECT_EQ(loader.GetTypeIds(), (std::vector<uint16_t>{12, 12}));
}

}  // namespace
}  // namespace tvk::game
