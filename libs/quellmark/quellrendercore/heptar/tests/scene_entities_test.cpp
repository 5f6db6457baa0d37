// The version-7 scene's entities on the real engine core: a terrain draws
// its levels up to the camera's and all of them into shadows; a dynamic
// geometry placed by its submission's translation and yaw, hidden above the
// camera level but still casting, and a highlight-only geometry drawn only
// by the object-highlight view until its flags clear.
#include <gtest/gtest.h>

#include "graphics/marrow7/scenegraph/graph_node.h"
#include "quellmark/quellrendercore/heptar/dynamic_geometry.h"
#include "quellmark/quellrendercore/heptar/model_submission_reader.h"
#include "quellmark/quellrendercore/heptar/terrain.h"
#include "scene_fixture.h"

namespace tvk::quellmark::heptar {
namespace {

namespace gfx = ::tvk::graphics;
using gfx::RenderPassType;
using test::SceneFixture;
using test::TestFrame;

// The gaps 4, 5, 8 and 9 lie between named values, while -1 and 200 lie outside the range on
// either side; all six must fall through to the same string. Since that string is shared, the
// value is streamed into the failure message to tell the cases apart.
TEST(EntityTypeNames, EveryNamedKindAndTheRestUnknown) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "LOCATION"}, {1, "NPC"},     {2, "PLAYER"},    {3, "OBJECT"},  {6, "TERRAIN"},
        {7, "WATER"},    {10, "MAPSQUARE"}, {128, "STATIC_GEOMETRY"}, {4, "UNKNOWN"}, {5, "UNKNOWN"},
        {8, "UNKNOWN"},  {9, "UNKNOWN"}, {-1, "UNKNOWN"},  {200, "UNKNOWN"},
    };
    for (const auto& [value, name] : cases) EXPECT_STREQ(GetEntityTypeString(EntityType(value)), name) << value;
}

// FourLevels feeds the terrain test through a map rebuild, and Geometry feeds the dynamic geometry
// tests through UpdateModel, the same call those tests repeat after editing the fields.
class SceneEntitiesTest : public SceneFixture {
protected:
    // One square whose four levels each have one sloping face.
    static MapRebuildResults FourLevels() {
        // EmptyRebuild makes one square per coordinate pair, so m_squares[0] exists here and needs
        // only its levels filled in.
        MapRebuildResults results = EmptyRebuild(3152, 3152, {{49, 49}});
        // Each level is shifted by -100 in y, so no two faces coincide. Level 2, for example, has
        // its corners at y -200, -600 and -200, the middle one 400 beyond the others to give the
        // slope.
        for (int level = 0; level < 4; ++level) {
            auto result = BuildTerrainResultLevelPool::MakeShared();
            TerrainFace face;
            face.m_vertices[0].m_position = {0, -100 * level, 0};
            face.m_vertices[1].m_position = {128, -100 * level - 400, 0};
            face.m_vertices[2].m_position = {0, -100 * level, 128};
            for (TerrainVertex& v : face.m_vertices) {
                v.m_normal = {0, 256, 0};
                v.m_colour = 0x80808000u;
            }
            result->m_faces.push_back(face);
            results.m_squares[0].m_levels[size_t(level)] = result;
        }
        return results;
    }
    // A geometry of a triangle, placed by a submission.
    shared_ptr<DynamicGeometry> Geometry(ModelSubmissionFields& fields, bool withNode) {
        // Key, model and uploadable copy are overwritten in the caller's own record, so a test
        // sets its other fields before the call. Afterwards the record still names the same
        // models, and a test can change one field and call UpdateModel again as the next frame's
        // submission would.
        fields.m_key = 1;
        fields.m_model = Triangle();
        fields.m_uploadable = Triangle();
        // Without a node, GetNode() is null and the placement has to be carried by the model's own
        // world transform.
        auto geometry = make_shared<DynamicGeometry>(withNode ? gfx::GraphNode::Create() : nullptr);
        geometry->UpdateModel(fields, *m_core);
        return geometry;
    }
};

TEST_F(SceneEntitiesTest, TheHighestLevelDrawnIsTheCamerasOrEveryLevelInAShadowView) {
    // The passes are declared before the views that are given their addresses, so the views are
    // destroyed first.
    test::KindPass geometry(RenderPassType::GEOMETRY), sun(RenderPassType::SUN_SHADOW_CASCADE),
        point(RenderPassType::POINT_LIGHT_SHADOW);
    gfx::SceneViewData plain, sunView, pointView;
    plain.RenderPassPushBack(&geometry);
    sunView.RenderPassPushBack(&sun);
    pointView.RenderPassPushBack(&point);
    struct Case {
        const gfx::SceneViewData* view;
        int32_t camera, highest;
    };
    // A plain view returns the camera level unchanged, even -1, which lies below every level and
    // so draws none. Both kinds of shadow view return 3, the top level, whatever the camera says.
    const Case cases[] = {{&plain, 1, 1}, {&plain, -1, -1}, {&plain, 3, 3}, {&sunView, 1, 3},
                          {&sunView, -1, 3}, {&pointView, 0, 3}};
    for (const Case& c : cases) EXPECT_EQ(Terrain::HighestLevelDrawn(*c.view, c.camera), c.highest) << c.camera;
}

TEST_F(SceneEntitiesTest, ATerrainDrawsItsLevelsUpToTheCamerasAndAllIntoShadows) {
    MapRebuildResults results = FourLevels();
    // The render-thread handler works on the results before the scene takes the same object, the
    // order the village scene's build uses too.
    MapRebuildHandler_RenderThread::HandleRebuild(results, *m_core);
    m_scene->HandleRebuild(results);
    ASSERT_EQ(m_scene->GetTerrains().size(), 1u);
    Terrain& terrain = *m_scene->GetTerrains()[0];
    for (int level = 0; level < 4; ++level) ASSERT_NE(terrain.GetTerrainPatch(level), nullptr) << level;
    // The counts below compare whole levels with each other, so none is taken until all four
    // patches are ready. The cast is there because GetTerrainPatch hands out a const pointer and
    // IsReadyToRender is called on a non-const patch.
    ASSERT_TRUE(FramesUntil([&] {
        for (int level = 0; level < 4; ++level) {
            if (!const_cast<gfx::TerrainPatch*>(terrain.GetTerrainPatch(level))->IsReadyToRender()) return false;
        }
        return true;
    }));
    const math::Matrix44T<float> world = terrain.GetNode()->GetWorldTransformationMatrix();
    // The camera level goes into the shared frame state before the gather, because the entity
    // looks it up there and not in an argument of the gather.
    auto drawn = [&](int32_t camera, RenderPassType pass) {
        TestFrame().m_cameraLevel = camera;
        return Gathered(terrain, pass, world);
    };
    // Camera level 0 admits level 0 alone, so this count is the unit for the rest: level 1 gives
    // twice as much, level 3 four times. It must not be zero, or those multiples would hold for a
    // terrain that draws nothing.
    const size_t one = drawn(0, RenderPassType::GEOMETRY);
    ASSERT_GT(one, 0u);
    EXPECT_EQ(drawn(-1, RenderPassType::GEOMETRY), 0u);
    EXPECT_EQ(drawn(1, RenderPassType::GEOMETRY), 2 * one);
    EXPECT_EQ(drawn(3, RenderPassType::GEOMETRY), 4 * one);
    // The camera level does not limit a shadow view.
    const size_t shadows = drawn(3, RenderPassType::SUN_SHADOW_CASCADE);
    // The bound asks only for the three raised levels and leaves open whether level 0 casts as
    // well.
    EXPECT_GE(shadows, 3u) << "the raised levels cast";
    // Camera level -1 emptied the geometry pass above, so an equal count here shows that the
    // shadow gather ignores the camera.
    EXPECT_EQ(drawn(-1, RenderPassType::SUN_SHADOW_CASCADE), shadows);
}

// With 512 for a quarter turn, a full turn is 2048 units of yaw.
TEST_F(SceneEntitiesTest, AYawOf512IsAQuarterTurnAboutTheSubmissionsPosition) {
    ModelSubmissionFields fields;
    fields.m_x = 300;
    fields.m_y = -40;
    fields.m_z = 500;
    fields.m_yaw = 512;
    // Without a node the model's world transform is the submission's own.
    shared_ptr<DynamicGeometry> loose = Geometry(fields, false);
    // Vectors are rows here, so m[3] holds the translation and m[0] and m[2] are the turned x and
    // z axes. After a quarter turn m[0].x is cos 90 = 0 and m[0].z is 1 or -1; the absolute value
    // leaves the direction of the turn open.
    const math::Matrix44T<float>& w = loose->GetModel()->GetWorldTransform();
    EXPECT_NEAR(w.m[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(w.m[0].z), 1.0f, 1e-5f);
    // A rotation about y has opposite signs in these two elements, where a mirror that swaps x and
    // z would have equal ones.
    EXPECT_NEAR(w.m[2].x, -w.m[0].z, 1e-5f) << "a rotation, not a mirror";
    EXPECT_NEAR(w.m[3].x, 300.0f, 1e-3f);
    EXPECT_NEAR(w.m[3].y, -40.0f, 1e-3f);
    EXPECT_NEAR(w.m[3].z, 500.0f, 1e-3f);

    // With a node: the node takes the translation and the yaw.
    shared_ptr<DynamicGeometry> placed = Geometry(fields, true);
    gfx::GraphNode& node = *placed->GetNode();
    EXPECT_NEAR(node.GetTranslation().x, 300.0f, 1e-3f);
    EXPECT_NEAR(node.GetTranslation().z, 500.0f, 1e-3f);
    const math::QuaternionT<float>& q = node.GetRotation();
    // A quaternion stores half the angle: for 90 degrees both y and w are sin 45 = cos 45 = 0.7071
    // in size. The signs are dropped because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(q.y), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(q.w), std::sqrt(0.5f), 1e-5f);
    // The triangle is 20 units high, so a box taken from it cannot be flat in y.
    EXPECT_NE(node.GetAABB().GetMax().y, node.GetAABB().GetMin().y) << "the node takes the model's box";
}

TEST_F(SceneEntitiesTest, AModelAboveTheCameraLevelIsHiddenButStillCasts) {
    ModelSubmissionFields fields;
    fields.m_level = 2;
    shared_ptr<DynamicGeometry> geometry = Geometry(fields, false);
    EXPECT_EQ(geometry->GetModelLevel(), 2);
    // Level 2 against camera 1 is hidden and against camera 2 is drawn: the limit is inclusive.
    // The shadow gather is taken while the model is still hidden.
    TestFrame().m_cameraLevel = 1;
    EXPECT_EQ(Gathered(*geometry, RenderPassType::FORWARD_LIGHTING), 0u);
    EXPECT_GT(Gathered(*geometry, RenderPassType::SUN_SHADOW_CASCADE), 0u);
    TestFrame().m_cameraLevel = 2;
    EXPECT_GT(Gathered(*geometry, RenderPassType::FORWARD_LIGHTING), 0u);
}

TEST_F(SceneEntitiesTest, AHighlightOnlyModelIsDrawnByTheObjectHighlightViewAlone) {
    ModelSubmissionFields fields;
    fields.m_highlightFlags = DynamicGeometry::HIGHLIGHT_ONLY;
    fields.m_outlineWidth = 4;  // not drawn: the outline flag is clear
    fields.m_tintAlpha = 200;   // nor the fill
    shared_ptr<DynamicGeometry> geometry = Geometry(fields, false);
    // This reference serves only until the next UpdateModel. After an update the test asks
    // GetModel() again, since an update may leave the geometry with another model or none.
    const gfx::Model& model = *geometry->GetModel();
    EXPECT_TRUE(geometry->IsHighlightOnly());
    EXPECT_FLOAT_EQ(model.GetHighlightScale(), 0.0f);
    EXPECT_FLOAT_EQ(model.GetHighlightSilhouetteAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(model.GetHighlightColour().w, 1.0f);
    // The material is switched to highlighting although neither outline nor fill is active,
    // because the highlight-only flag alone counts as a highlight.
    EXPECT_TRUE(model.GetBatchList()[0]->GetMaterial().GetOption(gfx::ModelMaterial::HIGHLIGHTING));
    for (RenderPassType pass : {RenderPassType::FORWARD_LIGHTING, RenderPassType::GEOMETRY,
                                RenderPassType::SUN_SHADOW_CASCADE}) {
        EXPECT_EQ(Gathered(*geometry, pass), 0u) << int(pass);
    }
    // With nothing to outline or fill the highlight view has nothing to draw
    // either; with the outline flag it draws the outline alone.
    EXPECT_EQ(Gathered(*geometry, RenderPassType::OBJECT_HIGHLIGHT), 0u);
    fields.m_highlightFlags = DynamicGeometry::HIGHLIGHT_ONLY | DynamicGeometry::HIGHLIGHT_OUTLINE;
    // Key and models are the same as before and only the flags differ, so the update must apply
    // the new highlight state even when the source model has not changed. The scale becomes the
    // width tripled, 4 x 3 = 12.
    geometry->UpdateModel(fields, *m_core);
    EXPECT_FLOAT_EQ(geometry->GetModel()->GetHighlightScale(), 12.0f);
    EXPECT_EQ(Gathered(*geometry, RenderPassType::FORWARD_LIGHTING), 0u);
    EXPECT_GT(Gathered(*geometry, RenderPassType::OBJECT_HIGHLIGHT), 0u);

    // Flags 0 bring it back into the normal passes, unhighlighted.
    fields.m_highlightFlags = 0;
    // Width 4 and tint 200 are still in the record, so it is the flags alone that decide whether
    // there is a highlight.
    geometry->UpdateModel(fields, *m_core);
    EXPECT_FALSE(geometry->IsHighlightOnly());
    EXPECT_FALSE(geometry->GetModel()->HasHighlight());
    EXPECT_FALSE(geometry->GetModel()->GetBatchList()[0]->GetMaterial().GetOption(gfx::ModelMaterial::HIGHLIGHTING));
    EXPECT_GT(Gathered(*geometry, RenderPassType::FORWARD_LIGHTING), 0u);
}

TEST_F(SceneEntitiesTest, AnOutlinedFilledHighlightTakesItsWidthTripledAndItsTint) {
    ModelSubmissionFields fields;
    // The highlight-only flag is left out, so the model stays in the forward pass as well as being
    // highlighted.
    fields.m_highlightFlags = DynamicGeometry::HIGHLIGHT_OUTLINE | DynamicGeometry::HIGHLIGHT_FILL |
                              DynamicGeometry::HIGHLIGHT_ALWAYS_ON_TOP;
    // The expected scale is 2 x 3 = 6, and the tint alpha of 51 out of 255 becomes 0.2.
    fields.m_outlineWidth = 2;
    fields.m_tintAlpha = 51;
    fields.m_highlightColour = 0;  // hue 0, no saturation, black
    shared_ptr<DynamicGeometry> geometry = Geometry(fields, false);
    const gfx::Model& model = *geometry->GetModel();
    EXPECT_FALSE(geometry->IsHighlightOnly());
    EXPECT_FLOAT_EQ(model.GetHighlightScale(), 6.0f);
    EXPECT_FLOAT_EQ(model.GetHighlightSilhouetteAlpha(), 0.2f);
    EXPECT_TRUE(model.GetHighlightsIgnoreDepth());
    EXPECT_GT(Gathered(*geometry, RenderPassType::FORWARD_LIGHTING), 0u);
}

TEST_F(SceneEntitiesTest, AModelWithoutBatchesDropsWhatTheGeometryDrew) {
    ModelSubmissionFields fields;
    shared_ptr<DynamicGeometry> geometry = Geometry(fields, false);
    ASSERT_NE(geometry->GetModel(), nullptr);
    // This model is not null but has no batches, so a null check alone would not catch it. The
    // uploadable copy is still the triangle and must not be drawn in its place.
    fields.m_model = make_shared<gfx::Model>();
    geometry->UpdateModel(fields, *m_core);
    EXPECT_EQ(geometry->GetModel(), nullptr);
    EXPECT_EQ(geometry->GetSourceModel(), nullptr);
    // Gathering from a geometry whose model is gone must be harmless and add nothing.
    EXPECT_EQ(Gathered(*geometry, RenderPassType::FORWARD_LIGHTING), 0u);
}

}  // namespace
}  // namespace tvk::quellmark::heptar
