// Static point lights: the record format as tables over our encoder's
// bytes, the intensity waves, the copies a composite square makes, then
// whole loads from the test world's store on loopback, with the ground
// under the lights known, still coming or never coming.
#include "game/marrow5/scene/loaders/static_point_light_loader.h"

#include <gtest/gtest.h>

#include "game/marrow5/scene/tests/test_ground.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "cachegen/map_light_encoder.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/world_base.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "log_capture.h"
#include "math/colour/marrow_colour.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using cachegen::MapLight;
using Lights = StaticPointLightLoader::LightList;

// The 3 and 4 are the source map square that the parser stamps on each light; FieldsDecode reads
// them back.
Lights Parse(const std::vector<uint8_t>& bytes, bool* ok = nullptr) {
    Lights list;
    Packet packet(bytes.data(), bytes.size());
    const bool parsed = StaticPointLightLoader::ParsePointLightList(list, packet, 3, 4);
    if (ok) *ok = parsed;
    return list;
}

// Callers dereference the result at once, so an empty parse is recorded as a failure and answered
// with a default light instead of a null pointer.
shared_ptr<StaticPointLight> One(const MapLight& light) {
    Lights list = Parse(cachegen::EncodeMapLights({light}));
    EXPECT_EQ(list.size(), 1u);
    return list.empty() ? make_shared<StaticPointLight>() : list[0];
}

TEST(StaticPointLightRecord, FieldsDecode) {
    MapLight m;
    m.level = 3;
    // Level 3 fills the low bits and the two flags add 0x08 and 0x10: 3 + 8 + 16 = 0x1B.
    m.lightsAbove = m.lightsBelow = true;  // flags 0x1B
    m.x = 1000;
    m.z = 2000;
    m.y = 300;
    m.radiusGrid = 2;
    // The high byte is the first column and the low byte the count; grid radius 2 gives 2 * 2 + 1
    // = 5 columns. 0x0709 starts past the end, so it is pulled back to column 4 with one left.
    // 0x0105 starts at 1 and keeps 5 - 1 = 4.
    m.ranges = {0x0709, 0x0002, 0x0105, 0x0400, 0x0203};
    m.hsl = 0x1234;
    // Two numbers in one byte: the low five bits are the preset, 0xE3 & 31 = 3, and the top three
    // are the phase in steps of 256, 7 * 256 = 1792.
    m.flicker = 0xE3;
    m.scriptId = -5;
    m.intensity = 7.5f;
    m.attenuation = 2.0f;
    m.backlight = 0.25f;
    m.shadows = true;
    // Above the upper limit; the light comes back with 1.0.
    m.shadowStrength = 1.5f;
    EXPECT_EQ(cachegen::EncodeMapLights({m})[1], 0x1B);
    const shared_ptr<StaticPointLight> l = One(m);
    EXPECT_TRUE(l->IsValid());
    EXPECT_EQ(l->GetLevel(), 3);
    EXPECT_TRUE(l->GetLightLevelsAbove());
    EXPECT_TRUE(l->GetLightLevelsBelow());
    // The height is still the record's own. Parsing adds no ground; that is left to Load.
    EXPECT_EQ(l->GetPosition(), math::Vector3T<float>(1000, 300, 2000));
    EXPECT_EQ(l->GetRadiusGridSize(), 5u);
    // The radius reaches half a tile beyond the grid radius: 2 * 128 + 64 = 320.
    EXPECT_EQ(l->GetRadius(), 320u);
    // (first, count) clamped to the five columns: 0x0709 is first 4, count 1.
    const std::vector<uint32_t> ranges = {0x0401, 0x0002, 0x0104, 0x0400, 0x0203};
    EXPECT_EQ(l->GetInfluenceRanges(), ranges);
    EXPECT_EQ(l->GetRGB(), math::MarrowColour::HSLToRGB(0x1234));
    EXPECT_EQ(l->GetFlickerType(), 3);
    EXPECT_EQ(l->GetPhase(), 1792);
    EXPECT_EQ(l->GetWaveType(), 1);
    EXPECT_EQ(l->GetFrequency(), 4096);
    EXPECT_EQ(l->GetAmplitude(), 2048);
    EXPECT_EQ(l->GetOffset(), 0);
    EXPECT_EQ(l->GetScriptId(), -5);
    EXPECT_EQ(l->GetLightTypeToLoad(), -1);
    EXPECT_FLOAT_EQ(l->GetIntensity(), 7.5f);
    EXPECT_FLOAT_EQ(l->GetAttenuationFalloff(), 2.0f);
    EXPECT_FLOAT_EQ(l->GetBacklightRatio(), 0.25f);
    EXPECT_TRUE(l->GetShadowsEnabled());
    EXPECT_FLOAT_EQ(l->GetShadowStrength(), 1.0f);
    EXPECT_EQ(l->GetSourceMapSquareX(), 3);
    EXPECT_EQ(l->GetSourceMapSquareZ(), 4);
}

TEST(StaticPointLightRecord, FlickerThirtyOneReadsALightTypeAndTheNextRecordStillParses) {
    MapLight typed;
    // The value 31 makes the record longer by a light type. The second light is found at x 500
    // only if the parser has stepped over that field.
    typed.flicker = 31;
    typed.lightType = 77;
    MapLight next;
    next.x = 500;
    bool ok = false;
    const Lights list = Parse(cachegen::EncodeMapLights({typed, next}), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->GetLightTypeToLoad(), 77);
    EXPECT_EQ(list[0]->GetWaveType(), 0);  // steady until the type arrives
    // The full 15 at an arbitrary time: until the type is in, the light neither flickers nor needs
    // a config provider.
    EXPECT_FLOAT_EQ(list[0]->CalculateIntensity(nullptr, 1234, false), 15.0f);
    EXPECT_FALSE(list[0]->LoadLightType(nullptr));
    EXPECT_EQ(list[1]->GetPosition().x, 500.0f);
}

TEST(StaticPointLightRecord, InvalidLightsAreDroppedAndOddOffsetsOnlyWarned) {
    struct Case {
        uint16_t x, z;
        uint8_t grid;
        bool kept;
        const char* warning;
    };
    // A tile is 128 units wide with its centre at 64. x 200 lies in tile 1, centre 192, so it is 8
    // off. x 256 lies in tile 2, centre 320, so it is 64 off and no longer inside the radius. A
    // square ends at 64 * 128 = 8192, which makes that x the first one outside.
    const Case cases[] = {
        {200, 64, 0, true, nullptr},  // 8 and 0 from its tile centre, inside radius 64
        {256, 64, 0, true, "Static point light has an invalid offset"},
        {8192, 64, 2, false, "is outside of the map square bounds"},
        {64, 9000, 2, false, "Invalid pointlight data (index 0) found at tile"},
        {64, 64, 65, false, "Invalid pointlight data (index 0)"},
    };
    for (const Case& c : cases) {
        MapLight m;
        m.x = c.x;
        m.z = c.z;
        m.radiusGrid = c.grid;
        test::LogCapture log;
        bool ok = false;
        const Lights list = Parse(cachegen::EncodeMapLights({m}), &ok);
        // Dropping a light is not a failed parse: ok stays true, whereas a cut file fails as a
        // whole.
        EXPECT_TRUE(ok) << c.x << "," << c.z;
        EXPECT_EQ(list.size(), c.kept ? 1u : 0u) << c.x << "," << c.z;
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning)) << c.warning;
        } else {
            EXPECT_FALSE(log.Contains("invalid offset"));
        }
    }
}

TEST(StaticPointLightRecord, ARepeatedLightIsDroppedWithAWarning) {
    MapLight m;
    m.x = 640;
    m.z = 704;
    // Same place but another intensity makes it a light of its own, so two of the three records
    // stay.
    MapLight other = m;
    other.intensity = 3.0f;
    test::LogCapture log;
    const Lights list = Parse(cachegen::EncodeMapLights({m, m, other}));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(log.Contains("Duplicate light found at tile 0,3,4,5,6 (height 0) - skipping"));
}

TEST(StaticPointLightRecord, ACutFileKeepsNothing) {
    // Puts the longer record with a light type at the end, so that cuts fall in that field too.
    // The flicker also sets it apart from the default light before it, which would otherwise make
    // it a repeat and spoil the count of 2 below.
    MapLight typed;
    typed.flicker = 31;
    const std::vector<uint8_t> whole = cachegen::EncodeMapLights({MapLight{}, typed});
    // Covers every shorter length, including those that leave the first light whole; that light
    // must not be kept either.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        Lights list;
        Packet packet(whole.data(), cut);
        EXPECT_FALSE(StaticPointLightLoader::ParsePointLightList(list, packet, 0, 0)) << cut;
        EXPECT_TRUE(list.empty()) << cut;
    }
    EXPECT_EQ(Parse(whole).size(), 2u);
}

TEST(StaticPointLight, PresetsGiveTheirWaves) {
    struct Case {
        int32_t flicker, wave, frequency, amplitude, offset;
    };
    // Amplitude and offset add up to 2048 in each row, such as 768 + 1280 for preset 6, so a wave
    // at its peak gives the light's full intensity. The numbers -1, 17 and 31 have no preset and
    // get the same steady values as 0.
    const Case cases[] = {
        {-1, 0, 2048, 2048, 0}, {0, 0, 2048, 2048, 0},   {1, 0, 2048, 2048, 0},     {2, 1, 2048, 2048, 0},
        {5, 4, 8192, 2048, 0},  {6, 3, 2048, 768, 1280}, {11, 3, 4096, 512, 1536},  {13, 2, 8192, 2048, 0},
        {16, 1, 8192, 256, 1792}, {17, 0, 2048, 2048, 0}, {31, 0, 2048, 2048, 0},
    };
    for (const Case& c : cases) {
        StaticPointLight l;
        l.SetFlickerType(c.flicker);
        EXPECT_EQ(l.GetWaveType(), c.wave) << c.flicker;
        EXPECT_EQ(l.GetFrequency(), c.frequency) << c.flicker;
        EXPECT_EQ(l.GetAmplitude(), c.amplitude) << c.flicker;
        EXPECT_EQ(l.GetOffset(), c.offset) << c.flicker;
    }
}

TEST(StaticPointLight, IntensityFollowsTheWave) {
    struct Case {
        int32_t flicker;
        uint32_t timeMS;
        bool noFlicker;
        float share;  // of the light's intensity
    };
    // p = time x frequency / 50 + phase, modulo 2048.
    const Case cases[] = {
        {2, 0, false, 0.5f},              // sine at p 0: w 1024
        {4, 25, false, 1.0f},             // square at p 1024: w 2048
        {4, 12, false, 0.0f},             // square at p 491: w 0
        {12, 25, false, 0.5f},            // sawtooth at p 1024
        {6, 1234, true, 1.0f},            // no flicker: (768 + 1280) / 2048
        {0, 999, false, 1.0f},            // steady
    };
    // The share is the wave's result over 2048. Preset 4 at 25 ms has p = 25 * 2048 / 50 = 1024
    // and gives the full 8; at 12 ms p is 491, in the other half of the square wave, and gives 0.
    for (const Case& c : cases) {
        StaticPointLight l;
        l.SetIntensity(8.0f);
        l.SetFlickerType(c.flicker);
        EXPECT_NEAR(l.CalculateIntensity(nullptr, c.timeMS, c.noFlicker), 8.0f * c.share, 1e-4f) << c.flicker;
    }
    // Noise stays within its table's range and is a function of time alone.
    StaticPointLight noise;
    noise.SetFlickerType(8);
    const float a = noise.CalculateIntensity(nullptr, 777, false);
    // Compared exactly, not nearly: a second call for the same time must give the same value, so
    // no state may run on between calls.
    EXPECT_EQ(a, noise.CalculateIntensity(nullptr, 777, false));
    EXPECT_GE(a, 0.0f);
}

TEST(StaticPointLight, TheWorldBoxIsTheRadiusAboutThePositionInItsSquare) {
    StaticPointLight l;
    // Passing true also fills the influence ranges, here with five entries of 5: first column 0,
    // count 5, the whole width.
    l.SetRadiusGrid(2, true);
    l.SetSourceMapSquare(2, 3);
    l.SetPosition({100, -50, 200});
    const math::AABB& box = l.GetWorldAABB();
    // The source square shifts x and z by 8192 units for each square, but not the height. The
    // lowest x is 16384 + 100 - 320 = 16164.
    EXPECT_EQ(box.GetMin(), math::Vector3T<float>(2 * 8192 + 100 - 320, -50 - 320, 3 * 8192 + 200 - 320));
    EXPECT_EQ(box.GetMax(), math::Vector3T<float>(2 * 8192 + 100 + 320, -50 + 320, 3 * 8192 + 200 + 320));
    EXPECT_EQ(l.GetInfluenceRanges(), std::vector<uint32_t>(5, 5));
    // The height is added signed, -50 - 200 = -250, and the box has to follow the new position.
    l.AddTerrainHeight(-200);
    EXPECT_EQ(l.GetWorldAABB().GetMin().y, -250 - 320);
}

TEST(StaticPointLight, AffectsItsLevelAndTheLevelsItsFlagsOpen) {
    StaticPointLight l;
    l.SetLevel(1);
    EXPECT_TRUE(l.AffectsLevel(1));
    EXPECT_FALSE(l.AffectsLevel(2));
    EXPECT_FALSE(l.AffectsLevel(0));
    // The checks build on one another. Level 3 is two above the light, so the flag opens more than
    // the next level up, while level 0 stays closed until the other flag is set.
    l.SetLightsLevelsAbove(true);
    EXPECT_TRUE(l.AffectsLevel(3));
    EXPECT_FALSE(l.AffectsLevel(0));
    l.SetLightsLevelsBelow(true);
    EXPECT_TRUE(l.AffectsLevel(0));
}

TEST(StaticPointLight, JitterStaysWithinItsRadius) {
    StaticPointLight l;
    graphics::PointLightPositionJitterData data;
    l.CalculatePositionJitter(nullptr, data);  // no type, no override: still
    EXPECT_EQ(data.offset, math::Vector3T<float>(0, 0, 0));
    EXPECT_EQ(data.intensityScale, 1.0f);
    // The override is static and so shared by all lights; left on, it would change the jitter in
    // later tests. The checks in the loop are EXPECTs, which let the test run on to the reset
    // after a failure.
    StaticPointLight::m_positionJitterOverride = true;
    for (int i = 0; i < 20; ++i) {
        data.moveDurationMS = -1;  // start a new move each time
        l.CalculatePositionJitter(nullptr, data);
        EXPECT_LE(data.offset.Length(), StaticPointLight::m_positionJitterOverrideRadius + 1e-3f);
        EXPECT_GE(data.intensityScale, 1.0f - StaticPointLight::m_positionJitterOverrideIntensityStrength - 1e-3f);
        EXPECT_LE(data.intensityScale, 1.0f);
    }
    StaticPointLight::m_positionJitterOverride = false;
}

TEST(StaticPointLight, ACopyTakesItsPlaceAndKeepsTheRest) {
    MapLight m;
    m.level = 2;
    m.flicker = 0x44;  // preset 4, phase 512
    m.hsl = 999;
    const shared_ptr<StaticPointLight> l = One(m);
    // A level of -1 keeps the source's level, 2 here; the last check passes 1 and gets 1. The
    // radius is copied but the influence ranges are not, so the copy's grid size is 0.
    const StaticPointLight copy(l.get(), {5, 6, 7}, -1);
    EXPECT_EQ(copy.GetLevel(), 2);
    EXPECT_EQ(copy.GetPosition(), math::Vector3T<float>(5, 6, 7));
    EXPECT_EQ(copy.GetWaveType(), 4);
    EXPECT_EQ(copy.GetPhase(), 512);
    EXPECT_EQ(copy.GetRGB(), l->GetRGB());
    EXPECT_EQ(copy.GetRadius(), l->GetRadius());
    EXPECT_EQ(copy.GetRadiusGridSize(), 0u);
    EXPECT_EQ(StaticPointLight(l.get(), {}, 1).GetLevel(), 1);
}

// Map squares from the maps archive (file 7 of group x | z << 7) on the test
// world's store; the ground from a scene grid of squares 10-12 x 20-22.
class StaticPointLightLoaderTest : public test::EngineStoreFixture {
protected:
    // Squares may be added in any order, as Start sorts them, but they must be added before it.
    void AddSquare(int x, int z, std::vector<uint8_t> lights) {
        m_squares.push_back({.id = uint32_t(x) | uint32_t(z) << 7, .fileIds = {7}, .files = {std::move(lights)}});
    }
    void Start() {
        test::EngineArchives archives = OpenStore();
        // The index lists groups in ascending order.
        std::sort(m_squares.begin(), m_squares.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups = m_squares;
        // A withheld group is still listed among the squares, so a loader finds it announced but
        // gets no answer. That is a different case from a group the archive does not have.
        for (uint32_t group : m_withheld) m_world->Store().Withhold(uint8_t(CaskArchive::CASK_MAPS->GetArchiveID()), group);
        cachegen::CaskFixtureArchive& config = archives[uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID())];
        // The file number 4 is the light type's id. The group is appended and then sorted into
        // place among the other config groups.
        config.groups.push_back({.id = CaskConfigGroup::LIGHTTYPE->GetGroupID(), .fileIds = {4}, .files = {m_lightType}});
        std::sort(config.groups.begin(), config.groups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        ServeStore(archives);
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        strategies.fill(configtype::NOT_LOADED);
        strategies[CaskConfigGroup::LIGHTTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        m_config = test::MakeEngineConfigProvider(*m_net, strategies);
        ASSERT_TRUE(Serve([&] { return m_config->Ready(); }));
        m_grid.GetMapSquares().Resize(10, 12, 20, 22);
        for (int x = 10; x <= 12; ++x) {
            // Flat ground at 0 adds nothing, so a light keeps its file height until a test calls
            // Ground with another value.
            for (int z = 20; z <= 22; ++z) Ground(x, z, 0);
        }
    }
    // Makes a whole new square, so it can also bring back ground that a test has taken away.
    // Sixty-four tiles have 65 corners a side, hence the inclusive loops.
    void Ground(int x, int z, int32_t height) {
        MapSquareStatus& s = m_grid.GetMapSquares().At(x, z);
        s.mapSquare = make_shared<tvk::test::TestSquare>(false);
        for (int level = 0; level < 4; ++level) {
            for (int cx = 0; cx <= 64; ++cx) {
                for (int cz = 0; cz <= 64; ++cz) tvk::test::GroundOf(s.mapSquare).SetCornerHeight(level, cx, cz, height);
            }
        }
        s.status = &DataStatus::READY;
    }
    // Without rounds this waits for done for as long as WaitFor allows. With rounds it gives up
    // after that many turns of 5 ms, so 100 rounds take at least half a second; that is for tests
    // expecting a load not to finish. Every turn runs m_config, which therefore has to exist.
    template <class Done>
    bool Serve(Done done, int rounds = -1) {
        if (rounds < 0) {
            return test::WaitFor([&] {
                getTaskRunner().Service();
                m_net->Service();
                m_config->MainLogic();
                return done();
            });
        }
        for (int i = 0; i < rounds; ++i) {
            getTaskRunner().Service();
            m_net->Service();
            m_config->MainLogic();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool LoadAll(StaticPointLightLoader& loader) {
        return Serve([&] { return loader.Load(m_net.get(), m_grid.GetHeightMap()); });
    }

    std::vector<cachegen::CaskFixtureGroup> m_squares;
    // Group numbers packed as in AddSquare; Start reads them, so they are set before it.
    std::vector<uint32_t> m_withheld;
    // Light type 4: a triangle wave at 4096 that wanders up to 6 units.
    std::vector<uint8_t> m_lightType = {1, 5, 2, 0x10, 0x00, 8, 0x40, 0xC0, 0x00, 0x00, 0};
    WorldBase m_grid;
};

// The height comes after z, while positions are x, y, z: LightAt(640, 704, 100) stands at (640,
// 100, 704).
MapLight LightAt(uint16_t x, uint16_t z, uint16_t y, int level = 0) {
    MapLight m;
    m.x = x;
    m.z = z;
    m.y = y;
    m.level = level;
    return m;
}

TEST_F(StaticPointLightLoaderTest, APlainSquareStandsItsLightsOnTheGround) {
    AddSquare(11, 21, cachegen::EncodeMapLights({LightAt(640, 704, 100), LightAt(6000, 300, 50, 1)}));
    Start();
    Ground(11, 21, -200);  // water below the ground plane's zero
    StaticPointLightLoader loader(11, 21, nullptr);
    ASSERT_TRUE(LoadAll(loader));
    ASSERT_EQ(loader.GetLights().size(), 2u);
    // Heights add signed: 100 + (-200), not 4.29e9 up.
    EXPECT_EQ(loader.GetLights()[0]->GetPosition(), math::Vector3T<float>(640, -100, 704));
    EXPECT_EQ(loader.GetLights()[1]->GetPosition().y, -150.0f);
    EXPECT_EQ(loader.GetLights()[0]->GetSourceMapSquareX(), 11);
    // Done: further calls add nothing.
    EXPECT_TRUE(loader.Load(m_net.get(), m_grid.GetHeightMap()));
    // Adding the ground a second time would give -100 - 200 = -300.
    EXPECT_EQ(loader.GetLights()[0]->GetPosition().y, -100.0f);
    loader.Destroy();
    EXPECT_TRUE(loader.GetLights().empty());
}

TEST_F(StaticPointLightLoaderTest, GroundStillComingKeepsTheLoadUnfinishedAndMissingGroundLeavesTheLight) {
    AddSquare(11, 21, cachegen::EncodeMapLights({LightAt(640, 704, 100)}));
    AddSquare(12, 22, cachegen::EncodeMapLights({LightAt(640, 704, 100)}));
    Start();
    MapSquareStatus& coming = m_grid.GetMapSquares().At(11, 21);
    // With no square and the status NOTLOADED the ground may still arrive, so Load has to keep
    // answering false.
    coming.mapSquare.reset();
    coming.status = &DataStatus::NOTLOADED;
    StaticPointLightLoader waiting(11, 21, nullptr);
    EXPECT_FALSE(Serve([&] { return waiting.Load(m_net.get(), m_grid.GetHeightMap()); }, 100));
    // The lights are listed once their file is parsed, before the load counts as done, so a caller
    // can see them at their file height.
    ASSERT_EQ(waiting.GetLights().size(), 1u);
    EXPECT_EQ(waiting.GetLights()[0]->GetPosition().y, 100.0f);  // -1 was not added
    Ground(11, 21, -30);
    // One call without any pumping is enough, as the file is already parsed and only the ground
    // was wanting: 100 - 30 = 70.
    EXPECT_TRUE(waiting.Load(m_net.get(), m_grid.GetHeightMap()));
    EXPECT_EQ(waiting.GetLights()[0]->GetPosition().y, 70.0f);

    MapSquareStatus& never = m_grid.GetMapSquares().At(12, 22);
    never.mapSquare.reset();
    // MISSING is final where NOTLOADED is not: the load finishes with the light at its file height
    // and a warning instead of waiting for good.
    never.status = &DataStatus::MISSING;
    StaticPointLightLoader left(12, 22, nullptr);
    test::LogCapture log;
    ASSERT_TRUE(LoadAll(left));
    EXPECT_EQ(left.GetLights()[0]->GetPosition().y, 100.0f);
    EXPECT_TRUE(log.Contains("has no ground height"));
}

TEST_F(StaticPointLightLoaderTest, AMissingOrCutFileGivesNoLightsAndAWithheldOneWaits) {
    std::vector<uint8_t> cut = cachegen::EncodeMapLights({LightAt(640, 704, 100), LightAt(64, 64, 0)});
    // The cut falls in the second light. The first is whole but is given up with it.
    cut.resize(cut.size() - 2);
    AddSquare(10, 20, cut);
    AddSquare(10, 21, cachegen::EncodeMapLights({LightAt(640, 704, 100)}));
    // 10 | 21 << 7 = 2698, the group AddSquare made for (10, 21).
    m_withheld = {10u | 21u << 7};
    Start();
    test::LogCapture log;
    for (int z : {20, 22}) {  // cut; no group at all
        StaticPointLightLoader loader(10, uint32_t(z), nullptr);
        ASSERT_TRUE(LoadAll(loader)) << z;
        EXPECT_TRUE(loader.GetLights().empty()) << z;
    }
    EXPECT_TRUE(log.Contains("light file is cut"));
    StaticPointLightLoader withheld(10, 21, nullptr);
    // No answer yet must not pass for a missing file: this load stays unfinished, while (10, 22),
    // which has no group, finished empty.
    EXPECT_FALSE(Serve([&] { return withheld.Load(m_net.get(), m_grid.GetHeightMap()); }, 100));
}

TEST_F(StaticPointLightLoaderTest, ALightTypeGivesTheWaveAndTheJitterAndCopiesKeepIt) {
    // No squares are needed: the light comes from One, and the store only has to serve the light
    // type.
    Start();
    MapLight m;
    m.flicker = 0x3F;  // a light type, phase 256
    m.lightType = 4;
    const shared_ptr<StaticPointLight> light = One(m);
    // Answers false until the type's record has arrived. Then the light takes over the type's
    // wave, and the type still to load goes back to -1.
    ASSERT_TRUE(Serve([&] { return light->LoadLightType(m_config.get()); }));
    EXPECT_EQ(light->GetLightTypeToLoad(), -1);
    EXPECT_EQ(light->GetWaveType(), 5);
    EXPECT_EQ(light->GetFrequency(), 4096);
    // Triangle at p 256: w 512, a quarter of the intensity.
    EXPECT_FLOAT_EQ(light->CalculateIntensity(m_config.get(), 0, false), 15.0f * 0.25f);
    graphics::PointLightPositionJitterData data;
    for (int i = 0; i < 10; ++i) {
        data.moveDurationMS = -1;
        light->CalculatePositionJitter(m_config.get(), data);
        // Each move aims at a point the full 6 units out, not just somewhere within that radius;
        // the 0.01 allows for rounding.
        EXPECT_GT(data.moveTo.Length(), 5.99f);
        EXPECT_LT(data.moveTo.Length(), 6.01f);
    }
    // A copy made once the type is in keeps the type's wave rather than
    // falling back to the steady preset of flicker 31.
    const StaticPointLight copy(light.get(), {1, 2, 3}, 0);
    EXPECT_EQ(copy.GetLightType(), light->GetLightType());
    EXPECT_EQ(copy.GetWaveType(), 5);
    // A copy of the copy, asked without a provider: the wave is held in the light itself and needs
    // no lookup of the type.
    EXPECT_FLOAT_EQ(StaticPointLight(copy).CalculateIntensity(nullptr, 0, false), 15.0f * 0.25f);
}

TEST_F(StaticPointLightLoaderTest, ACompositeCopiesZoneLightsTurnedIntoPlace) {
    // Source zone (1, 2) of square (12, 22): fine (1024 + 10, 2048 + 20) on
    // level 0, one on level 1 and one in the next zone.
    AddSquare(12, 22, cachegen::EncodeMapLights({LightAt(1034, 2068, 40), LightAt(1034, 2068, 40, 1),
                                                 LightAt(2100, 2068, 40)}));
    // An empty light list is a valid file. The square loads as a source and adds nothing.
    AddSquare(12, 21, cachegen::EncodeMapLights({}));
    Start();
    auto composite = make_shared<ClientCompositeData>();
    composite->m_zones.resize(4);
    ClientCompositeZone zone{.level = 0, .zoneX = 12 * 8 + 1, .zoneZ = 22 * 8 + 2, .rotation = 1};
    zone.sourceMapSquare = composite->AddSource(12, 22);
    composite->AddSource(12, 21);  // a source no zone copies from
    // One source zone may fill several targets; each gets lights of its own, on the target's
    // level.
    composite->m_zones[0][1 + 3][1 + 5] = zone;  // target zone (3, 5), level 0
    composite->m_zones[2][1 + 0][1 + 7] = zone;  // level 2 copies source level 0
    StaticPointLightLoader loader(10, 20, composite);
    ASSERT_TRUE(LoadAll(loader));
    const Lights& lights = loader.GetLights();
    // One light for each target zone. The light on level 1 is left out because both zones take
    // source level 0, and the one at x 2100 because the source zone ends at 2048.
    ASSERT_EQ(lights.size(), 2u);
    // Rotation 1 turns fine (10, 20) to (20, 1013).
    EXPECT_EQ(lights[0]->GetLevel(), 0);
    // A turn of one step makes the old z the new x and 1023 - x the new z. Added to the target
    // zone's corner this gives x 3072 + 20 = 3092 and z 5120 + 1013 = 6133. The height stays 40
    // over ground at 0.
    EXPECT_EQ(lights[0]->GetPosition(), math::Vector3T<float>(3 * 1024 + 20, 40, 5 * 1024 + 1013));
    EXPECT_EQ(lights[1]->GetLevel(), 2);
    EXPECT_EQ(lights[1]->GetPosition(), math::Vector3T<float>(20, 40, 7 * 1024 + 1013));
    // A copy still names the square it was read from, not the target's 10.
    EXPECT_EQ(lights[0]->GetSourceMapSquareX(), 12);
}

}  // namespace
}  // namespace tvk::game
