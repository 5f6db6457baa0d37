// The model job against a real engine core on Mesa, its worker threads each
// with a secondary context: model records from our engine model encoder,
// edited part by part, welded across parts, constructed as far as the
// worker may and finished on the owner thread when the device cannot manage
// buffers from several threads.
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "cachegen/engine_model_encoder.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/tests/model_build_fixture.h"
#include "hal/render/device/render_device.h"
#include "hal/render/device/render_device_caps.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using graphics::Model;
using graphics::ModelConstructedState;
using Bytes = std::vector<uint8_t>;

using test::Record;
using test::Triangle;

// A triangle whose first vertex is on bone 5, and the same triangle with no
// bones of its own.
cachegen::EngineBatchRecord Boned() {
    cachegen::EngineBatchRecord b = Triangle();
    b.flags = 1 | 8;
    b.bones = {5, 5, 6};
    return b;
}
// The vertices come from the same Triangle() as Boned(), so the two records lie on top of each
// other and differ only in their bones. That is what gives welding something to carry across.
cachegen::EngineBatchRecord Unboned() {
    cachegen::EngineBatchRecord b = Triangle();
    b.flags = 1 | 8;
    b.bones = {-1, -1, -1};
    return b;
}

class BuildModelTest : public test::ModelBuildFixture {
protected:
    // The result refers into the batch's own buffer, so the model has to stay alive while it is
    // read.
    static const std::vector<uint16_t>& Colours(const Model& m, size_t batch = 0) {
        return m.GetBatchList()[batch]->GetBatch()->GetFaceHSLBuffer();
    }
};

// The job is submitted before Ready(), so servicing the builder has to leave it queued. Once the
// engine is up, the same job runs through without being submitted again.
TEST_F(BuildModelTest, TheJobWaitsForTheEngineBeforeItGoesToAWorker) {
    const Bytes part = Record({Triangle()});
    auto job = Job(ModelConstructedState::DATA, {&part});
    m_builder->SubmitJob(job);
    for (int i = 0; i < 3; ++i) m_builder->Service();
    EXPECT_EQ(job->GetState(), AssetJob::STATE_QUEUED);
    ASSERT_NO_FATAL_FAILURE(Ready());
    // The builder is serviced inside the predicate because a job does not finish on the worker
    // alone: the owner thread has to pick up the worker's result.
    ASSERT_TRUE(FramesUntil([&] {
        m_builder->Service();
        return job->IsFinished();
    }));
    EXPECT_TRUE(job->IsSuccessful());
    EXPECT_TRUE(job->IsAssetConstructed());
}

TEST_F(BuildModelTest, RecolourPairsWithASideOfMinusOneAreSkipped) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    const Bytes part = Record({Triangle({3, 7, 9})});
    auto job = Job(ModelConstructedState::DATA, {&part});
    // (-1, 5) and (7, -1) skipped, (3, 5) applied.
    job->SetModelRecolour({{-1, 5, 7, -1, 3, 5}});
    // A second way of recolouring, given as parallel arrays, is set on the same job to show that
    // both take effect together.
    Array<uint16_t> from(1), to(1);
    from[0] = 9;
    to[0] = 11;
    job->SetRecolor(from, to);
    ASSERT_TRUE(Build(job));
    ASSERT_TRUE(job->IsSuccessful());
    // Face 3 becomes 5 by the pair list, face 7 stays because its pair has -1 as the target, and
    // face 9 becomes 11 by the arrays.
    EXPECT_EQ(Colours(*job->GetConstructedAsset()), (std::vector<uint16_t>{5, 7, 11}));
}

TEST_F(BuildModelTest, OnePartUnchangedIsAppendedWithoutTransforms) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    const Bytes part = Record({Triangle()});
    auto job = Job(ModelConstructedState::DATA, {&part});
    // Identity values are set explicitly, so the job has to recognise that they change nothing.
    // Leaving the setters out would not test that.
    job->SetScale({1.0f});
    job->SetRotation({{0, 0, 0}});
    job->SetTranslation({{0, 0, 0}});
    ASSERT_TRUE(Build(job));
    const Model& m = *job->GetConstructedAsset();
    ASSERT_EQ(m.GetBatchCount(), 1u);
    EXPECT_FALSE(m.IsTransformed());
    EXPECT_EQ(m.GetConstructedState(), ModelConstructedState::DATA);
    EXPECT_EQ(m.GetBatchList()[0]->GetBatch()->GetVertexDataBuffer()[0].colour[3], 0);  // not baked
    EXPECT_EQ(m.GetAABB().GetMax().y, 90.0f);

    // The top of the box goes from 90 to 90 * 2 + 10 = 190, so scaling comes before translation.
    // The other order would give (90 + 10) * 2 = 200.
    auto moved = Job(ModelConstructedState::DATA, {&part});
    moved->SetScale({2.0f});
    moved->SetTranslation({{0, 10, 0}});
    ASSERT_TRUE(Build(moved));
    EXPECT_EQ(moved->GetConstructedAsset()->GetAABB().GetMax().y, 190.0f);
}

TEST_F(BuildModelTest, PartsAreWeldedAcrossEachOtherButASinglePartIsNot) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    const Bytes boned = Record({Boned()});
    const Bytes unboned = Record({Unboned()});
    // The same two batches as above, but inside one record. With welding on, this separates
    // welding across parts from welding within a part.
    const Bytes both = Record({Boned(), Unboned()});
    struct Case {
        const char* name;
        std::vector<const Bytes*> parts;
        bool welding;
        bool welded;
    } const cases[] = {
        {"two parts", {&boned, &unboned}, true, true},
        {"two parts, welding off", {&boned, &unboned}, false, false},
        {"one part of both batches", {&both}, true, false},
    };
    for (const Case& c : cases) {
        // The switch is a static member shared by all models, so it is set before each job is
        // built and turned on again after the loop for whatever runs next.
        Model::m_DoModelWelding = c.welding;
        auto job = Job(ModelConstructedState::DATA, c.parts);
        ASSERT_TRUE(Build(job)) << c.name;
        const Model& m = *job->GetConstructedAsset();
        ASSERT_EQ(m.GetBatchCount(), 2u) << c.name;
        // The second batch's first vertex takes the first batch's bone.
        EXPECT_EQ(m.GetBatchList()[1]->GetBatch()->GetBoneIDMap().count(5), c.welded ? 1u : 0u) << c.name;
    }
    Model::m_DoModelWelding = true;
}

TEST_F(BuildModelTest, AmountTwoStopsAfterTheColoursAreBaked) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    const Bytes part = Record({Triangle()});
    auto job = Job(ModelConstructedState::DATA_AND_MAT, {&part});
    // The request starts with an empty model and is tied to the job before it runs. It is checked
    // after the owner's turn, when it has to hold the very model the worker filled.
    BuildRequest<Model, BuildModelMain> request(shared_ptr<Model>(), job);
    // Stops with the worker finished but the result not yet taken by the owner, so the state read
    // next is the worker's own work.
    ASSERT_TRUE(UntilWorkerDone(job));
    const shared_ptr<Model>& model = job->GetRequest()->m_model;
    EXPECT_EQ(model->GetConstructedState(), ModelConstructedState::DATA_AND_MAT);
    // Baked: the face colour is in the vertices, whole (alpha 255).
    EXPECT_EQ(model->GetBatchList()[0]->GetBatch()->GetVertexDataBuffer()[0].colour[3], 255);
    // The owner's turn finishes the job and must not push the model past the amount asked for.
    m_builder->Service();
    ASSERT_TRUE(job->IsFinished());
    EXPECT_TRUE(job->IsAssetConstructed());
    EXPECT_EQ(model->GetConstructedState(), ModelConstructedState::DATA_AND_MAT);
    EXPECT_TRUE(request.IsTaskDone());
    EXPECT_EQ(request.GetObj(), model);
}

TEST_F(BuildModelTest, AmountFourUploadsOnTheWorkerOrElseOnTheOwnerThread) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    // The first pass relies on this capability. Without it the worker could not upload and the
    // loop would fail for an unrelated reason.
    ASSERT_TRUE(Device().GetDeviceCaps().m_MultithreadedBufferManagement);  // Mesa's
    const Bytes part = Record({Triangle(), Triangle({0x2222})});
    // The multithreaded pass has to come first: the override is applied to the device and nothing
    // in the loop lifts it again.
    for (bool multithreaded : {true, false}) {
        if (!multithreaded) Device().ApplyCapOverrides(render::CAP_OVERRIDE_MULTITHREADED_BUFFER_MANAGEMENT);
        auto job = Job(ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD, {&part});
        ASSERT_TRUE(UntilWorkerDone(job)) << multithreaded;
        // The state is compared with >= because a model loaded by the worker may already have
        // moved on towards COMPLETE. With the override the worker has to stop below the loaded
        // state.
        const shared_ptr<Model>& model = job->GetRequest()->m_model;
        // What the worker reached before the owner saw the result.
        EXPECT_EQ(model->GetConstructedState() >= ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD, multithreaded);
        m_builder->Service();
        ASSERT_TRUE(job->IsFinished());
        EXPECT_TRUE(job->IsAssetConstructed()) << multithreaded;
        // Finishing the job does not mean that the upload has ended, so COMPLETE is checked only
        // after this wait.
        model->WaitForUpload();
        EXPECT_EQ(model->GetConstructedState(), ModelConstructedState::COMPLETE) << multithreaded;
        EXPECT_TRUE(model->IsUploaded()) << multithreaded;
    }
}

TEST_F(BuildModelTest, APartThatDoesNotReadIsLeftOutAndTheRestBuilds) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    tvk::test::LogCapture log;
    const Bytes good = Record({Triangle()});
    // Half of a valid record, placed first in the part list, which is why the log line names part
    // 0. The intact part then supplies the single batch.
    const Bytes cut(good.begin(), good.begin() + long(good.size() / 2));
    auto job = Job(ModelConstructedState::DATA_AND_MAT, {&cut, &good});
    ASSERT_TRUE(Build(job));
    EXPECT_TRUE(job->IsSuccessful());
    EXPECT_EQ(job->GetConstructedAsset()->GetBatchCount(), 1u);
    EXPECT_EQ(log.Count("model part 0 does not read; it is left out"), 1u);
}

TEST_F(BuildModelTest, AJobWithoutATargetModelFails) {
    ASSERT_NO_FATAL_FAILURE(Ready());
    const Bytes part = Record({Triangle()});
    // The empty pointer takes the place of the target model the job would build into.
    auto job = Job(ModelConstructedState::DATA, {&part}, shared_ptr<Model>());
    BuildRequest<Model, BuildModelMain> request(make_shared<Model>(), job);
    // Build() returning true says that the job ended, not that it succeeded; the result is checked
    // separately.
    ASSERT_TRUE(Build(job));
    EXPECT_EQ(job->GetResult(), ASSET_JOB_RESULT_FAILED);
    EXPECT_FALSE(job->IsAssetConstructed());
    EXPECT_FALSE(request.IsTaskDone());
    // The request was given a model of its own, yet after the failure it is empty and not done.
    EXPECT_TRUE(request.IsEmpty());
}

}  // namespace
}  // namespace tvk::game
