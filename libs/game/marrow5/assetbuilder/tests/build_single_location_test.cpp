// The single-location job on the real render asset builder over Mesa: a
// source model built by the model job from our engine model encoder, location
// records from our location encoder, the copy bent to sloped ground or tilted
// as a whole, and uploaded on the worker or on the owner thread as the device
// allows.
#include "game/marrow5/assetbuilder/jobs/buildlocation/build_single_location.h"

#include <gtest/gtest.h>

#include "cachegen/classic_record_encoder.h"
#include "game/marrow5/assetbuilder/tests/model_build_fixture.h"
#include "game/marrow5/types/loc_type.h"
#include "graphics/marrow7/model/location_helpers.h"
#include "hal/render/device/render_device.h"
#include "hal/render/device/render_device_caps.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using graphics::Model;
using graphics::ModelConstructedState;
using Heights = Array<Array<int>>;
using Matrix = math::Matrix44T<float>;

// The footprint is one tile by two, so a quarter turn visibly swaps its sides. A square one would
// hide a missing swap.
shared_ptr<LocType> Loc(cachegen::LocRecord record) {
    record.width = 1;
    record.length = 2;
    return test::DecodeLoc(7, record);
}
shared_ptr<LocType> Flat() { return Loc({}); }
shared_ptr<LocType> FollowFloor() {
    cachegen::LocRecord r;
    r.hillChange = true;
    return Loc(r);
}
// Keeps its shape; the tilt limits come from the parameter's four bytes.
shared_ptr<LocType> Keep(uint32_t parameter) {
    cachegen::LocRecord r;
    // The parameter is written most significant byte first: 0x04030201 gives 4, 3, 2, 1 after the
    // leading 162.
    r.raw = {162, uint8_t(parameter >> 24), uint8_t(parameter >> 16), uint8_t(parameter >> 8), uint8_t(parameter)};
    return Loc(r);
}
shared_ptr<LocType> Ceiling() {
    cachegen::LocRecord r;
    r.raw = {94};
    return Loc(r);
}

// Ground falling 40 a tile along x, the footprint's corners and beyond.
Heights Slope() {
    // The heights also change by 7 a tile along z, so mixing up the axes gives different ground:
    // h[2][1] is -80 + 7 = -73, while h[1][2] is -40 + 14 = -26.
    Heights h(4);
    for (size_t x = 0; x < 4; ++x) {
        h[x] = Array<int>(4);
        for (size_t z = 0; z < 4; ++z) h[x][z] = -40 * int(x) + 7 * int(z);
    }
    return h;
}

using test::Positions;
class BuildSingleLocationTest : public test::ModelBuildFixture {
protected:
    void SetUp() override {
        ModelBuildFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the engine is used.
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(Ready());
        m_part = test::Record({test::Triangle(), test::Triangle({0x2222})});
        // Baked but not uploaded, as a location's source model is held.
        auto source = Job(ModelConstructedState::DATA_MAT_AND_ATLAS, {&m_part});
        ASSERT_TRUE(Build(source));
        ASSERT_TRUE(source->IsSuccessful());
        // The jobs of a test share this one model, so a job that altered it would spoil the
        // comparisons that use it as the reference.
        m_source = source->GetConstructedAsset();
    }
    // Also runs after a skipped or failed SetUp, when m_source may still be empty; resetting it
    // then does nothing.
    void TearDown() override {
        m_source.reset();  // before the core that holds its atlas goes
        ModelBuildFixture::TearDown();
    }
    // The one type is passed for both type arguments, and the source model is always supplied.
    // Tests that leave one of them out construct the job directly.
    shared_ptr<BuildSingleLocationMain> Location(const shared_ptr<LocType>& type, Heights floor,
                                                 Heights ceiling = {}, Rotation90 rotation = Rotation90::NONE) {
        return bucket_make_shared<BuildSingleLocationMain>(SINGLE_LOCATION_PRIORITY, type, type, m_source, rotation,
                                                           3, std::move(floor), std::move(ceiling));
    }
    // Takes the job all the way to its end, the owner's part included. Use Worked() instead when
    // the worker's result has to be seen before that.
    bool Run(const shared_ptr<BuildSingleLocationMain>& job) {
        m_builder->SubmitJob(job);
        return FramesUntil([&] {
            m_builder->Service();
            return job->IsFinished();
        });
    }
    // The reference outlives the temporary pointer made by the cast, so it is good only as long as
    // the job keeps its final result.
    static const BuildSingleLocationResultData& Result(const BuildSingleLocationMain& job) {
        return *static_pointer_cast<BuildSingleLocationResultData>(job.GetFinalResult());
    }
    // The shape is read from the worker's result, uploads left to the owner.
    const BuildSingleLocationResultData* Worked(const shared_ptr<BuildSingleLocationMain>& job) {
        // The pointer is borrowed from the job and may be null, so callers check it before reading
        // through it.
        return WorkerResultWithoutUploads<BuildSingleLocationResultData>(job);
    }
    // Finishes a job left at its worker's end, waiting for its upload.
    void Finish(const shared_ptr<BuildSingleLocationMain>& job) {
        m_builder->Service();
        ASSERT_TRUE(job->IsFinished());
        ASSERT_TRUE(job->IsSuccessful());
        Result(*job).m_model->WaitForUpload();
    }
    Bytes m_part;
    shared_ptr<Model> m_source;
};

TEST_F(BuildSingleLocationTest, WithoutAHillChangeTheCopyIsUnchangedAndTheMatrixIdentity) {
    // The ground slopes, but the type asks for no hill change, so the heights must have no effect.
    auto job = Location(Flat(), Slope());
    const BuildSingleLocationResultData* result = Worked(job);
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->m_model, nullptr);
    EXPECT_NE(result->m_model, m_source);  // a copy, never the shared source
    EXPECT_EQ(Positions(*result->m_model), Positions(*m_source));
    EXPECT_FALSE(result->m_model->IsTransformed());
    EXPECT_FALSE(result->m_hillRotated);
    // A default-constructed matrix is the identity, which is what a location without a tilt has to
    // report.
    EXPECT_TRUE(result->m_hillRotateMatrix == Matrix());
    Finish(job);
}

TEST_F(BuildSingleLocationTest, AFlatLocationIsCopiedUnchangedWhateverItsHillChange) {
    const struct {
        const char* name;
        shared_ptr<LocType> type;
    } cases[] = {{"follow floor", FollowFloor()}, {"keep", Keep(0x04030201)}, {"ceiling", Ceiling()}};
    for (const auto& c : cases) {
        // Makes sure that the type really asks for a hill change; otherwise the unchanged copy
        // would prove nothing.
        ASSERT_NE(c.type->GetHillChangeType(), 0) << c.name;
        // The converse of the test above: the type wants to adapt, but both height arrays are
        // empty, so there is no ground to adapt to.
        auto job = Location(c.type, {}, {});
        const BuildSingleLocationResultData* result = Worked(job);
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_EQ(Positions(*result->m_model), Positions(*m_source)) << c.name;
        EXPECT_FALSE(result->m_model->IsTransformed()) << c.name;
        EXPECT_FALSE(result->m_hillRotated) << c.name;
        EXPECT_TRUE(result->m_hillRotateMatrix == Matrix()) << c.name;
        ASSERT_NO_FATAL_FAILURE(Finish(job)) << c.name;
    }
}

TEST_F(BuildSingleLocationTest, KeepingTheShapeTiltsByTheParameterBytesTimesFour) {
    auto job = Location(Keep(0x04030201), Slope(), {}, Rotation90::QUARTER);
    const BuildSingleLocationResultData* result = Worked(job);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->m_hillRotated);
    Matrix expected;
    // The limits are taken from the lowest byte upwards, each times four: 1, 2, 3, 4 become 4, 8,
    // 12, 16. Rotation, heights and the final 3 have to match what Location() gave the job, or the
    // matrices could differ.
    graphics::LocationHelpers::CalculateHillRotateMatrix(expected, 4, 8, 12, 16, Rotation90::QUARTER, Slope(), 3);
    EXPECT_TRUE(result->m_hillRotateMatrix == expected);
    // Without this check, two identity matrices would compare equal and the test would pass with
    // no tilt at all.
    EXPECT_FALSE(expected == Matrix());  // the slope does tilt it
    EXPECT_EQ(Positions(*result->m_model), Positions(*m_source));  // the model itself is not bent
    EXPECT_FALSE(result->m_model->IsTransformed());
    Finish(job);
}

TEST_F(BuildSingleLocationTest, FollowingTheFloorBendsTheCopyAndLeavesTheSource) {
    // Taken before the job runs, so that a change to the shared source can be told from a change
    // to the copy.
    const std::vector<math::Vector3T<float>> before = Positions(*m_source);
    auto job = Location(FollowFloor(), Slope());
    const BuildSingleLocationResultData* result = Worked(job);
    ASSERT_NE(result, nullptr);
    // A tile is 128 units, so the footprint of 1 by 2 tiles becomes 128 by 256.
    EXPECT_EQ(job->GetRequest()->m_footprintWidth, 128);
    EXPECT_EQ(job->GetRequest()->m_footprintLength, 256);
    const std::vector<math::Vector3T<float>> after = Positions(*result->m_model);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    EXPECT_EQ(Positions(*m_source), before);
    // Bending moves the vertices themselves, so no tilt is reported on top of it.
    EXPECT_FALSE(result->m_hillRotated);
    Finish(job);
}

TEST_F(BuildSingleLocationTest, TheFootprintTurnsWithTheRotation) {
    auto job = Location(Flat(), {}, {}, Rotation90::THREE_QUARTERS);
    ASSERT_TRUE(Run(job));
    // An odd number of quarter turns swaps the sides: 128 by 256 unrotated becomes 256 by 128.
    EXPECT_EQ(job->GetRequest()->m_footprintWidth, 256);
    EXPECT_EQ(job->GetRequest()->m_footprintLength, 128);
    Result(*job).m_model->WaitForUpload();
}

TEST_F(BuildSingleLocationTest, TheCopyIsUploadedOnTheWorkerOrElseOnTheOwnerThread) {
    ASSERT_TRUE(Device().GetDeviceCaps().m_MultithreadedBufferManagement);  // Mesa's
    for (bool multithreaded : {true, false}) {
        // Nothing in the loop lifts the override, so the pass that needs the capability runs
        // first.
        if (!multithreaded) Device().ApplyCapOverrides(render::CAP_OVERRIDE_MULTITHREADED_BUFFER_MANAGEMENT);
        auto job = Location(FollowFloor(), Slope());
        m_builder->SubmitJob(job);
        // One turn hands the job to a worker. The wait that follows does not service the builder,
        // so the job stays at STATE_WORKER_DONE and the owner cannot upload before the checks.
        m_builder->Service();
        ASSERT_TRUE(tvk::test::WaitFor([&] { return job->GetState() == AssetJob::STATE_WORKER_DONE; }));
        // The upload belongs to the copy; the shared source stays unloaded in both passes.
        EXPECT_FALSE(m_source->IsLoaded());
        // What the worker reached before the owner saw the result.
        const auto* worked = static_cast<const BuildSingleLocationResultData*>(job->GetWorkerResult().get());
        ASSERT_NE(worked, nullptr);
        EXPECT_EQ(worked->m_model->IsLoaded(), multithreaded);
        // The owner's turn: with the override in force, this is where the copy gets loaded, while
        // in the first pass the worker has already done it.
        m_builder->Service();
        ASSERT_TRUE(job->IsFinished());
        ASSERT_TRUE(job->IsSuccessful()) << multithreaded;
        const shared_ptr<Model>& copy = Result(*job).m_model;
        EXPECT_TRUE(copy->IsLoaded()) << multithreaded;
        copy->WaitForUpload();
    }
}

TEST_F(BuildSingleLocationTest, AJobWithoutItsModelOrTypesEndsMissing) {
    const shared_ptr<LocType> type = Flat();
    // Each job lacks exactly one input: the model, the first type, then the second type. Each is
    // therefore shown to be required by itself.
    shared_ptr<BuildSingleLocationMain> jobs[] = {
        bucket_make_shared<BuildSingleLocationMain>(1, type, type, nullptr, Rotation90::NONE, 0, Heights(), Heights()),
        bucket_make_shared<BuildSingleLocationMain>(1, nullptr, type, m_source, Rotation90::NONE, 0, Heights(),
                                                    Heights()),
        bucket_make_shared<BuildSingleLocationMain>(1, type, nullptr, m_source, Rotation90::NONE, 0, Heights(),
                                                    Heights())};
    for (const auto& job : jobs) {
        // The job still has to reach its end; the absent input shows in its outcome and does not
        // leave it waiting.
        ASSERT_TRUE(Run(job));
        EXPECT_TRUE(job->IsMissingData());
    }
}

}  // namespace
}  // namespace tvk::game
