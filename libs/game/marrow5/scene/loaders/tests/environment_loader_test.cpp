// The map-square environment loader over the test world's store on
// loopback: plain squares with, without and with a cut record, and squares
// assembled from zones of others, one of whose sources the store withholds.
#include "game/marrow5/scene/loaders/environment_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "cachegen/environment_record_encoder.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using Settings = EnvironmentLoader::SettingsPtr;
constexpr uint32_t FINE = EnvironmentLoader::FINE_A_SQUARE;

// Builds the group number as the store expects it: square (10, 20) is 10 + 20 * 128 = 2570.
uint32_t Group(uint32_t x, uint32_t z) { return x | z << 7; }

// Only the sky box differs from a default record, so a test can tell by that one id whose record
// it was given.
std::vector<uint8_t> RecordWithSky(int16_t skyBoxID) {
    cachegen::EnvironmentRecord r;
    r.skyBoxID = skyBoxID;
    return cachegen::EncodeEnvironmentRecord(r);
}

class EnvironmentLoaderTest : public test::EngineStoreFixture {
protected:

    // File 6 of the square's group (and a location file, so a group
    // without file 6 exists too).
    void AddSquare(uint32_t x, uint32_t z, std::optional<std::vector<uint8_t>> environment) {
        cachegen::CaskFixtureGroup group{.id = Group(x, z), .fileIds = {0}, .files = {{0}}};
        if (environment) {
            group.fileIds.push_back(EnvironmentLoader::ENVIRONMENT_FILE);
            group.files.push_back(*environment);
        }
        m_squares.push_back(group);
    }
    // Serves the squares gathered so far, so every AddSquare has to come before it.
    void Start() {
        test::EngineArchives archives = OpenStore();
        archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups = m_squares;
        ServeStore(archives);
    }
    // Load called until READY; true when an earlier call answered NOTLOADED.
    bool LoadAll(EnvironmentLoader& loader) {
        const bool first = loader.Load(*m_net) == &DataStatus::READY;
        EXPECT_TRUE(Serve([&] { return loader.Load(*m_net) == &DataStatus::READY; }));
        EXPECT_TRUE(loader.IsLoaded());
        return !first;
    }
    Settings At(const EnvironmentLoader& loader, uint32_t fineX, uint32_t fineZ, uint32_t level = 0,
                const DataStatus* expected = &DataStatus::READY) {
        // Starts as a real object, so a test that expects null also shows that the call resets the
        // pointer when it has no settings to give.
        Settings out = make_shared<MapEnvironmentSettings>();
        EXPECT_EQ(loader.GetEnvironmentSettings(out, fineX, fineZ, level), expected) << fineX << ", " << fineZ;
        return out;
    }

    std::vector<cachegen::CaskFixtureGroup> m_squares;
};

TEST_F(EnvironmentLoaderTest, APlainSquareAnswersForItsOwnFinePositionsOnly) {
    AddSquare(11, 21, RecordWithSky(7));
    Start();
    EnvironmentLoader loader(11, 21, nullptr);
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(At(loader, 11 * FINE, 21 * FINE, 0, &DataStatus::NOTLOADED), nullptr);
    EXPECT_TRUE(LoadAll(loader));

    const Settings s = At(loader, 11 * FINE, 21 * FINE);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSkySettings().skyBoxID, 7);
    EXPECT_NE(s, EnvironmentLoader::DEFAULT_ENVIRONMENT_SETTINGS());
    // The far corner on level 3 must give the very same object, since a plain square has one
    // record for all its positions and levels.
    EXPECT_EQ(At(loader, 11 * FINE + 8191, 21 * FINE + 8191, 3), s);
    struct Outside {
        uint32_t x, z;
    };
    // One fine unit beyond each of the four sides, then the largest 32-bit value, which would show
    // up a range check that wraps round.
    const Outside outside[] = {{11 * FINE + 8192, 21 * FINE},
                               {11 * FINE - 1, 21 * FINE},
                               {11 * FINE, 21 * FINE + 8192},
                               {11 * FINE, 21 * FINE - 1},
                               {0xFFFFFFFFu, 21 * FINE}};
    for (const Outside& o : outside) EXPECT_EQ(At(loader, o.x, o.z, 0, &DataStatus::MISSING), nullptr);
}

TEST_F(EnvironmentLoaderTest, NoRecordOrACutOneGivesTheDefault) {
    std::vector<uint8_t> cut = RecordWithSky(7);
    // One byte short is enough to end the file inside its record.
    cut.resize(cut.size() - 1);
    AddSquare(10, 20, std::nullopt);
    AddSquare(10, 21, cut);
    Start();
    test::LogCapture log;
    // No file 6; a cut file 6; no group at all.
    for (uint32_t z : {20u, 21u, 22u}) {
        EnvironmentLoader loader(10, z, nullptr);
        // The result is not checked, as the three squares need not agree on whether the first call
        // already has its answer.
        LoadAll(loader);
        EXPECT_EQ(At(loader, 10 * FINE + 5, z * FINE + 5), EnvironmentLoader::DEFAULT_ENVIRONMENT_SETTINGS()) << z;
    }
    // All three squares give the same default, so only the log shows that the cut file was found
    // and recognised as cut.
    EXPECT_TRUE(log.Contains("environment file is cut"));
}

// Three source squares: (30, 40) with sky 1, (31, 40) with sky 2 and
// (32, 40) with no record.
class CompositeEnvironmentTest : public EnvironmentLoaderTest {
protected:
    void SetUp() override {
        AddSquare(30, 40, RecordWithSky(1));
        AddSquare(31, 40, RecordWithSky(2));
        AddSquare(32, 40, std::nullopt);
        m_composite = make_shared<ClientCompositeData>();
        // One grid of zones for each of the four levels.
        m_composite->m_zones.resize(4);
        // The order of adding fixes the source numbers used by Put: 0 for (30, 40), 1 for (31, 40)
        // and 2 for (32, 40).
        for (uint32_t x : {30u, 31u, 32u}) m_composite->AddSource(x, 40);
    }
    void Put(int level, int column, int row, int32_t source) {
        // The source zone is always (1, 1) on level 0 and the rotation varies with the row.
        // Neither may affect the result, since a zone takes the settings of its whole source
        // square.
        ClientCompositeZone zone{.level = 0, .zoneX = 1, .zoneZ = 1, .rotation = uint8_t(row % 4)};
        zone.sourceMapSquare = source;
        // Column and row are stored one higher because the grid has a border around the square's
        // own zones.
        m_composite->m_zones[size_t(level)][size_t(column + 1)][size_t(row + 1)] = zone;
    }
    int Sky(const EnvironmentLoader& loader, uint32_t tileX, uint32_t tileZ, uint32_t level) {
        // Takes a point inside the tile, in the middle along x and on the last fine unit along z,
        // so a slip at the tile's edge would show.
        const Settings s = At(loader, 50 * FINE + tileX * 128 + 64, 60 * FINE + tileZ * 128 + 127, level);
        // -100 stands for no settings at all and differs from the -1 that the cases expect of the
        // default settings.
        return s ? s->GetSkySettings().skyBoxID : -100;
    }
    shared_ptr<ClientCompositeData> m_composite;
};

TEST_F(CompositeEnvironmentTest, ZonesTakeTheRecordOfTheSquareTheyCopy) {
    Put(0, 0, 0, 0);
    Put(0, 7, 0, 1);
    Put(0, 7, 7, 2);  // a source without a record
    Put(2, 3, 5, 1);
    Start();
    EnvironmentLoader loader(50, 60, m_composite);
    EXPECT_TRUE(LoadAll(loader));
    struct Case {
        uint32_t tileX, tileZ, level;
        int sky;
    };
    // Tile (24, 40) is in zone column 24 / 8 = 3 and row 40 / 8 = 5. On level 2 that zone copies
    // source 1, giving sky 2, while on level 1 it is empty and gives the default's -1.
    const Case cases[] = {
        {0, 0, 0, 1},   {7, 7, 0, 1},  // tile columns and rows 0-7 are zone 0
        {56, 0, 0, 2},  {63, 7, 0, 2},  // tile columns 56-63 are zone column 7
        {8, 0, 0, -1},  // an empty zone
        {63, 63, 0, -1}, {24, 40, 2, 2}, {24, 40, 1, -1}, {0, 0, 3, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Sky(loader, c.tileX, c.tileZ, c.level), c.sky) << c.tileX << "," << c.tileZ;
    // Zones of one source share its record; empty zones and the source
    // without a record share the default.
    EXPECT_EQ(At(loader, 50 * FINE, 60 * FINE), At(loader, 50 * FINE + 7 * 128, 60 * FINE));
    EXPECT_EQ(At(loader, 50 * FINE + 63 * 128, 60 * FINE + 63 * 128), EnvironmentLoader::DEFAULT_ENVIRONMENT_SETTINGS());
    EXPECT_EQ(At(loader, 50 * FINE + 8 * 128, 60 * FINE), EnvironmentLoader::DEFAULT_ENVIRONMENT_SETTINGS());
    EXPECT_EQ(At(loader, 50 * FINE + 8192, 60 * FINE, 0, &DataStatus::MISSING), nullptr);
}

TEST_F(CompositeEnvironmentTest, EveryZoneOfASourceWithoutARecordGetsTheDefault) {
    // Fills the diagonal of level 1 only, so the other levels test empty zones against the same
    // expected result.
    for (int column = 0; column < 8; ++column) Put(1, column, column, 2);
    Start();
    EnvironmentLoader loader(50, 60, m_composite);
    LoadAll(loader);
    for (uint32_t level = 0; level < 4; ++level) {
        // Steps of 9 give tiles 0, 9, 18 and so on to 63, one in each of the eight diagonal zones.
        for (uint32_t tile = 0; tile < 64; tile += 9) {
            EXPECT_EQ(At(loader, 50 * FINE + tile * 128, 60 * FINE + tile * 128, level),
                      EnvironmentLoader::DEFAULT_ENVIRONMENT_SETTINGS());
        }
    }
}

TEST_F(CompositeEnvironmentTest, OneSourceStillDownloadingKeepsTheSquareUnloaded) {
    Put(0, 0, 0, 0);
    Put(0, 1, 0, 1);
    Put(0, 2, 0, 2);
    Start();
    // Withheld before the loader first asks, so this source cannot arrive early.
    m_world->Store().Withhold(uint8_t(CaskArchive::CASK_MAPS->GetArchiveID()), Group(31, 40));
    EnvironmentLoader loader(50, 60, m_composite);
    // The other two arrive; the square still waits on the third.
    ASSERT_TRUE(Serve([&] {
        loader.Load(*m_net);
        // Asks for the two free squares directly, because the loader's own answer stays NOTLOADED
        // and cannot show that they are in.
        return EnvironmentLoader::LoadMapSquare(*m_net, 30, 40) && EnvironmentLoader::LoadMapSquare(*m_net, 32, 40);
    }));
    // Keeps the task runner and network going for a while, to show that the answer stays NOTLOADED
    // with work being done and is not just late.
    for (int i = 0; i < 20; ++i) {
        getTaskRunner().Service();
        m_net->Service();
        EXPECT_EQ(loader.Load(*m_net), &DataStatus::NOTLOADED);
    }
    EXPECT_FALSE(loader.IsLoaded());
    // This zone's own source has arrived, yet nothing is given out: a square answers as a whole or
    // not at all.
    EXPECT_EQ(At(loader, 50 * FINE, 60 * FINE, 0, &DataStatus::NOTLOADED), nullptr);

    ASSERT_TRUE(m_world->Store().Release(uint8_t(CaskArchive::CASK_MAPS->GetArchiveID()), Group(31, 40)));
    LoadAll(loader);
    // Tile 8 is in zone column 1, which copies the source that was held back; the zone at tile 0
    // shows that the earlier source was kept too.
    EXPECT_EQ(Sky(loader, 8, 0, 0), 2);
    EXPECT_EQ(Sky(loader, 0, 0, 0), 1);
}

}  // namespace
}  // namespace tvk::game
