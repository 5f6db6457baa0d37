// Object views of the GPU model renderer, drawn through the GPU 3-D
// rasteriser into the real render core's draw list; models come from our
// own model encoder.
#include <gtest/gtest.h>

#include "log_capture.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/dash3d/render/tests/vyr_core_fixture.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;

// The corners land at (x, y), (x, y + size) and (x + size, y) at one depth, a right triangle whose
// front faces the viewer. The colour is the same for all faces, so tests that must tell faces
// apart overwrite the lit colours afterwards.
void AddTriangle(ModelRecord& m, int x, int y, int z, int size, int priority = 0, uint8_t alpha = 0) {
    AddFrontTriangle(m, x, y, z, size, 0x3C40, priority, alpha);
}

// A record with textures is encoded as OB3, any other as OB2. The downcast is unchecked; it gives
// the tests the per-face colour arrays, which they overwrite between lighting and drawing.
shared_ptr<ModelLitImpl> Lit(const ModelRecord& record) {
    shared_ptr<ModelUnlitImpl> unlit = Decode(record, record.textures ? ModelLayout::OB3 : ModelLayout::OB2);
    shared_ptr<ModelLit> lit = unlit->Light(64, 768, -50, -10, -50);
    return static_pointer_cast<ModelLitImpl>(lit);
}

// Each draw goes from m_models through m_pix into the core's logic render state, and Triangles()
// reads it back from there without a frame being presented. The list grows from draw to draw, so a
// test that draws twice clears it or counts both.
class VYRModelLitRendererTest : public VYRCoreFixture {
protected:
    // A return on a skip or failure inside the base SetUp leaves only that function, so the check
    // is repeated here; without it the code below would use a null m_pix.
    void SetUp() override {
        VYRCoreFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InitTrig();
        // A view of 400 by 400 puts the projection origin at its middle, (200, 200). With the zoom
        // of 512, a point at X and depth Z lands at 200 + X * 512 / Z, the sum behind the expected
        // positions in these tests.
        m_pix->SetMaxViewport(0, 0, 0, 0, 400, 400);
        m_pix->SetRenderClipping(0, 0, 400, 400);
        m_pix->SetRenderZoom(512, 0);
        m_models = std::make_unique<VYRModelLitRenderer>(m_pix.get());
    }
    void BeforeShutdown() override {
        // The renderer holds a plain pointer to m_pix, so it goes before the base class destroys
        // the rasteriser.
        m_models.reset();
        VYRCoreFixture::BeforeShutdown();
    }
    // The faces' first vertex colour tells them apart.
    void MarkFaces(ModelLitImpl& ml) {
        // All three colours get the same value, which also overwrites a -1 in the third one, the
        // mark of a flat face. Call it after lighting and before drawing; DrawnFaces() takes the
        // 100 off again.
        for (int f = 0; f < ml.m_numFaces; ++f) {
            ml.m_colour1[uint64_t(f)] = 100 + f;
            ml.m_colour2[uint64_t(f)] = 100 + f;
            ml.m_colour3[uint64_t(f)] = 100 + f;
        }
    }
    // Gives face indices in the order of the draw list, so a test can compare the renderer's
    // sorting directly. It means something only for untextured faces of a model that went through
    // MarkFaces().
    std::vector<int> DrawnFaces() {
        std::vector<int> out;
        for (const TriangleRenderable& t : Triangles()) out.push_back(t.vertices[0].colour - 100);
        return out;
    }

    std::unique_ptr<VYRModelLitRenderer> m_models;
};

TEST_F(VYRModelLitRendererTest, ProjectsEachVertexByZoomOverDepth) {
    ModelRecord record;
    AddTriangle(record, 0, 0, 0, 100);
    shared_ptr<ModelLitImpl> ml = Lit(record);
    // The last three arguments place the model at x 50, y -40, depth 1024, where a zoom of 512
    // halves every distance: the second corner's y is (-40 + 100) / 2 = 30 below the origin.
    m_models->ObjRender(*ml, 0, 0, 0, 0, 50, -40, 1024);
    const std::vector<TriangleRenderable> t = Triangles();
    ASSERT_EQ(t.size(), 1u);
    // Origin (200, 200): x = 200 + X * 512 / 1024.
    EXPECT_EQ(t[0].vertices[0].x, 200 + 25);
    EXPECT_EQ(t[0].vertices[0].y, 200 - 20);
    EXPECT_EQ(t[0].vertices[1].y, 200 + 30);
    EXPECT_EQ(t[0].vertices[2].x, 200 + 75);
    EXPECT_EQ(t[0].vertices[0].z, 512) << "untextured object faces carry the zoom";

    // Turned half way round, the face shows its back.
    m_core->GetLogicRenderState().m_renderables.clear();
    m_models->ObjRender(*ml, 0, 1024, 0, 0, 50, -40, 1024);
    EXPECT_TRUE(Triangles().empty());
}

// The expected word holds opacity in the high byte and flags in the low one. Opacity is 256 -
// alpha: 64 gives 192 (0xC0) and 255 gives 1. Alpha 0 would give 256, which does not fit a byte,
// and comes out as 255.
TEST_F(VYRModelLitRendererTest, FaceAlphaBecomesTheOpacityAndFlatFacesRepeatColourA) {
    struct Case {
        uint8_t alpha;
        uint16_t flagsAndOpacity;
    };
    const Case cases[] = {{0, 0xFFFF}, {64, 0xC0FF}, {255, 0x01FF}};
    for (const Case& c : cases) {
        m_core->GetLogicRenderState().m_renderables.clear();
        ModelRecord record;
        record.alpha = true;
        AddTriangle(record, 0, 0, 0, 100, 0, c.alpha);
        shared_ptr<ModelLitImpl> ml = Lit(record);
        ml->m_colour1[0] = 0x1234;
        ml->m_colour2[0] = 0x5555;
        // A third colour of -1 marks the face as flat, so 0x5555 must not reach any corner: all
        // three carry the first colour.
        ml->m_colour3[0] = -1;
        m_models->ObjRender(*ml, 0, 0, 0, 0, 0, 0, 1000);
        const std::vector<TriangleRenderable> t = Triangles();
        ASSERT_EQ(t.size(), 1u) << "alpha " << int(c.alpha);
        for (const TriangleVertexData& v : t[0].vertices) {
            EXPECT_EQ(uint16_t(v.opacity << 8 | v.flags), c.flagsAndOpacity) << "alpha " << int(c.alpha);
            EXPECT_EQ(v.colour, 0x1234);
        }
    }
}

// The depths 0, 300, 0 and 150 give three buckets. The farthest is drawn first, so face 1 comes
// before 3, and the shared nearest bucket keeps the face order, 0 before 2.
TEST_F(VYRModelLitRendererTest, BucketsGoFarToNearAndOneBucketInFaceOrder) {
    ModelRecord record;
    AddTriangle(record, -50, 0, 0, 20);    // 0: near
    AddTriangle(record, -20, 0, 300, 20);  // 1: far
    AddTriangle(record, 10, 0, 0, 20);     // 2: near, same bucket as 0
    AddTriangle(record, 40, 0, 150, 20);   // 3: middle
    shared_ptr<ModelLitImpl> ml = Lit(record);
    MarkFaces(*ml);
    m_models->ObjRender(*ml, 0, 0, 0, 0, 0, 0, 1000);
    EXPECT_EQ(DrawnFaces(), (std::vector<int>{1, 3, 0, 2}));
}

// Faces of priority 10 and 11 have no fixed place. Before priorities 0, 3 and 5, those still
// pending are drawn if they lie farther than the mean depth of priorities 1-2, 3-4 and 6-8
// respectively. Face 2 at 300 beats the first mean, 100, at once. Face 3 at 100 does not beat 100
// or 150, but does beat 0, so it goes in just before face 4.
TEST_F(VYRModelLitRendererTest, PriorityInterleaveDrawsLateFacesWhereTheMeansAreNearer) {
    ModelRecord record;
    // With 255 the priorities given to the single faces count, rather than one for the whole
    // model.
    record.priority = 255;
    AddTriangle(record, 0, 0, 200, 10, 0);    // 0
    AddTriangle(record, 20, 0, 100, 10, 1);   // 1: the 1-2 mean
    AddTriangle(record, 40, 0, 300, 10, 11);  // 2: late, farther than the 1-2 mean: before priority 0
    AddTriangle(record, 60, 0, 100, 10, 11);  // 3: late, farther than the 6-8 mean only: before priority 5
    AddTriangle(record, 80, 0, 250, 10, 7);   // 4: priority 7 takes no part in the 6-8 mean
    AddTriangle(record, 0, 20, 150, 10, 3);   // 5: the 3-4 mean, nearer than face 3
    AddTriangle(record, 20, 20, 0, 10, 8);    // 6: the 6-8 mean
    shared_ptr<ModelLitImpl> ml = Lit(record);
    MarkFaces(*ml);
    m_models->ObjRender(*ml, 0, 0, 0, 0, 0, 0, 1000);
    // Priority 10 is empty, so the faces of 11 are pending from the start.
    // Were priority 7 in the 6-8 mean, it would lie beyond face 3 and hold
    // it back to the end.
    EXPECT_EQ(DrawnFaces(), (std::vector<int>{2, 0, 1, 5, 3, 4, 6}));
}

// The copies share their vertices and so their depth, which puts all 601 into one bucket. It holds
// 512, and the other 89 are dropped without disturbing the faces already stored.
TEST_F(VYRModelLitRendererTest, AFullDepthBucketDropsTheFacesBeyondIt) {
    ModelRecord record;
    AddTriangle(record, 0, 0, 0, 50);
    for (int i = 0; i < 600; ++i) record.faces.push_back(record.faces[0]);  // 601 faces, one bucket
    shared_ptr<ModelLitImpl> ml = Lit(record);
    // The capture has to exist before the first draw, since the second one overflows in the same
    // way but logs nothing more.
    tvk::test::LogCapture log;
    m_models->ObjRender(*ml, 0, 0, 0, 0, 0, 0, 1000);
    EXPECT_EQ(Triangles().size(), size_t(VYRModelLitRenderer::FACES_PER_BUCKET));
    m_models->ObjRender(*ml, 0, 0, 0, 0, 0, 0, 1000);
    EXPECT_EQ(log.Count("beyond 512 a bucket not drawn"), 1u) << "logged once";
}

// Five depths of 450 faces each stay under the 512 of a bucket, so none is lost there. Together
// they make 2250 in one priority list, which takes 2000; the last 250 are dropped.
TEST_F(VYRModelLitRendererTest, AFullPriorityListDropsTheFacesBeyondIt) {
    ModelRecord record;
    record.priority = 255;
    for (int depth = 0; depth < 5; ++depth) AddTriangle(record, 0, 0, depth * 40, 50, 4);
    // The loop inserts from a copy because a vector must not be given a range of its own elements
    // to insert.
    const std::vector<ModelFace> five = record.faces;
    for (int copy = 1; copy < 450; ++copy) record.faces.insert(record.faces.end(), five.begin(), five.end());
    ASSERT_EQ(record.faces.size(), 2250u);  // 450 a bucket, all of priority 4
    shared_ptr<ModelLitImpl> ml = Lit(record);
    tvk::test::LogCapture log;
    m_models->ObjRender(*ml, 0, 0, 0, 0, 0, 0, 1000);
    EXPECT_EQ(Triangles().size(), size_t(VYRModelLitRenderer::FACES_PER_PRIORITY));
    EXPECT_EQ(log.Count("beyond 2000 a priority not drawn"), 1u);
}

// A grid of 81 by 81 gives 6561 vertices, just over the limit. Both the perspective and the
// orthographic entry refuse such a model as a whole, and the two refusals together log one line.
TEST_F(VYRModelLitRendererTest, AModelOfMoreThan6500VerticesIsNotDrawn) {
    const ModelRecord dome = cachegen::DomeModel(81, 4);  // 6561 vertices
    shared_ptr<ModelUnlitImpl> unlit = Decode(dome, ModelLayout::OB2);
    // Without this check a smaller dome or a raised limit would leave the test drawing an ordinary
    // model.
    ASSERT_GT(unlit->m_numPoints, VYRModelLitRenderer::MAX_VERTS);
    shared_ptr<ModelLitImpl> ml = static_pointer_cast<ModelLitImpl>(unlit->Light(64, 768, -50, -10, -50));
    tvk::test::LogCapture log;
    m_models->ObjRender(*ml, 0, 0, 0, 0, 0, 0, 3000);
    m_models->ObjRenderOrthog(*ml, 0, 0, 0, 0, 0, 0, 3000, 8);
    EXPECT_TRUE(Triangles().empty());
    EXPECT_EQ(log.Count("vertices and"), 1u);
}

TEST_F(VYRModelLitRendererTest, OrthographicViewsDivideByTheScale) {
    ModelRecord record;
    AddTriangle(record, 0, 0, 0, 100);
    shared_ptr<ModelLitImpl> ml = Lit(record);
    // The depth of 5000 must not matter: x is 200 + 40 * 512 / 256 = 280, where a perspective
    // divide would give about 204. The third corner comes to 480, beyond the view, and is still
    // sent with its position unclipped.
    m_models->ObjRenderOrthog(*ml, 0, 0, 0, 0, 40, 0, 5000, 256);
    const std::vector<TriangleRenderable> t = Triangles();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].vertices[0].x, 200 + 40 * 512 / 256);
    EXPECT_EQ(t[0].vertices[2].x, 200 + 140 * 512 / 256);
}

TEST_F(VYRModelLitRendererTest, TexturedFacesGetClampedUAndFreeV) {
    // The provider must be in place before the textured draw. This set leaves out the texture that
    // never gets pixels.
    InstallTextures(false);
    ModelRecord record;
    record.textures = true;
    AddTriangle(record, 0, 0, 0, 100);
    // The mapping triangle covers the left half of the face only.
    const int p = int(record.vertices.size());
    // The mapping points are appended after the face's own corners, so the face keeps its vertex
    // indices. They serve only to span the texture plane.
    record.vertices.push_back({0, 0, 0, 0, {}});
    record.vertices.push_back({50, 0, 0, 0, {}});
    record.vertices.push_back({0, 50, 0, 0, {}});
    record.mappings.push_back({0, uint16_t(p), uint16_t(p + 1), uint16_t(p + 2)});
    record.faces[0].texture = 2;
    record.faces[0].texCoord = 0;
    shared_ptr<ModelLitImpl> ml = Lit(record);
    // Equal, known colours make the sent value predictable: a textured face carries its lit value
    // with 0x400 added.
    ml->m_colour1[0] = 64;
    ml->m_colour2[0] = 64;
    ml->m_colour3[0] = 64;
    m_models->ObjRender(*ml, 0, 0, 0, 0, 0, 0, 1000);
    const std::vector<TriangleRenderable> t = Triangles();
    ASSERT_EQ(t.size(), 1u);
    // Corners a (0, 0), b (0, 100), c (100, 0): u runs along p->m, v along p->n.
    EXPECT_EQ(t[0].vertices[0].u, 0);
    EXPECT_EQ(t[0].vertices[2].u, 128) << "u of 2 is clamped to 1";
    EXPECT_EQ(t[0].vertices[1].v, 256) << "v of 2 is passed as computed";
    for (const TriangleVertexData& v : t[0].vertices) {
        // The cell is the texture number plus one, here 2 + 1.
        EXPECT_EQ(v.atlasCell, 0x0003);
        EXPECT_EQ(v.colour, 0x400 + 64);
        EXPECT_EQ(v.z, 1000) << "textured faces carry the view depth";
    }
}

}  // namespace
}  // namespace tvk::quellmark::dash3d

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;

// Scene models: culled, picked, uploaded once and drawn by a record a frame.
class VYRSceneModelTest : public VYRModelLitRendererTest {
protected:
    // The switches and totals are static and outlive a test, so they are set to known values
    // before the first draw. The model has a translucent face, alpha 100, and an opaque one 20
    // units behind it.
    void SetUp() override {
        VYRModelLitRendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_pix->CalculateRenderDepth(25);
        ModelLitRenderer_drawModels = true;
        ModelLitRenderer_lastModelLitUploadTotal = 0;
        ModelLitRenderer_lastModelLitWorldRenderTotal = 0;
        MousePickingHelper::SetMouseCoords(0, 0, false);
        ModelRecord record;
        record.alpha = true;
        AddTriangle(record, -50, -50, 0, 100, 0, 100);
        AddTriangle(record, -50, -50, 20, 100, 0, 0);
        m_model = Lit(record);
        m_model->m_colour3[1] = -1;  // a flat face
    }
    // Tests of this class change these statics, so they are put back for whichever test runs next.
    void TearDown() override {
        ModelLitRenderer_drawModels = true;
        MousePickingHelper::m_useAABBMouseCheck = true;
        MousePickingHelper::SetMouseCoords(0, 0, false);
        VYRModelLitRendererTest::TearDown();
    }
    // Straight ahead of a level camera, at depth z.
    void Draw(int z, long long typecode = 0, bool highlight = false) {
        // The sine and cosine pairs are 16-bit fixed point, 65536 being 1.0, so neither rotation
        // changes the position and z arrives as the view depth.
        m_models->WorldRender(*m_model, 0, 0, 65536, 0, 65536, 0, 0, z, typecode, 0, RenderableOverlay{}, highlight);
    }
    // Returns copies, so a result stays valid when a later draw makes the list grow.
    std::vector<ModelRenderable> Records() {
        std::vector<ModelRenderable> out;
        for (const Renderable& r : Renderables())
            if (r.GetType() == RenderableType::MODEL) out.push_back(r.GetModel());
        return out;
    }
    RenderState& Logic() { return m_core->GetLogicRenderState(); }

    shared_ptr<ModelLitImpl> m_model;
};

// The far depth is z plus the radius, and it must be greater than 50. The radius is needed before
// any draw, hence the explicit bounds calculation. The record carries the depth of the model's
// origin, not the far depth, and the culled draw is left out of the total.
TEST_F(VYRSceneModelTest, AFarDepthOf50IsCulledAnd51Drawn) {
    m_model->CalcBoundingCylinder();
    const int radius = m_model->m_radius;
    Draw(50 - radius);
    EXPECT_TRUE(Records().empty());
    Draw(51 - radius);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].modelId, m_model->m_renderId);
    EXPECT_EQ(Records()[0].z, 51 - radius);
    EXPECT_EQ(Records()[0].depthBias, 51 - radius);
    EXPECT_EQ(ModelLitRenderer_lastModelLitWorldRenderTotal, 1);
}

TEST_F(VYRSceneModelTest, TheUploadedCopyCarriesColoursOpacityAndTint) {
    // The tint range is a count of faces from the start, here face 0 alone. It is set before the
    // first draw because the flags are written into the uploaded copy.
    m_model->m_tintAmount = 40;
    m_model->m_tintFaceCount = 1;
    Draw(1000);
    ASSERT_EQ(Logic().m_uploadedModels.size(), 1u);
    const Model& copy = Logic().m_uploadedModels[0].second;
    EXPECT_EQ(Logic().m_uploadedModels[0].first, m_model->m_renderId);
    ASSERT_EQ(copy.m_faceCount, 2u);
    const auto& translucent = copy.m_faceVertexData[0];
    const auto& flat = copy.m_faceVertexData[1];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(translucent[size_t(i)].opacity, 156) << "alpha 100";
        EXPECT_EQ(translucent[size_t(i)].flags, 0xFE) << "inside the tint range";
        EXPECT_EQ(flat[size_t(i)].opacity, 255);
        EXPECT_EQ(flat[size_t(i)].flags, 0xFF);
        EXPECT_EQ(flat[size_t(i)].colour, uint16_t(m_model->m_colour1[1]));
    }
    EXPECT_FALSE(m_model->m_needsUpload);
    // Drawn again, only the record goes.
    Draw(1000);
    EXPECT_EQ(Logic().m_uploadedModels.size(), 1u);
    EXPECT_EQ(Records().size(), 2u);
    EXPECT_EQ(ModelLitRenderer_lastModelLitUploadTotal, 1);
}

// Face 0 has alpha 100 and would upload with opacity 156, but a texture overrides that. An entry
// of -1 leaves a face untextured.
TEST_F(VYRSceneModelTest, ATexturedTranslucentFaceIsUploadedOpaque) {
    m_model->m_faceTexture = make_shared<Array<int16_t>>(2, int16_t(-1));
    (*m_model->m_faceTexture)[0] = 4;
    Draw(1000);
    ASSERT_EQ(Logic().m_uploadedModels.size(), 1u);
    EXPECT_EQ(Logic().m_uploadedModels[0].second.m_faceVertexData[0][0].opacity, 255);
}

// The model is last used in cycle 5. Cycle 104 is 99 later and keeps it; cycle 105 reaches 100 and
// frees it. Freeing sets m_needsUpload again, so the next draw sends the geometry once more under
// the unchanged id.
TEST_F(VYRSceneModelTest, ModelsUnusedFor100CyclesAreFreedAndUploadedAgainUnderTheirId) {
    m_models->PrepareRender(5);
    Draw(1000);
    EXPECT_EQ(m_models->GetCachedModelCount(), 1u);
    m_models->PrepareRender(104);
    EXPECT_TRUE(Logic().m_destroyedModels.empty());
    m_models->PrepareRender(105);
    ASSERT_EQ(Logic().m_destroyedModels.size(), 1u);
    EXPECT_EQ(Logic().m_destroyedModels[0], m_model->m_renderId);
    EXPECT_EQ(m_models->GetCachedModelCount(), 0u);
    // The static total still shows the 1 from before the freeing, while the live count is already
    // 0.
    EXPECT_EQ(ModelLitRenderer_lastCachedModelsTotal, 1);
    EXPECT_TRUE(m_model->m_needsUpload);
    Draw(1000);
    // Two entries, because no frame is presented in between and the first upload is still listed.
    ASSERT_EQ(Logic().m_uploadedModels.size(), 2u);
    EXPECT_EQ(Logic().m_uploadedModels[1].first, m_model->m_renderId);
    EXPECT_EQ(m_models->GetCachedModelCount(), 1u);
}

// The copy itself is marked temporary, and the model is left out of the cache count although both
// its geometry and its record were sent.
TEST_F(VYRSceneModelTest, ATemporaryModelIsUploadedAtItsFirstDrawAndNeverCached) {
    m_model->m_isTemporary = true;
    Draw(1000);
    ASSERT_EQ(Logic().m_uploadedModels.size(), 1u);
    EXPECT_TRUE(Logic().m_uploadedModels[0].second.m_temporary);
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(m_models->GetCachedModelCount(), 0u);
}

TEST_F(VYRSceneModelTest, SwitchedOffModelsSendPickAndCountNothing) {
    ModelLitRenderer_drawModels = false;
    // The mouse is put over the middle of the model with picking on, so that an empty pick list
    // can only come from the drawing switch.
    MousePickingHelper::m_useAABBMouseCheck = false;
    MousePickingHelper::SetMouseCoords(200, 200, true);
    m_model->m_isObjModel = true;
    Draw(1000, 1);
    EXPECT_TRUE(Renderables().empty());
    EXPECT_TRUE(Logic().m_uploadedModels.empty());
    EXPECT_EQ(MousePickingHelper::GetPickedEntityCount(), 0);
    EXPECT_EQ(ModelLitRenderer_lastModelLitWorldRenderTotal, 0);
    EXPECT_EQ(m_models->GetCachedModelCount(), 0u);
}

// The scene's own picking (the mouse ray against the model's box, then its
// faces on the screen) with the mouse in the view's coordinates: over the
// model's drawn faces it is picked, beside them not.
TEST_F(VYRSceneModelTest, AModelIsPickedWhereItsFacesAreDrawnAndNowhereElse) {
    // Picking reads the camera from these statics, while Draw() passes its own angles; both must
    // describe the same level view or the mouse ray would miss what is drawn.
    world::m_cameraSinX = 0, world::m_cameraCosX = 65536, world::m_cameraSinY = 0, world::m_cameraCosY = 65536;
    const long long npc = MousePickingHelper::GetPackedTypeCode(5, 6, 0, 1, false, 110);
    struct Case {
        int mouseX, mouseY;
        bool picked;
    };
    // Depth 1000 at zoom 512 around the origin (200, 200): the faces span
    // 174 to 226 on both axes.
    const Case cases[] = {{190, 190, true}, {176, 222, true}, {200, 200, true},
                          {240, 200, false}, {200, 160, false}, {160, 240, false}};
    // The faces are right triangles with the long side on x + y = 400, so (176, 222), with a sum
    // of 398, is just inside near a corner. Exact counts of 1 and 0 after earlier hits also
    // require that no pick is carried over past SetMouseCoords().
    for (const Case& c : cases) {
        MousePickingHelper::SetMouseCoords(c.mouseX, c.mouseY, true);
        Draw(1000, npc);
        ASSERT_EQ(MousePickingHelper::GetPickedEntityCount(), c.picked ? 1 : 0) << c.mouseX << ", " << c.mouseY;
        if (c.picked) {
            EXPECT_EQ(MousePickingHelper::GetPickedEntityTypecode(0), npc);
        }
    }
    // Picking off, or an inactive code, picks nothing over the face.
    MousePickingHelper::SetMouseCoords(190, 190, false);
    Draw(1000, npc);
    EXPECT_EQ(MousePickingHelper::GetPickedEntityCount(), 0);
    MousePickingHelper::SetMouseCoords(190, 190, true);
    // The fifth argument is the only difference from npc, and it marks the code as inactive.
    Draw(1000, MousePickingHelper::GetPackedTypeCode(5, 6, 0, 1, true, 110));
    EXPECT_EQ(MousePickingHelper::GetPickedEntityCount(), 0);
}

// A highlight pass draws the model a second time for its outline, so picking there too would list
// one entity twice. The record is still sent, marked outlineOnly.
TEST_F(VYRSceneModelTest, AHighlightPassNeverAddsAPickedEntity) {
    MousePickingHelper::m_useAABBMouseCheck = false;
    m_model->m_isObjModel = true;
    MousePickingHelper::SetMouseCoords(200, 200, true);
    Draw(1000, 1, true);
    EXPECT_EQ(MousePickingHelper::GetPickedEntityCount(), 0);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_TRUE(Records()[0].outlineOnly);
    // The same draw outside a highlight pass picks it.
    Draw(1000, 1, false);
    // Mouse and model are unchanged since the first draw, so the highlight flag alone accounts for
    // the earlier 0.
    EXPECT_EQ(MousePickingHelper::GetPickedEntityCount(), 1);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
