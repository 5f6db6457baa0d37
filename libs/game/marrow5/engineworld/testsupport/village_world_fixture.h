#pragma once
// The run fixture's village in the test world's newer store, for the tests
// that build its squares on the real builder's workers: the square (50, 50)
// gets a wall, a barrel and a crate of the village's types, its three
// neighbours an empty location list, and water type 5 is the map's default.
#include <gtest/gtest.h>

#include <functional>

#include "game/marrow5/assetbuilder/tests/engine_builder_fixture.h"
#include "game/marrow5/engineworld/testsupport/village_store.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/engineworld/world/world.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/targets/render_targets.h"
#include "math/matrix/projection.h"

namespace tvk::game {
namespace {

constexpr int SQUARE_X = tvk::test::VILLAGE_SQUARE_X;
constexpr int SQUARE_Z = tvk::test::VILLAGE_SQUARE_Z;

// The village of the run fixture in the newer store, with water type 5 as
// the map's default water.
class VillageMapSquareTest : public tvk::test::EngineBuilderFixture {
protected:
    // The world holds a scene-graph root from the node pool the core
    // deletes on tear-down.
    void TearDown() override {
        render::RenderTargets::SafeReset(m_mainViewTargets);
        m_gameWorld.reset();
        EngineBuilderFixture::TearDown();
    }
    // `adjust` changes the archives before they are served.
    void Start(bool withholdWater = false, const std::function<void(tvk::test::EngineArchives&)>& adjust = {}) {
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        ASSERT_NO_FATAL_FAILURE(tvk::test::VillageArchives(archives));
        if (adjust) adjust(archives);
        const configtype::ConfigTypeListContainerStrategyArray strategies = tvk::test::VillageStrategies();
        ASSERT_NO_FATAL_FAILURE(StartStore(archives, strategies, [&](testworld::World& w) {
            if (withholdWater) w.Store().Withhold(ConfigArchive(), CaskConfigGroup::WATERTYPE->GetGroupID());
        }));
        ASSERT_TRUE(Serve([&] { return m_core->GetMaterialManager().MaterialsReady() && m_config->GetMapDefaults(); }));
        m_gameWorld = make_shared<World>();
    }
    static uint8_t ConfigArchive() { return uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID()); }

    shared_ptr<MapSquare> Square(const shared_ptr<ClientCompositeData>& composite = nullptr) {
        shared_ptr<MapSquare> square = MapSquare::Pool::MakeShared(graphics::GraphNode::Create(), m_gameWorld,
                                                                   m_core.get(), SQUARE_X, SQUARE_Z, composite);
        square->GetNode()->SetTranslation(math::Vector3T<float>(float(SQUARE_X) * MapSquare::FINE_SIDE, 0.0f,
                                                                float(SQUARE_Z) * MapSquare::FINE_SIDE));
        return square;
    }
    int Pass(MapSquare& square, const math::Vector3T<float>& focus, int edgeMask = 0) {
        return square.Build(*m_core, m_net.get(), m_config.get(), nullptr, *m_builder, focus, edgeMask, 0, 0, false,
                            true);
    }
    // Passes until the square reports complete; the last result.
    int BuildUntilComplete(MapSquare& square, const math::Vector3T<float>& focus, int edgeMask = 0) {
        int result = -1;
        Serve([&] { return (result = Pass(square, focus, edgeMask)) == MapSquare::BUILD_COMPLETE; });
        return result;
    }
    static math::Vector3T<float> Centre() {
        return {(float(SQUARE_X) + 0.5f) * MapSquare::FINE_SIDE, 0.0f, (float(SQUARE_Z) + 0.5f) * MapSquare::FINE_SIDE};
    }

    // The village is the squares (49, 49) to (50, 50); the world's bounds
    // clamp the target area to them.
    shared_ptr<World> VillageWorld() { return tvk::test::MakeVillageWorld(*m_core, m_stack); }
    // Their shared corner, which a village world builds around.
    static math::Vector3T<float> VillageCorner() { return tvk::test::VillageCorner(); }
    // Builds the world around the corner, the location containers counting
    // toward its progress, until it reports complete; whether it did. Each
    // pass takes the next tick.
    bool BuildAroundCorner(World& world, unsigned& tick) {
        EntityLoadMetrics metrics;
        metrics.set(2);
        return Serve([&] { return world.Build(++tick, VillageCorner(), metrics, 0) == 100; });
    }

    // One main view of the world as a host draws it each frame: straight
    // down from high above the village's corner, all four squares in view.
    // Drawing a model is what picks its shaders, so a zone's locations
    // count ready to draw only once a view has drawn them. Whether the
    // world drew.
    bool DrawMainView(World& world, uint32_t tick) {
        constexpr int SIDE = 256;
        if (!m_mainViewTargets) m_mainViewTargets = SquareTargets("VillageMainView", SIDE);
        if (!m_mainViewTargets) return false;
        const math::Vector3T<float> corner = VillageCorner();
        const math::Vector3T<float> eye(corner.x, 20000.0f, corner.z);
        math::Matrix44T<float> view, projection;
        math::Matrix44LookAtLH(view, eye, corner, math::Vector3T<float>(0.0f, 0.0f, 1.0f), 10.0f);
        math::Matrix44PerspectiveFovLH(projection, 1.2f, 1.0f, 10.0f, 40000.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        graphics::ViewTransforms transforms;
        transforms.Set(view, projection);
        render::Viewport viewport;
        viewport.m_Width = SIDE;
        viewport.m_Height = SIDE;
        return world.MainDraw(*m_mainViewTargets, tick, transforms, 10.0f, 40000.0f, viewport,
                              CoordFine(0, corner.x, 0.0f, corner.z), 3, -1, 0);
    }

    shared_ptr<World> m_gameWorld;
    shared_ptr<render::RenderTargets> m_mainViewTargets;
};

// The village square built, and its west neighbour built beside it, both in
// the world's grid; `adjust` as for Start.
class VillageTwoSquaresTest : public VillageMapSquareTest {
protected:
    void BuildSquares(const std::function<void(tvk::test::EngineArchives&)>& adjust = {}) {
        ASSERT_NO_FATAL_FAILURE(Start(false, adjust));
        m_square = Square();
        m_square->SetTargetLOD(LOD_LEVEL_MAX);
        ASSERT_EQ(BuildUntilComplete(*m_square, Centre()), MapSquare::BUILD_COMPLETE);
        m_west = MapSquare::Pool::MakeShared(graphics::GraphNode::Create(), m_gameWorld, m_core.get(), SQUARE_X - 1,
                                             SQUARE_Z, nullptr);
        m_west->GetNode()->SetTranslation(math::Vector3T<float>(float(SQUARE_X - 1) * MapSquare::FINE_SIDE, 0.0f,
                                                                float(SQUARE_Z) * MapSquare::FINE_SIDE));
        m_west->SetTargetLOD(LOD_LEVEL_MAX);
        ASSERT_EQ(BuildUntilComplete(*m_west, Centre()), MapSquare::BUILD_COMPLETE);
        MapSquareStatusGrid& grid = m_gameWorld->GetMapSquares();
        grid.Resize(SQUARE_X - 1, SQUARE_X, SQUARE_Z, SQUARE_Z + 1);
        for (const shared_ptr<MapSquare>& square : {m_square, m_west}) {
            MapSquareStatus& cell = grid.At(square->GetMapSquareX(), square->GetMapSquareZ());
            cell.mapSquare = square;
            cell.status = &DataStatus::READY;
        }
    }
    // The squares leave the world's grid before they are taken down.
    void TearDown() override {
        if (m_gameWorld != nullptr) m_gameWorld->GetMapSquares().Resize(0, -1, 0, -1);
        if (m_square != nullptr) m_square->Destruct();
        if (m_west != nullptr) m_west->Destruct();
        m_square.reset();
        m_west.reset();
        VillageMapSquareTest::TearDown();
    }

    shared_ptr<MapSquare> m_square;
    shared_ptr<MapSquare> m_west;
};

}  // namespace
}  // namespace tvk::game
