/*
 * Checks how a chain of operations is resolved into one model, and which work from the previous
 * frame's buffer is taken over instead of repeated. The tests build an OperationBuffer step by
 * step, call Resolve with either null or an already resolved buffer, then inspect the result and
 * the per-step records. Reuse is proved by comparing pointers, since equal content alone would not
 * show whether a step ran again. The first tests use a counting probe; the later ones use real
 * model, transform, pose and mirror operations, and the last checks a ResolvedModel by itself.
 */
#include "quellmark/torvik3/dash3d/heptar/operation_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quellmark/torvik3/dash3d/heptar/operations.h"
#include "quellmark/torvik3/dash3d/heptar/pose_state_heptar.h"

namespace tvk::quellmark::dash3d {
namespace {

using ::tvk::graphics::Model;

// Stands for any kind: counts its applications, remembers the hint it was
// given and makes a new model each time, so reuse shows as pointer identity.
class ProbeOperation final : public Operation {
public:
    // Lives outside the operations so that the const Apply can write to it and all probes of one
    // buffer share one tally.
    struct Log {
        int applies = 0;
        // In order of application, not of step: with two steps reused, hints[0] belongs to step 2.
        std::vector<const OperationRecordEntry*> hints;
    };
    ProbeOperation(int id, Log& log) : Operation(TINT), m_id(id), m_log(log) {}
    ResolvedModel Apply(const ResolvedModel& input, const OperationRecordEntry* previous) const override {
        ++m_log.applies;
        m_log.hints.push_back(previous);
        return ResolvedModel(tvk::make_shared<Model>(), input.GetAnimationState(), input.GetLocalTransform());
    }
    // The type tag is tested before the downcast, which holds only while every TINT operation
    // compared here is a ProbeOperation. The log is left out, so probes from two frames with the
    // same id count as equal.
    bool IsEqual(const Operation& other) const override {
        return other.GetType() == TINT && static_cast<const ProbeOperation&>(other).m_id == m_id;
    }

private:
    int m_id;
    // A reference, so the log must be declared before the buffer whose probes write to it.
    Log& m_log;
};

// Makes new operation objects on every call, so two buffers never share a pointer at first and can
// match only through IsEqual.
OperationBuffer Probes(const std::vector<int>& ids, ProbeOperation::Log& log) {
    OperationBuffer b;
    for (int id : ids) b.AddOperation(tvk::make_shared<ProbeOperation>(id, log));
    return b;
}

TEST(OperationBufferResolve, AFreshBufferAppliesEveryStepFromTheDefaultInput) {
    ProbeOperation::Log log;
    const OperationBuffer b = Probes({1, 2, 3}, log);
    const ResolvedModel& r = b.Resolve(nullptr);
    EXPECT_EQ(log.applies, 3);
    for (const OperationRecordEntry* hint : log.hints) EXPECT_EQ(hint, nullptr);
    ASSERT_EQ(b.GetRecords().size(), 3u);
    EXPECT_FALSE(b.GetRecords()[0].GetInputModel().GetModel());  // the default input
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(b.GetRecords()[i].GetInputModel().GetModel(), b.GetRecords()[i - 1].GetOutputModel().GetModel());
    EXPECT_EQ(r.GetModel(), b.GetRecords()[2].GetOutputModel().GetModel());

    // Resolved once until the cache is cleared, whatever the previous buffer.
    ProbeOperation::Log other;
    const OperationBuffer prev = Probes({1}, other);
    prev.Resolve(nullptr);
    // Compares addresses: the second call must return the very same cached result. Its first step
    // equals that of prev, so resolving again would show in the count.
    EXPECT_EQ(&b.Resolve(&prev), &r);
    EXPECT_EQ(log.applies, 3);

    b.ClearCache();
    EXPECT_FALSE(b.IsResolved());
    b.Resolve(nullptr);
    EXPECT_EQ(log.applies, 6);
}

TEST(OperationBufferResolve, PreviousFramesStepsAreReusedUpToTheFirstDifference) {
    // In each row, applies is the size of now less reused.
    struct Case {
        const char* what;
        std::vector<int> now;
        int applies;
        size_t reused;  // leading steps taken over from the previous frame
        size_t hinted;  // steps after those applied with a previous step as hint
        bool sameResult;
    };
    const std::vector<int> before = {1, 2, 3, 4, 5};
    // In "third differs", 1 and 2 match and 9 does not, so steps 2 to 4 run. Steps 4 and 5 run
    // again although their ids are unchanged, because their input is new. In "one more", the sixth
    // step has no counterpart and so gets a null hint.
    const Case cases[] = {
        {"equal, same count", {1, 2, 3, 4, 5}, 0, 5, 0, true},
        {"third differs", {1, 2, 9, 4, 5}, 3, 2, 3, false},
        {"one more", {1, 2, 3, 4, 5, 6}, 1, 5, 0, false},
        {"two fewer", {1, 2, 3}, 0, 3, 0, false},
        {"first differs", {7, 2, 3, 4, 5}, 5, 0, 5, false},
    };
    for (const Case& c : cases) {
        ProbeOperation::Log then, now;
        const OperationBuffer prev = Probes(before, then);
        const ResolvedModel& last = prev.Resolve(nullptr);
        // Requested before the second Resolve, so that a copy exists to be handed on.
        const shared_ptr<Model> upload = last.GetUploadableModel();
        const OperationBuffer b = Probes(c.now, now);
        const ResolvedModel& r = b.Resolve(&prev);
        EXPECT_EQ(now.applies, c.applies) << c.what;
        ASSERT_EQ(b.GetRecords().size(), c.now.size()) << c.what;
        for (size_t i = 0; i < c.reused; ++i) {
            // The previous frame's operation object and output are kept.
            EXPECT_EQ(b.GetRecords()[i].GetOperation(), prev.GetRecords()[i].GetOperation()) << c.what << " " << i;
            EXPECT_EQ(b.GetRecords()[i].GetOutputModel().GetModel(), prev.GetRecords()[i].GetOutputModel().GetModel())
                << c.what;
        }
        for (size_t i = 0; i < size_t(now.applies); ++i) {
            // The hint must point at the record inside prev itself, at the same step index.
            const OperationRecordEntry* expected = i < c.hinted ? &prev.GetRecords()[c.reused + i] : nullptr;
            EXPECT_EQ(now.hints[i], expected) << c.what << " " << i;
            EXPECT_EQ(b.GetRecords()[c.reused + i].GetOperation(), b.GetOperations()[c.reused + i]) << c.what;
        }
        EXPECT_EQ(r.GetModel() == last.GetModel(), c.sameResult) << c.what;
        // The upload copy is handed on exactly when the final geometry is the same object.
        EXPECT_EQ(r.TryGetUploadableModel() == upload, c.sameResult) << c.what;
        // With three steps left, the result is the output of the old third record, not of the last
        // one.
        if (c.now.size() < before.size()) {
            EXPECT_EQ(r.GetModel(), prev.GetRecords()[c.now.size() - 1].GetOutputModel().GetModel()) << c.what;
        }
    }
}

TEST(OperationBufferResolve, UnchangedGeometryKeepsTheUploadCopyAcrossANewTransform) {
    const shared_ptr<Model> m = tvk::make_shared<Model>();
    math::Matrix44T<float> t1, t2;
    t1.m[3] = {1, 0, 0, 1};
    t2.m[3] = {2, 0, 0, 1};
    OperationBuffer prev, now;
    prev.AddOperation(tvk::make_shared<SetModelOperation>(m));
    prev.AddOperation(tvk::make_shared<TransformOperation>(t1));
    now.AddOperation(tvk::make_shared<SetModelOperation>(m));
    now.AddOperation(tvk::make_shared<TransformOperation>(t2));
    const shared_ptr<Model> upload = prev.Resolve(nullptr).GetUploadableModel();
    // Without this, two null pointers would satisfy the upload comparison below.
    ASSERT_TRUE(upload);
    EXPECT_NE(upload, m);
    const ResolvedModel& r = now.Resolve(&prev);
    EXPECT_EQ(r.GetModel(), m);
    EXPECT_EQ(r.TryGetUploadableModel(), upload);
    EXPECT_TRUE(r.GetLocalTransform() == t2);
    // The set-model step was reused from the previous frame.
    EXPECT_EQ(now.GetRecords()[0].GetOperation(), prev.GetRecords()[0].GetOperation());
}

TEST(OperationBufferResolve, ASetModelStepDiscardsPoseAndTransformBeforeIt) {
    const shared_ptr<Model> a = tvk::make_shared<Model>(), b = tvk::make_shared<Model>();
    math::Matrix44T<float> t;
    t.m[3] = {5, 6, 7, 1};
    OperationBuffer buffer;
    buffer.AddOperation(tvk::make_shared<SetModelOperation>(a));
    buffer.AddOperation(tvk::make_shared<TransformOperation>(t));
    buffer.AddOperation(tvk::make_shared<AnimateOperation>(tvk::make_shared<TransformedPoseStateHeptar>(math::Matrix43T<float>())));
    // Everything set up by the three steps above must be gone after this one.
    buffer.AddOperation(tvk::make_shared<SetModelOperation>(b));
    const ResolvedModel& r = buffer.Resolve(nullptr);
    EXPECT_EQ(r.GetModel(), b);
    EXPECT_FALSE(r.GetAnimationState());
    EXPECT_TRUE(r.GetLocalTransform() == math::Matrix44T<float>());
}

TEST(OperationBufferResolve, TransformsAccumulateAfterTheExistingOneWithoutCopying) {
    const shared_ptr<Model> m = tvk::make_shared<Model>();
    math::Matrix44T<float> move, scale;
    move.m[3] = {1, 0, 0, 1};
    scale.SetToDiagonal(2, 2, 2);
    OperationBuffer buffer;
    buffer.AddOperation(tvk::make_shared<SetModelOperation>(m));
    buffer.AddOperation(tvk::make_shared<TransformOperation>(move));
    buffer.AddOperation(tvk::make_shared<TransformOperation>(scale));
    const ResolvedModel& r = buffer.Resolve(nullptr);
    EXPECT_EQ(r.GetModel(), m);
    // (1,1,1) moves to (2,1,1) and scales to (4,2,2); the opposite order would give (3,2,2).
    const math::Vector3T<float> p = math::Vector3T<float>(1, 1, 1) * r.GetLocalTransform();
    EXPECT_EQ(p, math::Vector3T<float>(4, 2, 2));  // moved first, then scaled
}

TEST(OperationBufferResolve, AResolvedBuffersBoxIsTheResolvedModelsMovedByItsTransform) {
    const shared_ptr<Model> m = tvk::make_shared<Model>();
    shared_ptr<::tvk::graphics::GeometryBatch> b = tvk::make_shared<::tvk::graphics::GeometryBatch>();
    b->GetVertexDataBufferPos() = {{0, 0, 0}, {2, 3, 4}};
    m->AddBatch(b);
    math::Matrix44T<float> t;
    t.m[3] = {10, 0, 0, 1};
    OperationBuffer buffer;
    buffer.AddOperation(tvk::make_shared<SetModelOperation>(m));
    buffer.AddOperation(tvk::make_shared<MirrorOperation>());
    buffer.AddOperation(tvk::make_shared<TransformOperation>(t));
    buffer.Resolve(nullptr);
    const math::AABB box = buffer.ResolveAABB();
    // Mirroring turns the z range 0 to 4 into -4 to 0, then the move shifts x from 0 to 2 into 10
    // to 12. Minimum and maximum have to be sorted again after the mirror.
    EXPECT_EQ(box.GetMin(), math::Vector3T<float>(10, 0, -4));
    EXPECT_EQ(box.GetMax(), math::Vector3T<float>(12, 3, 0));
}

TEST(ResolvedModelTest, WorldTransformTurnsAQuarterAboutTheVerticalAndMoves) {
    const ResolvedModel r;
    const math::Matrix44T<float> w = r.GetWorldTransform(512, 10, 20, 30);
    const math::Vector3T<float> p = math::Vector3T<float>(1, 0, 0) * w;
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 20.0f, 1e-5f);
    // The turned point lies one unit from 30 along z; the absolute value accepts 29 or 31, so the
    // direction of the turn is left open.
    EXPECT_NEAR(std::fabs(p.z - 30.0f), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
