// The render thread's version-7 scene on the real engine core: where the
// root and the squares sit, how model submissions add, change and remove
// geometry, how the frame's lights become light sources and the nine
// square lists (a light under the ground plane included), lights kept
// across a rebuild hanging under the new root, and shadow casters ranked
// by their distance from the camera in world units.
#include <gtest/gtest.h>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/lights/map_square_point_lights.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "math/matrix/projection.h"
#include "quellmark/quellrendercore/heptar/dynamic_geometry.h"
#include "quellmark/quellrendercore/heptar/terrain.h"
#include "scene_fixture.h"

namespace tvk::quellmark::heptar {
namespace {

namespace gfx = ::tvk::graphics;
using V3 = math::Vector3T<float>;
using test::SceneFixture;

void ExpectNear(const V3& actual, const V3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class SceneTest : public SceneFixture {
protected:
    gfx::GraphNode& Root() { return *m_scene->GetSceneGraphRoot().GetRoot(); }
    // Which of the nine square lists hold the light.
    std::vector<int> SquaresOf(long long typeCode) {
        std::vector<int> squares;
        const shared_ptr<game::LightSource>& light = m_scene->GetLightSources().at(typeCode);
        for (int z = 0; z < 3; ++z) {
            for (int x = 0; x < 3; ++x) {
                for (const auto& listed : m_scene->GetMapSquarePointLights(x, z).GetLightSourcesLocal()) {
                    if (listed == light) squares.push_back(z * 3 + x);
                }
            }
        }
        return squares;
    }
};

TEST_F(SceneTest, TheNineSquareListsCoverThreeByThreeSquaresFromTheWorldOrigin) {
    for (int z = 0; z < 3; ++z) {
        for (int x = 0; x < 3; ++x) {
            const game::MapSquarePointLights& square = m_scene->GetMapSquarePointLights(x, z);
            EXPECT_EQ(square.GetMapSquareX(), uint32_t(x));
            EXPECT_EQ(square.GetMapSquareZ(), uint32_t(z));
            ExpectNear(square.GetLocalOrigin(), V3(float(x * 8192), 0.0f, float(z * 8192)));
        }
    }
}

TEST_F(SceneTest, TheRootTakesTheBaseTilesOffsetInItsSquareAndEachSquareItsOrigin) {
    struct Case {
        int32_t baseX, baseZ;
        std::pair<int32_t, int32_t> square;
        V3 root, node;
    };
    const Case cases[] = {
        {70, 130, {1, 2}, {768, 0, 256}, {-768, 0, -256}},
        {70, 130, {2, 2}, {768, 0, 256}, {8192 - 768, 0, -256}},
        {64, 64, {1, 1}, {0, 0, 0}, {0, 0, 0}},
        {3152, 3152, {49, 49}, {16 * 128, 0, 16 * 128}, {-16 * 128, 0, -16 * 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.baseX << "," << c.baseZ);
        MapRebuildResults results = EmptyRebuild(c.baseX, c.baseZ, {c.square});
        m_scene->HandleRebuild(results);
        ExpectNear(Root().GetTranslation(), c.root);
        ASSERT_EQ(m_scene->GetTerrains().size(), 1u);
        gfx::GraphNode* node = m_scene->GetTerrains()[0]->GetNode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetParent(), &Root());
        ExpectNear(node->GetTranslation(), c.node);
        // World space starts at the south-west corner of the base tile's square.
        ExpectNear(node->GetWorldTranslation(), c.root + c.node);
    }
}

TEST_F(SceneTest, ModelSubmissionsAddChangeAndRemoveGeometryByKey) {
    const shared_ptr<gfx::Model> model = Triangle();
    const shared_ptr<gfx::Model> uploadable = Triangle();
    // A reset key and a new key without a model do nothing.
    Submit({Submission(-1, model, uploadable), Submission(7, nullptr, nullptr)});
    EXPECT_TRUE(m_scene->GetDynamicGeometry().empty());
    EXPECT_TRUE(Root().GetChildren().empty());

    Submit({Submission(7, model, uploadable, 100, -20, 300)});
    ASSERT_EQ(m_scene->GetDynamicGeometry().size(), 1u);
    const shared_ptr<DynamicGeometry> geometry = m_scene->GetDynamicGeometry().at(7);
    EXPECT_EQ(geometry->GetNode()->GetParent(), &Root());
    EXPECT_EQ(geometry->GetSourceModel(), uploadable);
    ASSERT_NE(geometry->GetModel(), nullptr);
    EXPECT_NE(geometry->GetModel(), uploadable) << "a copy is drawn, sharing the upload";
    ExpectNear(geometry->GetNode()->GetTranslation(), V3(100, -20, 300));

    // The same source moved: the drawn copy stays.
    const shared_ptr<gfx::Model> drawn = geometry->GetModel();
    Submit({Submission(7, model, uploadable, 140, -20, 300)});
    EXPECT_EQ(geometry->GetModel(), drawn);
    ExpectNear(geometry->GetNode()->GetTranslation(), V3(140, -20, 300));
    // A new source replaces the drawn model.
    const shared_ptr<gfx::Model> other = Triangle();
    Submit({Submission(7, model, other, 140, -20, 300)});
    EXPECT_EQ(geometry->GetSourceModel(), other);
    EXPECT_NE(geometry->GetModel(), drawn);

    // Without a model the key goes, and its node leaves the root.
    gfx::GraphNode* node = geometry->GetNode();
    Submit({Submission(7, nullptr, nullptr)});
    EXPECT_TRUE(m_scene->GetDynamicGeometry().empty());
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_TRUE(Root().GetChildren().empty());
}

TEST_F(SceneTest, ARebuildDropsTheGeometryAndPlacesNewTerrain) {
    Submit({Submission(1, Triangle(), Triangle()), Submission(2, Triangle(), Triangle())});
    ASSERT_EQ(m_scene->GetDynamicGeometry().size(), 2u);
    MapRebuildResults results = EmptyRebuild(3152, 3152, {{49, 49}, {49, 50}, {50, 49}, {50, 50}});
    m_scene->HandleRebuild(results);
    EXPECT_TRUE(m_scene->GetDynamicGeometry().empty());
    ASSERT_EQ(m_scene->GetTerrains().size(), 4u);
    EXPECT_EQ(Root().GetChildren().size(), 4u);
    EXPECT_EQ(m_scene->GetTerrains()[3]->GetMapSquareX(), 50);
    EXPECT_EQ(m_scene->GetTerrains()[3]->GetMapSquareZ(), 50);
    EXPECT_STREQ(GetEntityTypeString(m_scene->GetTerrains()[0]->GetHeptarEntityType()), "TERRAIN");
}

TEST_F(SceneTest, TheFramesLightListIsTheWholeSetOfLights) {
    Lights({Light(11, V3(100, 50, 100), 300), Light(12, V3(9000, 50, 100), 300)});
    ASSERT_EQ(m_scene->GetLightSources().size(), 2u);
    EXPECT_EQ(SquaresOf(11), (std::vector<int>{0}));
    EXPECT_EQ(SquaresOf(12), (std::vector<int>{1}));
    // The configuration: world position, radius, colour packed with full
    // alpha, no script flicker.
    const game::StaticPointLight& config = *m_scene->GetLightSources().at(11)->GetConfigurationSource();
    ExpectNear(config.GetPosition(), V3(100, 50, 100));
    EXPECT_EQ(config.GetRadius(), 300u);
    EXPECT_EQ(config.GetRGB(), 0xFFFF7F3Fu);
    EXPECT_EQ(config.GetFlickerType(), 1);
    EXPECT_TRUE(config.GetShadowsEnabled());

    // One stays (the same source), one goes, one comes.
    const shared_ptr<game::LightSource> kept = m_scene->GetLightSources().at(11);
    gfx::GraphNode* goneNode = m_scene->GetLightSources().at(12)->GetNode();
    Lights({Light(11, V3(100, 50, 8300), 300), Light(13, V3(100, 50, 100), 300)});
    EXPECT_EQ(m_scene->GetLightSources().at(11), kept);
    EXPECT_EQ(m_scene->GetLightSources().count(12), 0u);
    EXPECT_EQ(goneNode->GetParent(), nullptr);
    EXPECT_EQ(SquaresOf(11), (std::vector<int>{0, 3})) << "its reach crosses into the square north of it";

    // An empty list removes every light and empties the nine lists.
    m_scene->ProcessLightUpdates(nullptr, nullptr);
    EXPECT_TRUE(m_scene->GetLightSources().empty());
    EXPECT_TRUE(Root().GetChildren().empty());
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) EXPECT_TRUE(m_scene->GetMapSquarePointLights(x, z).GetLightSourcesLocal().empty());
}

// The square boxes reach every height: a light wholly below the ground
// plane lights the square it stands in.
TEST_F(SceneTest, ALightBelowTheGroundPlaneStillReachesItsSquare) {
    const math::AABB box = Scene::CreateAABBForSquare(m_scene->GetMapSquarePointLights(0, 0));
    EXPECT_EQ(box.GetMin().y, -std::numeric_limits<float>::max());
    for (float y : {-50.0f, -10.0f, 0.0f, 500.0f}) {
        Lights({Light(21, V3(100, y, 100), 20)});
        EXPECT_EQ(SquaresOf(21), (std::vector<int>{0})) << y;
    }
}

// Lights outlive a rebuild; their nodes hang under the new root so that
// their square lists keep using world positions.
TEST_F(SceneTest, LightsKeptAcrossARebuildHangUnderTheNewRoot) {
    // Base tile x 63: the root stands 8064 units east, so a light 500 units
    // from the root is in the second square column.
    MapRebuildResults first = EmptyRebuild(63, 0, {});
    m_scene->HandleRebuild(first);
    Lights({Light(31, V3(500, 0, 100), 10)});
    EXPECT_EQ(SquaresOf(31), (std::vector<int>{1}));
    ExpectNear(m_scene->GetLightSources().at(31)->GetConfigurationSource()->GetPosition(), V3(8564, 0, 100));

    MapRebuildResults second = EmptyRebuild(63, 0, {{0, 0}});
    m_scene->HandleRebuild(second);
    gfx::GraphNode* node = m_scene->GetLightSources().at(31)->GetNode();
    EXPECT_EQ(node->GetParent(), &Root());
    Lights({Light(31, V3(500, 0, 100), 10)});
    EXPECT_EQ(SquaresOf(31), (std::vector<int>{1}));
    ExpectNear(node->GetWorldTranslation(), V3(8564, 0, 100));
}

// The view's camera is in world units (the root's offset taken out); so is
// the light's position that ranks it. A light at the camera ranks above one
// 4000 units ahead although it is the root's offset from the root.
TEST_F(SceneTest, ShadowCastersAreRankedByTheirWorldDistanceFromTheCamera) {
    m_core->GetEffectManager().EnableEffect(gfx::POINT_LIGHTING, true);
    MapRebuildResults results = EmptyRebuild(63, 63, {{0, 0}});
    m_scene->HandleRebuild(results);
    const V3 rootOffset = Root().GetTranslation();
    ExpectNear(rootOffset, V3(8064, 0, 8064));
    Lights({Light(41, V3(0, 0, 0), 300), Light(42, V3(0, 0, 4000), 300), Light(43, V3(0, 0, 1000), 300, false)});
    // Each square list registers its point-light effect when it builds its grid.
    m_scene->UpdateLightingLogic(2);

    math::Matrix44T<float> view, projection;
    math::Matrix44LookAtLH(view, rootOffset, rootOffset + V3(0, 0, 1), V3(0, 1, 0), 10.0f);
    math::Matrix44PerspectiveFovLH(projection, 1.5f, 1.0f, 1.0f, 20000.0f, math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    gfx::SceneViewData viewData;
    viewData.SetTransforms(view, projection);
    const std::vector<game::VisibleShadowCastingLightInfo>& lights = m_scene->GetShadowCastingLights(viewData);
    ASSERT_FALSE(lights.empty()) << "no point-light effect of the nine squares is registered";
    uint64_t nearKey = 0, farKey = 0;
    for (const game::VisibleShadowCastingLightInfo& info : lights) {
        const shared_ptr<game::LightSource> light = info.m_lightSource.lock();
        ASSERT_NE(light, nullptr);
        EXPECT_NE(light, m_scene->GetLightSources().at(43)) << "a light without shadows is no caster";
        if (light == m_scene->GetLightSources().at(41)) nearKey = info.m_importanceKey;
        if (light == m_scene->GetLightSources().at(42)) farKey = info.m_importanceKey;
    }
    EXPECT_GT(nearKey, farKey);
    EXPECT_TRUE(m_scene->GetLightSources().at(41)->GetVisibleLastFrame());
}

}  // namespace
}  // namespace tvk::quellmark::heptar
