/*
 * Builds single map squares for tests against a store made in memory. Start reads the fixture
 * description, puts four of its archives in place of the base ones, edits the map, config and
 * defaults groups, and brings the store up before it creates the world. Square then needs that
 * world, and Pass needs the builder and configuration behind it, so Start comes first in a test.
 * BuildUntilComplete repeats Pass as the condition it hands to Serve.
 */
#pragma once
// The run fixture's village served by the test world's newer store, with a
// real builder and Mesa core: its squares (49, 49) to (50, 50), the centre
// square holding a wall, a barrel and a crate, water type 5 as the map's
// default water.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cachegen/engine_map_encoder.h"
#include "cachegen/fixture_source.h"
#include "cachegen/map_loc_encoder.h"
#include "cachegen/worldmap_fixture_files.h"
#include "game/marrow5/assetbuilder/tests/engine_builder_fixture.h"
#include "game/marrow5/engineworld/map_square.h"
#include "game/marrow5/engineworld/world.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "quellmark/torvik3/clientbuild/client_build.h"

namespace tvk::game::test {

// Counted in whole squares; Square and Centre multiply by MapSquare::FINE_SIDE to get positions.
constexpr int VILLAGE_SQUARE_X = 50;
constexpr int VILLAGE_SQUARE_Z = 50;
// Written into the map defaults as one byte, so a value above 255 would be cut off there.
constexpr int VILLAGE_WATER_TYPE = 5;

// The village of the run fixture in the newer store, with water type 5 as
// the map's default water.
class VillageFixture : public tvk::test::EngineBuilderFixture {
protected:
    // The world holds a scene-graph root from the node pool the core
    // deletes on tear-down.
    void TearDown() override {
        m_gameWorld.reset();
        EngineBuilderFixture::TearDown();
    }
    // The assertions in here return from Start alone, so call it inside ASSERT_NO_FATAL_FAILURE;
    // otherwise a test runs on with m_gameWorld still null.
    void Start(bool withholdWater = false) {
        cachegen::AddWorldmapFixtureFileKinds();
        cachegen::SetGeneratedGroundHeight([](int32_t x, int32_t z) {
            return quellmark::ClientBuild::PerlinNoise(x + 932731, z + 556238);
        });
        cachegen::FixtureSource source;
        std::string error;
        const bool read = cachegen::ReadFixtureSourceFile(TVK_RUN_FIXTURE_DESCRIPTION, source, error);
        // Cleared before the assertion, which leaves Start when the read failed and would keep the
        // height function set for later tests.
        cachegen::SetGeneratedGroundHeight(nullptr);
        ASSERT_TRUE(read) << error;
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        for (const CaskArchiveSettings* a : {CaskArchive::CASK_CONFIG, CaskArchive::CASK_MAPS,
                                             CaskArchive::CASK_CONFIG_LOC, CaskArchive::CASK_MODELSMW7}) {
            const auto found = std::find_if(source.archives.begin(), source.archives.end(),
                                            [&](const cachegen::SourceArchive& s) { return s.id == int32_t(a->GetArchiveID()); });
            ASSERT_NE(found, source.archives.end()) << a->GetArchiveID();
            cachegen::CaskFixtureArchive& served = archives[uint8_t(a->GetArchiveID())];
            // Emptied first, so that the description's groups replace the base archive's instead
            // of mixing with them.
            served.groups.clear();
            for (const cachegen::SourceGroup& g : found->groups) {
                cachegen::CaskFixtureGroup group{.id = uint32_t(g.id), .fileIds = {}, .files = {}};
                for (const cachegen::SourceFile& f : g.files) {
                    // Ids and contents are parallel lists: entry i of one belongs to entry i of
                    // the other, so both grow together.
                    group.fileIds.push_back(uint32_t(f.id));
                    group.files.push_back(f.data);
                }
                served.groups.push_back(group);
            }
        }
        // The description has no location lists in the newer form: the
        // square gets a wall, a barrel and a crate of the village's types.
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups) {
            // Its three neighbours in the village (what a world around
            // their shared corner builds) get an empty list.
            for (int x = VILLAGE_SQUARE_X; x <= VILLAGE_SQUARE_X + 1; ++x) {
                for (int z = VILLAGE_SQUARE_Z; z <= VILLAGE_SQUARE_Z + 1; ++z) {
                    if (g.id != Terrain::GetTerrainDataGroup(x, z)) continue;
                    g.fileIds.insert(g.fileIds.begin(), LocationLoader::FIRST_FILE);
                    g.files.insert(g.files.begin(),
                                   x == VILLAGE_SQUARE_X && z == VILLAGE_SQUARE_Z
                                       ? cachegen::EncodeEngineMapLocs({Loc(0, 2, 2, 0), Loc(7, 20, 5), Loc(8, 40, 40)})
                                       : cachegen::EncodeEngineMapLocs({}));
                }
            }
        }
        cachegen::CaskFixtureArchive& config = archives[ConfigArchive()];
        config.groups.push_back({.id = CaskConfigGroup::WATERTYPE->GetGroupID(),
                                 .fileIds = {uint32_t(VILLAGE_WATER_TYPE)},
                                 .files = {{0}}});
        // The water group was appended at the end; sorting puts the groups back in id order.
        std::sort(config.groups.begin(), config.groups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_DEFAULTS->GetArchiveID())].groups) {
            // Only the contents are replaced, by one file of four bytes, 10, 0, 5, 0. The group's
            // id list stays, so it has to name exactly one file.
            if (g.id == uint32_t(DefaultsGroup::MAP)) g.files = {{10, 0, uint8_t(VILLAGE_WATER_TYPE), 0}};
        }
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        // Indexed by config group id. A test that needs a type list beyond the four below has to
        // add its group there.
        strategies.fill(configtype::NOT_LOADED);
        for (const CaskConfigGroup* g : {CaskConfigGroup::FLUTYPE, CaskConfigGroup::FLOTYPE, CaskConfigGroup::LOCTYPE,
                                         CaskConfigGroup::WATERTYPE})
            strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        ASSERT_NO_FATAL_FAILURE(StartStore(archives, strategies, [&](testworld::World& w) {
            if (withholdWater) w.Store().Withhold(ConfigArchive(), CaskConfigGroup::WATERTYPE->GetGroupID());
        }));
        // The condition does not ask for the water type, so Start does not wait for it when
        // withholdWater is set.
        ASSERT_TRUE(Serve([&] { return m_core->GetMaterialManager().MaterialsReady() && m_config->GetMapDefaults(); }));
        m_gameWorld = make_shared<World>();
    }
    // Loc(0, 2, 2, 0) is type 0 at x 2, z 2 with shape 0, while Loc(7, 20, 5) leaves the shape out
    // and gets 10.
    static cachegen::EngineMapLoc Loc(int id, int x, int z, int shape = 10) {
        cachegen::EngineMapLoc loc;
        loc.loc = cachegen::MapLoc{.id = id, .level = 0, .x = x, .z = z, .shape = shape, .rotation = 0};
        return loc;
    }
    static uint8_t ConfigArchive() { return uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID()); }

    // Each call makes a new square on a node of its own, moved to the square's corner at 50 sides
    // along x and z.
    shared_ptr<MapSquare> Square(const shared_ptr<ClientCompositeData>& composite = nullptr) {
        shared_ptr<MapSquare> square = MapSquare::Pool::MakeShared(graphics::GraphNode::Create(), m_gameWorld,
                                                                   m_core.get(), VILLAGE_SQUARE_X, VILLAGE_SQUARE_Z, composite);
        square->GetNode()->SetTranslation(
            math::Vector3T<float>(float(VILLAGE_SQUARE_X) * MapSquare::FINE_SIDE, 0.0f, float(VILLAGE_SQUARE_Z) * MapSquare::FINE_SIDE));
        return square;
    }
    int Pass(MapSquare& square, const math::Vector3T<float>& focus, int edgeMask = 0) {
        return square.Build(*m_core, m_net.get(), m_config.get(), nullptr, *m_builder, focus, edgeMask, 0, 0, false,
                            true);
    }
    // Passes until the square reports complete; the last result.
    int BuildUntilComplete(MapSquare& square, const math::Vector3T<float>& focus, int edgeMask = 0) {
        // Stays -1 if the condition is never run. Serve's own result is dropped, so callers
        // compare the returned value with BUILD_COMPLETE.
        int result = -1;
        Serve([&] { return (result = Pass(square, focus, edgeMask)) == MapSquare::BUILD_COMPLETE; });
        return result;
    }
    // Half a side in from the corner, at 50.5 sides along x and z and height 0, for use as the
    // focus of a pass.
    static math::Vector3T<float> Centre() {
        return {(float(VILLAGE_SQUARE_X) + 0.5f) * MapSquare::FINE_SIDE, 0.0f, (float(VILLAGE_SQUARE_Z) + 0.5f) * MapSquare::FINE_SIDE};
    }

    // Null until the last step of Start.
    shared_ptr<World> m_gameWorld;
};

}  // namespace tvk::game::test
