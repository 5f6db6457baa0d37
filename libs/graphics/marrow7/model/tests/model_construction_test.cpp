// Models built against a real core on Mesa: readiness behind the billboard
// and material archives, the construction chain, the upload on a pool
// context with the copies it allows, load progress, combining within a
// model, and geometry queries around a drawn batch.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <thread>

#include "assert_capture.h"
#include "graphics/graphicutils/batch_destroy.h"
#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "graphics/marrow7/batchrender/geometry_batch_renderer.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/billboards/billboard_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/queries/geometry_query.h"
#include "hal/render/device/render_device.h"
#include "hal/render/device/render_device_caps.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::graphics {
namespace {

using test::kRed;

// A batch with one face and one level of detail. The parameter is the material id plus one:
// callers write TEXTURED + 1 or PLAIN + 1, and pass 0 where the test needs no particular material.
cachegen::EngineBatchRecord Triangle(uint16_t materialPlusOne) {
    cachegen::EngineBatchRecord b;
    // One colour for each face of the finest level, so this list has to grow with the first entry
    // of lods.
    b.faceColours = {0x1234};
    b.lods = {{0, 1, 2}};
    b.positions = {{0, 0, 0}, {0, 90, 0}, {90, 0, 0}};  // clockwise
    b.uvs = {{0, 0}, {0, 0x3C00}, {0x3C00, 0}};
    b.materialPlusOne = materialPlusOne;
    return b;
}

// Takes the batches by value and moves them on, so a temporary list costs no copy. The result owns
// the encoded bytes; Build only looks at them through a PacketView during its call, so a temporary
// Record(...) as its argument lives long enough.
std::vector<uint8_t> Record(std::vector<cachegen::EngineBatchRecord> batches) {
    return cachegen::EncodeEngineModel(cachegen::EngineModelRecord(2, 4, std::move(batches)));
}

// Asked both after WaitForUpload and straight after ConstructFinishAndUpload. In the second use it
// holds only if reading the state already reports COMPLETE without an explicit wait.
bool IsDone(const Model& m) { return m.GetConstructedState() == ModelConstructedState::COMPLETE; }

// Tests call Ready before Build, because construction needs the materials and billboard types in
// the core. Ready asserts inside a helper, which ends only the helper, so a caller that must stop
// on failure wraps it in ASSERT_NO_FATAL_FAILURE.
class ModelConstructionTest : public test::RendererFixture {
protected:
    // Ticks the core until materials and billboard types are in.
    void Ready() { ASSERT_TRUE(TickUntil([&] { return Model::IsReadyToConstruct(m_core.get()); })); }
    // The fixture's textures are served uncompressed only.
    shared_ptr<Model> Build(ModelConstructedState target, const std::vector<uint8_t>& bytes) {
        shared_ptr<Model> m = make_shared<Model>();
        // Set before the construct call, since with COMPLETE as the target that one call takes the
        // model all the way into its upload.
        m->SetUseUncompressedTextures(true);
        // This has to be EXPECT: a fatal gtest assertion cannot be used in a function that returns
        // a value. A failed construction is therefore reported, but the model is still handed back
        // and the test goes on.
        EXPECT_TRUE(m->ConstructFromModelRawMW7(target, m_core.get(), PacketView(bytes.data(), bytes.size())));
        return m;
    }
};

TEST_F(ModelConstructionTest, NoModelIsReadyToConstructBeforeTheBillboardGroupIsIn) {
    // The materials alone.
    MaterialManager& materials = m_core->GetMaterialManager();
    // Drives only the material manager and the provider, not the whole core, so the billboard
    // group has no chance to come in. The limit of 100 rounds turns an archive that does not
    // arrive into a failed assertion below instead of a hang.
    for (int i = 0; i < 100 && !materials.MaterialsReady(); ++i) {
        materials.MainLogic();
        m_provider->Service();
    }
    ASSERT_TRUE(materials.MaterialsReady());
    EXPECT_FALSE(BillboardManager::BillboardsReady());
    EXPECT_FALSE(Model::IsReadyToConstruct(m_core.get()));
    ASSERT_NO_FATAL_FAILURE(Ready());
    EXPECT_TRUE(BillboardManager::BillboardsReady());
    // Placed after the ticking so that the last captured message can only come from the call with
    // the null core, which both asserts and answers false.
    tvk::test::AssertCapture asserts;
    EXPECT_FALSE(Model::IsReadyToConstruct(nullptr));
    EXPECT_EQ(asserts.LastMessage(), "mw7Core != nullptr");
}

TEST_F(ModelConstructionTest, TheChainStopsAtItsTarget) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    struct Case {
        ModelConstructedState target;
        ModelConstructedState reached;
    } const cases[] = {
        {ModelConstructedState::DATA, ModelConstructedState::DATA},
        {ModelConstructedState::DATA_AND_MAT, ModelConstructedState::DATA_AND_MAT},
        {ModelConstructedState::DATA_MAT_AND_ATLAS, ModelConstructedState::DATA_MAT_AND_ATLAS},
    };
    // COMPLETE is not in the table because its upload needs a wait. At all three earlier targets
    // the bounds are already valid, while IsLoaded stays false until the finishing step has been
    // called.
    for (const Case& c : cases) {
        shared_ptr<Model> m = Build(c.target, Record({Triangle(0)}));
        EXPECT_EQ(m->GetConstructedState(), c.reached) << int(c.target);
        EXPECT_TRUE(m->GetAABB().IsValid());
        EXPECT_FALSE(m->IsLoaded());
    }
}

TEST_F(ModelConstructionTest, UploadRunsOnceAndASharedCopyWaitsForIt) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    // Stops one step short of COMPLETE so that the test can start the upload itself. The textured
    // material is what gives the model its one atlas reference.
    shared_ptr<Model> m = Build(ModelConstructedState::DATA_MAT_AND_ATLAS, Record({Triangle(TEXTURED + 1)}));
    ASSERT_EQ(m->GetConstructedState(), ModelConstructedState::DATA_MAT_AND_ATLAS);
    ASSERT_EQ(m->GetTextureAtlasReferences().size(), 1u);
    // Not loaded, the atlas not filled yet, no shader chosen.
    EXPECT_EQ(m->GetLoadProgress(), 0.0f);

    m->ConstructFinishAndUpload();
    EXPECT_TRUE(m->IsLoaded());
    const Model shared(*m, ModelCopyType::SHARE);  // made while the upload may still run
    EXPECT_TRUE(IsDone(*m));
    EXPECT_TRUE(IsDone(shared));
    EXPECT_TRUE(m->IsUploaded());
    // IsUploaded tells who did the upload, not whether the batch can be drawn: the shared copy
    // answers false and yet its batch, the same object as the source's, has its rendering
    // resources.
    EXPECT_FALSE(shared.IsUploaded());  // no second upload: it draws the source's batch
    EXPECT_EQ(shared.GetBatchList()[0]->GetBatch(), m->GetBatchList()[0]->GetBatch());
    EXPECT_TRUE(shared.GetBatchList()[0]->GetBatch()->RenderingResourcesCreated());
    EXPECT_EQ(shared.GetTextureAtlasReferences()[0], m->GetTextureAtlasReferences()[0]);
    // Progress counts three equal parts: loaded, atlas filled, shader chosen. Only the first is
    // done here, giving 1/3.
    EXPECT_EQ(m->GetLoadProgress(), 0.33333334f);
    EXPECT_FALSE(m->IsReadyToRender());

    ASSERT_TRUE(FramesUntil([&] { return m->TexturesReady(); }));
    // With the textures in, two of the three parts are done. The shader part is still open because
    // nothing has been gathered, and readiness to render does not wait for it.
    EXPECT_EQ(m->GetLoadProgress(), 0.6666667f);
    EXPECT_TRUE(m->IsReadyToRender());

    tvk::test::AssertCapture asserts;
    // The state is now COMPLETE, not the one the finishing step starts from, so the call raises
    // one assertion and leaves the state as it was.
    m->ConstructFinishAndUpload();
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "m_constructedState == ModelConstructedState::DATA_MAT_AND_ATLAS");
    EXPECT_TRUE(IsDone(*m));
}

TEST_F(ModelConstructionTest, AnOwnCopyOfAnUploadedModelIsUploadedAgainFromTheBakedState) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    shared_ptr<Model> m = Build(ModelConstructedState::COMPLETE, Record({Triangle(0)}));
    m->WaitForUpload();
    ASSERT_TRUE(IsDone(*m));
    // Capturing starts once the source is complete, so whatever is caught belongs to the copy and
    // its own upload.
    tvk::test::AssertCapture asserts;
    Model copy(*m, ModelCopyType::COPY);
    copy.WaitForUpload();
    // Adds one failure per captured assertion, which puts the expression and message in the test
    // output where a bare count would not.
    for (const tvk::test::CapturedAssert& a : asserts.Asserts()) ADD_FAILURE() << a.expression << ": " << a.message;
    EXPECT_TRUE(IsDone(copy));
    EXPECT_TRUE(copy.IsUploaded());
    // The batch data is on the card only: the copy draws it through
    // instances of its own.
    EXPECT_EQ(copy.GetBatchList()[0]->GetBatch(), m->GetBatchList()[0]->GetBatch());
    EXPECT_NE(copy.GetBatchList()[0].get(), m->GetBatchList()[0].get());
    EXPECT_TRUE(copy.GetBatchList()[0]->GetBatch()->RenderingResourcesCreated());
}

TEST_F(ModelConstructionTest, ACompleteModelWithNothingToDrawIsReadyWithoutTextures) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    // Built only to lend its atlas reference. No frame runs in this test after it is built, and
    // the ASSERT_FALSE below confirms that its textures are not ready.
    shared_ptr<Model> textured = Build(ModelConstructedState::DATA_MAT_AND_ATLAS, Record({Triangle(TEXTURED + 1)}));
    shared_ptr<Model> empty = Build(ModelConstructedState::COMPLETE, Record({}));
    empty->WaitForUpload();
    ASSERT_TRUE(IsDone(*empty));
    EXPECT_EQ(empty->GetLoadProgress(), 1.0f);
    // Gives the empty model a reference that is not loaded, so that its readiness can come only
    // from having nothing to draw.
    empty->SetTextureAtlasReferences(textured->GetTextureAtlasReferences());
    ASSERT_FALSE(empty->TexturesReady());
    EXPECT_TRUE(empty->IsEmptyModel());
    EXPECT_TRUE(empty->IsReadyToRender());
}

TEST_F(ModelConstructionTest, CombiningWarnsOnceAboveSixteenBatchesAndKeepsThemAll) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    // All 18 start out alike. The tints below run 0, 1, ... 15, 16, 16, because the index is
    // capped at 16, so exactly one pair can merge and 17 batches remain.
    std::vector<cachegen::EngineBatchRecord> batches(18, Triangle(0));
    shared_ptr<Model> m = Build(ModelConstructedState::DATA_AND_MAT, Record(batches));
    ASSERT_EQ(m->GetBatchCount(), 18u);
    // Different tints keep batches apart; the last two share one.
    for (size_t i = 0; i < 18; ++i) m->GetBatchList()[i]->SetTint({float(std::min<size_t>(i, 16)), 0, 0, 1});
    tvk::test::LogCapture log;
    m->CombineBatches(m_core->GetTextureManager());
    // Being over the limit of 16 only logs: the count stays at 17 and no batch is dropped to get
    // under it.
    EXPECT_EQ(m->GetBatchCount(), 17u);
    EXPECT_EQ(log.Count("Model has more than 16 batches, this may cause sorting key problems. Current batch count: 17 "
                        "(starting count: 18)"),
              1u);
}

TEST_F(ModelConstructionTest, ABlendedBatchStopsAtTheFirstMaterialItCannotTake) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    struct Case {
        const AlphaMode& alpha;
        size_t remaining;
    } const cases[] = {
        {AlphaMode::ALPHA_BLENDED, 3},  // A stops at B; B stops at C
        {AlphaMode::ALPHA_OPAQUE, 2},   // A passes over B and takes C
    };
    for (const Case& c : cases) {
        shared_ptr<Model> m = Build(ModelConstructedState::DATA_AND_MAT, Record({Triangle(0), Triangle(0), Triangle(0)}));
        for (size_t i = 0; i < 3; ++i) {
            GeometryBatchInstance& instance = *m->GetBatchList()[i];
            // The second argument is the sequence, here 0, 1, 2 for A, B and C. The other two are
            // the same for all three and so do not set the batches apart.
            instance.SetInitialSource(-1, uint8_t(i), -1);
            instance.GetMaterial().SetAlphaMode(c.alpha);
        }
        // The odd one has to be in the middle. Were it C, A would take B and then fail on C in
        // both modes, leaving 2 each time, and the table could not tell stopping from passing
        // over.
        m->GetBatchList()[1]->GetMaterial().SetEnvironmentMaterialID(7);  // B's material matches neither
        m->CombineBatches(m_core->GetTextureManager());
        EXPECT_EQ(m->GetBatchCount(), c.remaining) << c.alpha.GetName();
    }
}

TEST_F(ModelConstructionTest, TheAtlasBakeRunsOnce) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    shared_ptr<Model> m = Build(ModelConstructedState::DATA_MAT_AND_ATLAS, Record({Triangle(0)}));
    tvk::test::AssertCapture asserts;
    // Build has already taken the model through the bake, so this second one breaks the
    // precondition. Only the first message is checked, as the repeated work may raise further
    // assertions.
    m->BakeMaterialInfoAndTextureMetaAndHSLColors(m_core.get(), true);
    ASSERT_GE(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].message, "m_constructedState < ModelConstructedState::DATA_MAT_AND_ATLAS");
}

TEST_F(ModelConstructionTest, DefaultLevelsOfDetailFollowTheEffectsAndThePass) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    shared_ptr<Model> m = Build(ModelConstructedState::DATA_AND_MAT, Record({Triangle(0)}));
    GeometryBatchInstance& instance = *m->GetBatchList()[0];
    EffectManager& effects = m_core->GetEffectManager();
    const math::OBB box(math::Vector3T<float>(0, 0, 0), math::Matrix33T<float>(), math::Vector3T<float>(10, 10, 10));
    struct Case {
        const char* what;
        bool lod, pause, forceLow;
        RenderPassType pass;
        float distance;
        uint32_t main;  // the main-view level afterwards; 3 is what it was
    } const cases[] = {
        {"lod off", false, false, false, RenderPassType::GEOMETRY, 20000, 0},
        {"paused", true, true, false, RenderPassType::GEOMETRY, 20000, 3},
        {"shadow pass", true, false, false, RenderPassType::SUN_SHADOW_CASCADE, 20000, 3},
        {"forced low", true, false, true, RenderPassType::QUERY, 20000, 4},
        {"far", true, false, false, RenderPassType::FORWARD_LIGHTING, 20000, 1},  // level 3, offset -2
        {"near", true, false, false, RenderPassType::GEOMETRY, 6000, 0},          // 1 - 2: the first level
    };
    for (const Case& c : cases) {
        // All the kinds go back to 3 before each row, so a 3 afterwards means that the call left
        // the level alone.
        for (LodPassType kind : {LodPassType::MAIN, LodPassType::SHADOWS, LodPassType::REFLECTION})
            instance.SetLodLevel(kind, 3);
        effects.EnableEffect(MODEL_LOD, c.lod);
        effects.EnableEffect(PAUSE_MODEL_LOD, c.pause);
        effects.EnableEffect(FORCE_LOW_MODEL_LOD, c.forceLow);
        // The offset of -2 is applied after the level is picked by distance: level 3 becomes 1 at
        // 20000, and level 1 at 6000 would become -1 and is held at 0.
        Model::SetDefaultLODs(instance, effects, c.pass, m_view, box, c.distance);
        EXPECT_EQ(instance.GetLodLevel(LodPassType::MAIN), c.main) << c.what;
    }
}

TEST_F(ModelConstructionTest, AModelOfOneBatchBuiltInMemoryIsUploadedAsARecordsIs) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    const std::vector<math::Vector3T<float>> points = {{0, 0, 0}, {0, 50, 0}, {50, 0, 0}};
    const std::vector<uint16_t> indices = {0, 1, 2};
    shared_ptr<GeometryBatch> batch = make_shared<GeometryBatch>();
    ASSERT_TRUE(batch->LoadMeshFromData(points.size(), sizeof(points[0]), points.data(), nullptr, nullptr, nullptr,
                                        indices.size(), indices.data(), {1, 1, 1}, 0));
    Model m;
    // Set before construction, because the batch instance made there takes it over as its source
    // id, checked below as 4.
    m.SetExternalID(4, false);
    m.ConstructFromGeometryBatch(ModelConstructedState::COMPLETE, batch, 2, m_core.get());
    m.WaitForUpload();
    EXPECT_TRUE(IsDone(m));
    ASSERT_EQ(m.GetBatchCount(), 1u);
    // The model keeps the very batch it was given, so the upload shows up on the test's own
    // pointer as well.
    EXPECT_EQ(m.GetBatchList()[0]->GetBatch(), batch);
    EXPECT_EQ(m.GetBatchList()[0]->GetSourceExternalID(), 4);
    EXPECT_EQ(m.GetBatchList()[0]->GetFirstMaterialIDFromSource(), 2);
    EXPECT_TRUE(batch->RenderingResourcesCreated());
    // The maximum is taken per axis, so it need not be a vertex: (0, 50, 0) and (50, 0, 0) give
    // (50, 50, 0).
    EXPECT_EQ(m.GetAABB().GetMax(), math::Vector3T<float>(50, 50, 0));
}

TEST_F(ModelConstructionTest, TheCoreShutsDownOnlyOncePooledModelsAreGone) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    shared_ptr<Model> pooled = ModelPool::MakeShared();
    EXPECT_FALSE(Model::IsPoolEmpty());
    {
        tvk::test::AssertCapture asserts;
        // With a pooled model still alive, shutting down raises exactly one assertion. The inner
        // scope ends the capture before the pool is emptied.
        m_core->Shutdown();
        ASSERT_EQ(asserts.Count(), 1u);
        EXPECT_EQ(asserts.LastMessage(), "Model::IsPoolEmpty()");
    }
    pooled.reset();
    EXPECT_TRUE(Model::IsPoolEmpty());
}

class ModelQueryTest : public ModelConstructionTest {
protected:
    // The model's only batch drawn in red, bracketed by query object 0.
    void DrawMeasured(const Model& m, GeometryQuery& query) {
        GeometryBatch& batch = *m.GetBatchList()[0]->GetBatch();
        render::DrawCallState state = ClearedPicture();
        state.GetRenderPipelineState().SetShaderProgram(
            &PositionProgram("aVertexPosition_BoneLabel", GeometryBatchRenderer::GetVertexDecl(), "1.0, 0.0, 0.0"));
        state.SetInputAssemblerState(&batch.GetIAState(0));
        // Precondition: the caller has made the query instances, otherwise there is no object 0 to
        // begin.
        render::Query* object = query.GetQueryInstance(0);
        ASSERT_NE(object, nullptr);
        // Nothing but the one draw stands between Begin and End, so the result measures that draw
        // alone.
        object->Begin();
        m_core->GetGeometryBatchRenderer().DrawPrimitives(MW7Core::GetRenderContext(), state, batch, 0,
                                                          render::PRIMITIVE_TRIANGLES, {}, nullptr, 0, nullptr);
        object->End();
    }
};

TEST_F(ModelQueryTest, QueriesAroundAnUploadedBatchReadWhatItDrew) {
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    if (!caps.m_HardwareQueries || !caps.m_HardwareTimeQueries) GTEST_SKIP() << "no queries on this device";
    ASSERT_NO_FATAL_FAILURE(Ready());
    shared_ptr<Model> m = Build(ModelConstructedState::COMPLETE, Record({Triangle(0)}));
    m->WaitForUpload();
    ASSERT_TRUE(IsDone(*m));
    GeometryQueryManager& manager = m_core->GetGeometryQueryManager();
    for (render::QueryType type : {render::QueryType::SAMPLES_PASSED, render::QueryType::TIME_ELAPSED}) {
        shared_ptr<GeometryQuery> query = manager.Create(type, false);
        ASSERT_TRUE(query);
        m->SetGeometryQuery(query);
        // One query object per batch, which covers the index 0 that DrawMeasured asks for.
        ASSERT_TRUE(query->CreateQueryInstances(m->GetBatchCount()));
        for (int frame = 0; frame < 4; ++frame) ASSERT_NO_FATAL_FAILURE(DrawMeasured(*m, *query));
        // Waits until GL has carried out the draws, so that the result fetched next is there to be
        // read.
        glFinish();
        EXPECT_GT(query->FetchResult(), 0u) << int(type);
        EXPECT_TRUE(query->IsResultReady());
        // The triangle really was drawn.
        EXPECT_EQ(At(Picture(), 20, 20), kRed);
        m->SetGeometryQuery(nullptr);
    }
}

// A model dropped on the main thread mid-frame leaves its geometry and
// billboard instances and its atlas reference to the batch destroyer, which
// frees them in its "Flush" task after the frame; dropped elsewhere they go
// at once.
TEST_F(ModelConstructionTest, AModelDroppedOnTheMainThreadIsFreedAfterTheFrame) {
    Ready();
    using Geometry = graphicutils::BatchDestroyHelper<GeometryBatchInstancePtr>;
    using Billboards = graphicutils::BatchDestroyHelper<BillboardBatchInstancePtr>;
    using Atlas = graphicutils::BatchDestroyHelper<shared_ptr<TextureAtlasReference>>;
    // Two triangles of different materials. The test reads the number of batches back from the
    // finished model and does not assume that two are left.
    cachegen::EngineModelRecord record(2, 4, {Triangle(TEXTURED + 1), Triangle(PLAIN + 1)});
    cachegen::EngineBillboardBatchRecord billboards;
    billboards.materialPlusOne = PLAIN + 1;
    billboards.billboards.resize(2);
    record.billboardBatches.push_back(billboards);
    const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(record);
    auto live = [] {
        shareduniquedebug::SharedPoolInfo geometry, billboard;
        GeometryBatchInstancePool::GetUniquePoolInfo(geometry);
        BillboardBatchInstancePool::GetUniquePoolInfo(billboard);
        return std::make_pair(geometry.m_numLive, billboard.m_numLive);
    };
    // A baseline, since the pools are shared by the whole process; later counts are compared with
    // it and not with zero.
    const auto before = live();

    shared_ptr<Model> model = Build(ModelConstructedState::COMPLETE, bytes);
    model->WaitForUpload();
    ASSERT_TRUE(FramesUntil([&] { return model->IsReadyToRender(); }));
    const size_t batches = model->GetBatchList().size();
    ASSERT_GE(batches, 1u);
    ASSERT_EQ(model->GetBillboardBatchList().size(), 1u);
    ASSERT_EQ(model->GetTextureAtlasReferences().size(), 1u);
    m_core->BeginFrame();
    model.reset();
    ASSERT_TRUE(Geometry::Instance().UseDestroyList());
    EXPECT_EQ(Geometry::Instance().GetPendingCount(), batches);
    EXPECT_EQ(Billboards::Instance().GetPendingCount(), 1u);
    EXPECT_EQ(Atlas::Instance().GetPendingCount(), 1u);
    // The model is gone, but its geometry instances are still alive in the pending list, so the
    // live count has not dropped.
    EXPECT_EQ(live().first, before.first + batches);
    m_core->OnEndFrame();
    render::RenderDevice::Instance().OnEndFrame();
    // The freeing runs in a task, so the test polls. It waits for the live counts and also for the
    // in-flight counts, because both must settle before the second half can compare with the same
    // baseline.
    const bool freed = tvk::test::WaitFor([&] {
        return live() == before && Geometry::Instance().GetInFlightCount() == 0 &&
               Billboards::Instance().GetInFlightCount() == 0 && Atlas::Instance().GetPendingCount() == 0;
    });
    EXPECT_TRUE(freed);
    EXPECT_EQ(Geometry::Instance().GetPendingCount(), 0u);
    EXPECT_EQ(Billboards::Instance().GetPendingCount(), 0u);

    shared_ptr<Model> elsewhere = Build(ModelConstructedState::COMPLETE, bytes);
    elsewhere->WaitForUpload();
    // The lambda captures the pointer by reference, so the thread must be joined before the
    // pointer is looked at again or goes out of scope. No frame ends after this, yet the live
    // counts are back at the baseline at once.
    std::thread worker([&] { elsewhere.reset(); });
    worker.join();
    EXPECT_EQ(live(), before);
    EXPECT_EQ(Geometry::Instance().GetPendingCount(), 0u);
}

}  // namespace
}  // namespace tvk::graphics
