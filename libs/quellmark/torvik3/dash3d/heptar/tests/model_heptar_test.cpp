/*
 * Records classic-style calls (move, turn, recolour, light, combine, animate) on unlit and lit
 * models and checks the operations they leave in the model's buffer, then checks what resolving
 * that buffer yields. A test wraps a small engine model, makes calls, and reads the list back by
 * position: the set-model operation comes first, so the first edit sits at index 1. Shared
 * lighting departs from this, since its pending requests are folded in when the buffer is read and
 * take over the front entry. Copies share one buffer until one of them records. Classic y grows
 * downward and engine y upward, so many expected values have y negated.
 */
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "anim_fixture.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/dash3d/heptar/pose_state_heptar.h"

namespace tvk::quellmark::dash3d {
namespace {

using ::tvk::graphics::GeometryBatch;
using ::tvk::graphics::Model;

// An engine model of one batch spanning min to max.
shared_ptr<Model> BoxModel(math::Vector3T<float> min, math::Vector3T<float> max) {
    // Two opposite corners are the whole geometry. They are enough to fix the bounding box; there
    // are no faces, normals or colours, so this model suits tests that look at recordings and
    // boxes, not at resolved faces.
    shared_ptr<Model> m = make_shared<Model>();
    shared_ptr<GeometryBatch> b = make_shared<GeometryBatch>();
    b->GetVertexDataBufferPos() = {{min.x, min.y, min.z}, {max.x, max.y, max.z}};
    m->AddBatch(b);
    return m;
}

// Makes a new engine model on each call, so two results differ in their model as well as in their
// edits.
shared_ptr<ModelHeptarUnlit> Unlit() { return make_shared<ModelHeptarUnlit>(BoxModel({0, 0, 0}, {1, 1, 1}), false); }

// Reading through GetOperationBuffer folds pending shared lighting into the list first; use
// PeekOperations to see the list before that. Call this again after an edit, because an edit on a
// shared buffer moves the model on to another one.
const OperationBuffer::OperationList& Ops(const ModelHeptarUnlit& m) {
    return m.GetCommon().GetOperationBuffer().GetOperations();
}
const OperationBuffer::OperationList& Ops(const ModelHeptarLit& m) {
    return m.GetCommon().GetOperationBuffer().GetOperations();
}

// The cast is unchecked: the caller has to know from the recording order, or from GetType, which
// kind sits at that index.
template <class Op>
const Op& As(const shared_ptr<Operation>& op) {
    return static_cast<const Op&>(*op);
}

// Points are row vectors on the left of the matrix, so a matrix's translation lies in its fourth
// row.
math::Vector3T<float> Moved(const math::Matrix44T<float>& m, math::Vector3T<float> p) { return p * m; }

void ExpectNear(math::Vector3T<float> a, math::Vector3T<float> b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(ModelHeptar, TransformsRecordInTheEnginesSpaceAndNoOpsRecordNothing) {
    shared_ptr<ModelHeptarUnlit> m = Unlit();
    ASSERT_EQ(Ops(*m).size(), 1u);
    EXPECT_EQ(Ops(*m)[0]->GetType(), Operation::SET_MODEL);
    // A zero move and zero turns are dropped while recording, so the list keeps its single
    // set-model entry.
    m->Translate(0, 0, 0);
    m->RotateYAxis(0);
    m->RotateXAxis(0);
    EXPECT_EQ(Ops(*m).size(), 1u);

    // 128 / 128 = 1 makes this an identity scale too, yet it is recorded: unlike the zero calls
    // above, it adds an entry, whose matrix is the identity.
    m->Resize(128, 128, 128);
    ASSERT_EQ(Ops(*m).size(), 2u);
    EXPECT_TRUE(*Ops(*m)[1] == TransformOperation(math::Matrix44T<float>()));

    // The matrix that `record` leaves behind must take `from` to `to`, both in engine space. The
    // member is a plain function pointer, so the lambdas in the table can't capture anything.
    struct Case {
        const char* what;
        void (*record)(ModelHeptarUnlit&);
        math::Vector3T<float> from, to;
    };
    // The scale row divides its first three arguments by the fourth: 256 / 128 = 2, 64 / 128 =
    // 0.5, 128 / 128 = 1. The angle 512 is a quarter of a full turn of 2048.
    const Case cases[] = {
        {"quarter turn", [](ModelHeptarUnlit& u) { u.Rotate90(); }, {1, 0, 0}, {0, 0, -1}},
        {"translate, y negated", [](ModelHeptarUnlit& u) { u.Translate(10, 20, 30); }, {0, 0, 0}, {10, -20, 30}},
        {"scale over a divisor", [](ModelHeptarUnlit& u) { u.ResizePrecise(256, 64, 128, 128); }, {1, 1, 1},
         {2, 0.5f, 1}},
        // Classic y grows downward: a quarter turn about x takes classic +z to
        // classic -y, which is engine +y.
        {"turn about x", [](ModelHeptarUnlit& u) { u.RotateXAxis(512); }, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // A new model for each case keeps the transform at index 1 and free of the earlier cases'
        // edits.
        shared_ptr<ModelHeptarUnlit> u = Unlit();
        c.record(*u);
        ASSERT_EQ(Ops(*u).size(), 2u) << c.what;
        ASSERT_EQ(Ops(*u)[1]->GetType(), Operation::TRANSFORM) << c.what;
        SCOPED_TRACE(c.what);
        ExpectNear(Moved(As<TransformOperation>(Ops(*u)[1]).GetMatrix(), c.from), c.to);
    }
}

TEST(ModelHeptar, RecoloursMergeOnAPrivateBufferAndCopiesDivergeOnWrite) {
    shared_ptr<ModelHeptarUnlit> m = Unlit();
    // The second call adds its pair to the operation the first one made, so two recolours leave
    // one entry: (1, 2) as its own pair and (3, 4) as an appended one.
    m->Recolour(1, 2);
    m->Recolour(3, 4);
    ASSERT_EQ(Ops(*m).size(), 2u);
    const RecolourOperation& merged = As<RecolourOperation>(Ops(*m)[1]);
    EXPECT_EQ(merged.GetFrom(), 1);
    ASSERT_EQ(merged.GetMoreColours().size(), 1u);
    EXPECT_EQ(merged.GetMoreColours()[0].to, 4);

    // After a copy the next recolour copies the list instead of merging into
    // the operation both share; the one after that merges again.
    shared_ptr<ModelHeptarUnlit> copy = m->Copy();
    m->Recolour(5, 6);
    EXPECT_EQ(Ops(*m).size(), 3u);
    EXPECT_EQ(Ops(*copy).size(), 2u);
    EXPECT_EQ(As<RecolourOperation>(Ops(*copy)[1]).GetMoreColours().size(), 1u);
    m->Recolour(7, 8);
    EXPECT_EQ(Ops(*m).size(), 3u);
    // Index 2 was started by (5, 6) after the copy and then took (7, 8) as its one appended pair;
    // index 1 still holds (1, 2) and (3, 4).
    EXPECT_EQ(As<RecolourOperation>(Ops(*m)[2]).GetMoreColours().size(), 1u);
    // Recolours are the same edit only with the same pairs, appended ones included.
    EXPECT_FALSE(*Ops(*m)[1] == RecolourOperation(1, 2));
    EXPECT_TRUE(RecolourOperation(1, 2) == RecolourOperation(1, 2));
    EXPECT_FALSE(*Ops(*m)[1] == RecolourOperation(1, 3));
    EXPECT_TRUE(*Ops(*m)[1] == *Ops(*m)[1]);
    // Comparing two different kinds has to give false, not read one kind's fields as the other's.
    EXPECT_FALSE(*Ops(*m)[1] == RetextureOperation(1, 2));
}

TEST(ModelHeptar, LightingAppendingAndAnimationRecordWhatTheyShould) {
    shared_ptr<ModelHeptarUnlit> u = Unlit();
    shared_ptr<ModelLit> plain = u->Light(64, 768, -50, -10, -50);
    ModelHeptarLit& lit = static_cast<ModelHeptarLit&>(*plain);
    EXPECT_TRUE(lit.IsForHeptar());
    EXPECT_EQ(Ops(lit).size(), 1u);  // the engine lights it itself

    // The query is static and outlives this model, so it is cleared straight after the call. Left
    // in place, it would make later Light calls record an extra operation as well.
    ModelHeptarUnlit::SetBakedVertexLightingQuery([] { return true; });
    shared_ptr<ModelLit> baked = u->Light(64, 768, -50, -10, -50);
    ModelHeptarUnlit::SetBakedVertexLightingQuery(nullptr);
    const auto& bakedOps = Ops(static_cast<ModelHeptarLit&>(*baked));
    ASSERT_EQ(bakedOps.size(), 2u);
    // The direction goes in as (-50, -10, -50) and is kept with y negated.
    EXPECT_EQ(As<LightOperation>(bakedOps[1]).GetLight(), math::Vector3T<int>(-50, 10, -50));

    // Two appends merge into one combine of both parts.
    shared_ptr<ModelHeptarLit> a = lit.Copy(), b = lit.Copy();
    // This edit gives b a list of its own, so the two appended parts are not the same recording.
    b->Translate(1, 0, 0);
    shared_ptr<ModelLit> target = lit.CopyForAnim(false, 1);
    ModelHeptarLit& t = static_cast<ModelHeptarLit&>(*target);
    EXPECT_TRUE(t.GetCommon().IsDynamic());
    t.AppendModel(a.get());
    t.AppendModel(b.get());
    // The set-model entry plus one combine: the second append adds its buffer to the combine the
    // first one recorded.
    ASSERT_EQ(Ops(t).size(), 2u);
    EXPECT_EQ(As<CombineOperation>(Ops(t)[1]).GetBuffers().size(), 2u);
    EXPECT_EQ(Ops(lit).size(), 1u);  // recording on the copy left the source alone

    // Key frames with pose false record nothing.
    const shared_ptr<QuellmarkAnimKeyFrameSet> keys =
        test::ReadyKeyFrameSet(test::TransparencyBaseWithOneJoint(), {test::FlatCurve(1, 0, 4, 7.0f)});
    ASSERT_TRUE(keys);
    t.MaskAnimate(keys->GetBase(), keys, 3, Array<bool>{true}, true, false);
    EXPECT_EQ(Ops(t).size(), 2u);
    t.MaskAnimate(keys->GetBase(), keys, 3, Array<bool>{true}, true, true);
    t.Animate(keys, 4);
    ASSERT_EQ(Ops(t).size(), 4u);
    EXPECT_EQ(Ops(t)[2]->GetType(), Operation::ANIMATE);
    EXPECT_FALSE(*Ops(t)[2] == *Ops(t)[3]);  // another frame

    // A split is two masked frame animations over one copied list.
    const std::unique_ptr<test::FrameStore> store =
        test::StoreOf({{test::BaseBytes({1, 1}, {{0}, {1}}), {0, {1, 1}, {1, 1}, {}}}});
    const shared_ptr<AnimFrameSet> frames = test::LoadSet(*store);
    ASSERT_TRUE(frames);
    // 9999999 ends the list. The copy takes 1 and the end value, two entries, and leaves 42
    // behind.
    const int interleave[] = {1, 9999999, 42};
    // Both halves use the same frame set and index here, so the invert flag is what tells the two
    // recorded operations apart.
    t.SplitAnimate(frames, 0, frames, 0, interleave);
    ASSERT_EQ(Ops(t).size(), 6u);
    const DashAnimateOperation& first = As<DashAnimateOperation>(Ops(t)[4]);
    const DashAnimateOperation& second = As<DashAnimateOperation>(Ops(t)[5]);
    ASSERT_TRUE(first.GetMask());
    EXPECT_EQ(first.GetMask()->size(), 2u);  // through the end value, no further
    EXPECT_FALSE(first.GetInvertMask());
    EXPECT_TRUE(second.GetInvertMask());
}

TEST(ModelHeptar, BoxesComeFromTheEditsAndAreCached) {
    shared_ptr<Model> engine = BoxModel({-3, -1, -4}, {3, 10, 4});
    ModelHeptarUnlit only(engine, false);
    math::AABB box = only.GetCommon().GetOperationBuffer().ResolveAABB();
    EXPECT_EQ(box.GetMin(), math::Vector3T<float>(-3, -1, -4));

    shared_ptr<ModelLit> lit = ModelHeptarUnlit(engine, false).Light(0, 0, 0, 0, 0);
    ModelHeptarLit& l = static_cast<ModelHeptarLit&>(*lit);
    l.Translate(0, -5, 0);  // engine y up: +5
    // x runs from -3 to 3 and z from -4 to 4, so the farthest corner is sqrt(9 + 16) = 5 from the
    // vertical axis.
    EXPECT_EQ(l.GetRadiusCylinder(), 5);  // half the diagonal of 6 by 8
    // The top of the box was at 10 and has moved up by 5.
    EXPECT_EQ(l.m_height, 15);
    // The box is cached with the buffer: a later edit on this private buffer keeps it.
    l.Translate(0, -5, 0);
    // The two moves now put the top at 20, but the box worked out after the first one is still
    // returned.
    EXPECT_EQ(l.GetCommon().GetOperationBuffer().ResolveAABB().GetMax().y, 15.0f);
    // A copy that records gets a new buffer, and its own box.
    shared_ptr<ModelHeptarLit> c = l.Copy();
    c->Translate(100, 0, 0);
    // The new box counts the whole list: x is 3 + 100 = 103, and y is 10 + 5 + 5 = 20, with the
    // second move that the source's cached box leaves out.
    EXPECT_EQ(c->GetCommon().GetOperationBuffer().ResolveAABB().GetMax().x, 103.0f);
    EXPECT_EQ(c->GetCommon().GetOperationBuffer().ResolveAABB().GetMax().y, 20.0f);
}

TEST(ModelHeptar, SharedLightingIsFoldedInBeforeTheNextEdit) {
    shared_ptr<ModelHeptarUnlit> a = Unlit(), b = Unlit();
    // Recolouring 9 to 9 is still recorded. It gives b two operations against a's one, so the
    // buffers held by the shared lighting can be told apart by their counts.
    b->Recolour(9, 9);
    ModelHeptarUnlit::ShareLight(*a, *b, 128, 16, -128, true);
    EXPECT_EQ(a->GetCommon().PeekOperations().GetOperationCount(), 1u);  // still pending
    // Recording forces the fold: the set-model entry moves into the shared-lighting operation's
    // vertex source, which becomes index 0, and the mirror follows it.
    a->Mirror();
    ASSERT_EQ(Ops(*a).size(), 2u);
    ASSERT_EQ(Ops(*a)[0]->GetType(), Operation::SHARE_LIGHT);
    EXPECT_EQ(Ops(*a)[1]->GetType(), Operation::MIRROR);
    const ShareLightOperation& s = As<ShareLightOperation>(Ops(*a)[0]);
    EXPECT_EQ(s.GetVertexSource()->GetBuffer().GetOperationCount(), 1u);  // a's edits when it first shared
    ASSERT_EQ(s.GetRequests().size(), 1u);
    // The offset (128, 16, -128) is kept with y negated. The request in b holds the opposite
    // vector, (-128, 16, 128), since a lies the other way from b.
    EXPECT_EQ(s.GetRequests()[0].m_offset, math::Vector3T<int>(128, -16, -128));
    EXPECT_EQ(s.GetRequests()[0].m_cache->GetBuffer().GetOperationCount(), 2u);  // b's
    // b's request is folded when its buffer is read.
    ASSERT_EQ(Ops(*b).size(), 1u);
    EXPECT_EQ(As<ShareLightOperation>(Ops(*b)[0]).GetRequests()[0].m_offset, math::Vector3T<int>(-128, 16, 128));

    a->PrepareForShareLight(64, 768);
    EXPECT_TRUE(static_cast<ModelHeptarUnlit&>(*a->CopyForShareLight()).GetCommon().GetShareLightBuffer().IsPrepared());
    // Hill skew carries whether the model was prepared for shared lighting.
    shared_ptr<ModelUnlit> skewed = a->HillSkewCopy(2, 640, -8, 320, 5);
    const auto& skewOps = Ops(static_cast<ModelHeptarUnlit&>(*skewed));
    ASSERT_EQ(skewOps.size(), 3u);
    const HillSkewOperation& skew = As<HillSkewOperation>(skewOps[2]);
    EXPECT_EQ(skew.GetPosition(), math::Vector3T<int>(640, -8, 320));
    EXPECT_EQ(skew.GetLevel(), 2);
    EXPECT_TRUE(skew.GetShareLightPrepared());
    EXPECT_EQ(Ops(*a).size(), 2u);
}

TEST(ModelHeptar, CombineCopiesTheFirstAndRecordsTheRest) {
    shared_ptr<ModelHeptarUnlit> a = Unlit(), b = Unlit(), c = Unlit();
    // The null entry is skipped: a is copied as the base, and b and c become the two buffers of
    // one combine.
    shared_ptr<ModelUnlit> all = ModelHeptarUnlit::Combine({a, nullptr, b, c});
    ASSERT_TRUE(all);
    const auto& ops = Ops(static_cast<ModelHeptarUnlit&>(*all));
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(As<CombineOperation>(ops[1]).GetBuffers().size(), 2u);
    EXPECT_EQ(Ops(*a).size(), 1u);
    shared_ptr<ModelUnlit> one = ModelHeptarUnlit::Combine({a});
    // A list of one model still records a combine, with no parts in it; an empty list gives null.
    EXPECT_TRUE(As<CombineOperation>(Ops(static_cast<ModelHeptarUnlit&>(*one))[1]).GetBuffers().empty());
    EXPECT_FALSE(ModelHeptarUnlit::Combine({}));
}

TEST(ModelHeptar, BuffersCompareEditByEdit) {
    const shared_ptr<Model> engine = BoxModel({0, 0, 0}, {1, 1, 1});
    auto record = [&](std::initializer_list<int> recolours) {
        ModelHeptarUnlit m(engine, false);
        for (int c : recolours) {
            m.Recolour(int16_t(c), 0);
            m.Mirror();  // keeps the recolours apart
        }
        // The lambda's return type is deduced without a reference, so this hands back a copy of
        // the buffer that outlives m.
        return m.GetCommon().GetOperationBuffer();
    };
    struct Case {
        OperationBuffer a, b;
        bool equal;
    };
    const Case cases[] = {
        {record({1, 2}), record({1, 2}), true},
        {record({1, 2}), record({1, 3}), false},
        {record({1}), record({1, 2}), false},
        {record({}), OperationBuffer(), false},  // the set-model edit is missing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        // Two combines are equal exactly when the buffers they hold are, so the same table serves
        // both checks.
        EXPECT_EQ(CombineOperation({c.a}) == CombineOperation({c.b}), c.equal);
    }
    // Clearing the resolution cache keeps the box.
    const OperationBuffer b = record({1});
    const math::AABB box = b.ResolveAABB();
    b.ClearCache();
    EXPECT_EQ(b.ResolveAABB().GetMax(), box.GetMax());
}

// One face over (0, 0, 0), (0, 0, 100), (100, 0, 0) with colour `hsl` and
// upward normals of the given x component.
shared_ptr<Model> FaceModel(uint16_t hsl, int8_t normalX) {
    shared_ptr<GeometryBatch> b = make_shared<GeometryBatch>();
    b->GetVertexDataBufferPos() = {{0, 0, 0}, {0, 0, 100}, {100, 0, 0}};
    b->GetVertexDataBuffer().resize(3);
    for (auto& v : b->GetVertexDataBuffer()) {
        v.normal[0] = normalX;
        v.normal[1] = 100;
    }
    b->GetVertexIndexBuffer() = {0, 1, 2};
    b->GetFaceHSLBuffer() = {hsl};
    shared_ptr<Model> m = make_shared<Model>();
    m->AddBatch(b);
    m->UpdateAABB();
    return m;
}

TEST(ModelHeptar, RecordedClassicEditsResolveIntoTheEngineModel) {
    const shared_ptr<Model> ea = FaceModel(7, 20), eb = FaceModel(9, -20);
    ModelHeptarUnlit a(ea, false), b(eb, false);
    // With no offset the two faces coincide, so the three vertices of a meet those of b.
    ModelHeptarUnlit::ShareLight(a, b, 0, 0, 0, false);
    a.Recolour(7, 8);  // folds the shared lighting in first
    // Merges with the recolour before it and applies after it: 7 becomes 8, then 5. The list is
    // therefore shared lighting, one recolour and one transform.
    a.Recolour(8, 5);
    a.Rotate90();
    ASSERT_EQ(Ops(a).size(), 3u);
    EXPECT_EQ(Ops(a)[0]->GetType(), Operation::SHARE_LIGHT);
    const ResolvedModel& r = a.GetCommon().GetOperationBuffer().Resolve(nullptr);
    ASSERT_TRUE(r.GetModel());
    const GeometryBatch& out = *r.GetModel()->GetBatchList()[0]->GetBatch();
    EXPECT_EQ(out.GetFaceHSLBuffer(), (std::vector<uint16_t>{5}));
    for (const auto& v : out.GetVertexDataBuffer()) {
        EXPECT_EQ(v.normal[0], 0);  // (20 - 20) / 2 across the two models
        EXPECT_EQ(v.normal[1], 100);
    }
    // The quarter turn stays in the local transform and is not worked into the vertices.
    ExpectNear(Moved(r.GetLocalTransform(), {1, 0, 0}), {0, 0, -1});
    // The engine models the classic ones were made from are left as they were.
    EXPECT_EQ(ea->GetBatchList()[0]->GetBatch()->GetFaceHSLBuffer()[0], 7);
    EXPECT_EQ(ea->GetBatchList()[0]->GetBatch()->GetVertexDataBuffer()[0].normal[0], 20);

    // Lit copies appended to one another combine their batches.
    shared_ptr<ModelLit> lit = ModelHeptarUnlit(FaceModel(1, 0), false).Light(64, 768, -50, -10, -50);
    shared_ptr<ModelLit> part = ModelHeptarUnlit(FaceModel(2, 0), false).Light(64, 768, -50, -10, -50);
    part->Translate(0, 10, 0);
    ModelHeptarLit& target = static_cast<ModelHeptarLit&>(*lit);
    target.AppendModel(part.get());
    const ResolvedModel& combined = target.GetCommon().GetOperationBuffer().Resolve(nullptr);
    // Both parts have the same material, so their faces land in one batch, the target's first.
    ASSERT_EQ(combined.GetModel()->GetBatchCount(), 1u);
    const GeometryBatch& merged = *combined.GetModel()->GetBatchList()[0]->GetBatch();
    ASSERT_EQ(merged.GetFaceHSLBuffer().size(), 2u);
    EXPECT_EQ(merged.GetFaceHSLBuffer()[1], 2);
    // Vertices 0 to 2 are the target's and 3 to 5 the part's, whose move has been worked into its
    // positions.
    EXPECT_EQ(merged.GetVertexDataBufferPos()[3].y, -10.0f);  // classic y down, engine y up
}

TEST(ModelHeptarDeathTest, MixingPathsStops) {
    // This style runs the death test in a newly started process, which does not depend on the
    // state of other threads at a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto classic = make_shared<ModelUnlitImpl>(1, 1, 0);
    // The second argument is a regular expression matched against the error output, hence the
    // escaped parentheses.
    EXPECT_DEATH(ModelHeptarUnlit::Copy(*classic), "m.IsForHeptar\\(\\)");
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
