/*
 * Checks the lit model's bounds and picking boxes, its scratch copies, merging, and vertex
 * transforms. LitModel builds bare models whose first colours number their faces, so a test can
 * tell where a face came from after a copy or merge. A cached model must come through these
 * operations unchanged, while a scratch model from CopyForAnim is static storage that may be
 * altered in place. The id counter, the scratch buffers and the ground heights are also static, so
 * tests that depend on their values set them first.
 */
#include <gtest/gtest.h>

#include "log_capture.h"
#include "model_fixture.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;

// Coordinates and corner indices start at zero, and face f gets 100 + f in colour1. The optional
// arrays are left unset for a test to add.
shared_ptr<ModelLitImpl> LitModel(int points, int faces) {
    shared_ptr<ModelLitImpl> m = ModelLitImpl::Create();
    m->m_numPoints = points;
    m->m_numFaces = faces;
    for (Array<int>* a : {&m->m_pointX, &m->m_pointY, &m->m_pointZ}) *a = Array<int>(uint64_t(points));
    for (Array<int>* a : {&m->m_point1, &m->m_point2, &m->m_point3, &m->m_colour1, &m->m_colour2, &m->m_colour3})
        *a = Array<int>(uint64_t(faces));
    for (int f = 0; f < faces; ++f) m->m_colour1[uint64_t(f)] = 100 + f;
    return m;
}

TEST(ModelLit, PickingBoxOfOneVertex) {
    InitTrig();
    for (bool obj : {false, true}) {
        auto m = LitModel(1, 0);
        m->m_pointX[0] = 10;
        m->m_pointY[0] = -5;
        m->m_isObjModel = obj;
        // The box covers the model's origin as well as the vertex: x runs from 0 to 10, so its
        // centre is 5, and y from -5 to 0, where -5 / 2 truncates to -2. The half extents in x and
        // z are raised to 32, or 40 for an object model; the one in y is not raised.
        const ModelLit::AABB& box = m->CalcAABB(0);
        EXPECT_EQ(box.m_centre.x, 5);
        EXPECT_EQ(box.m_centre.y, -2);
        EXPECT_EQ(box.m_centre.z, 0);
        EXPECT_EQ(box.m_halfExtents.x, obj ? 40 : 32);
        EXPECT_EQ(box.m_halfExtents.y, 3);
        EXPECT_EQ(box.m_halfExtents.z, obj ? 40 : 32);
        EXPECT_EQ(m->GetMousePickingAabb(0).m_halfExtents.y, 3);
        // This getter only looks up a box that CalcAABB has already stored for the yaw. Yaw 5 was
        // never calculated, so the result has no extent.
        EXPECT_EQ(m->GetMousePickingAabb(5).m_halfExtents.y, 0);
    }
}

TEST(ModelLit, TenthYawClearsTheBoxCache) {
    InitTrig();
    auto m = LitModel(1, 0);
    m->m_pointX[0] = 100;
    tvk::test::LogCapture log;
    for (int yaw = 0; yaw < 9; ++yaw) m->CalcAABB(yaw * 100);
    m->CalcAABB(0);  // cached: no new entry
    EXPECT_EQ(m->m_aabbCache.size(), 9u);
    // A tenth distinct yaw finds nine boxes stored, empties the whole cache and then adds its own,
    // which leaves one entry. A reference to an earlier box must not be used after such a call.
    m->CalcAABB(1500);
    EXPECT_EQ(log.Count("Model with modelid: " + std::to_string(m->m_renderId) + " has an AABB cache with size: 9"), 1u);
    EXPECT_EQ(log.Count("[WARN]"), 0u) << "a turning character's ordinary course";
    EXPECT_EQ(m->m_aabbCache.size(), 1u);
    EXPECT_EQ(m->m_aabbCache.count(1500), 1u);
}

TEST(ModelLit, ModelIdsStepByEight) {
    // The counter is static, so it is set here to make the ids independent of models created by
    // earlier tests.
    ModelLitImpl::m_nextModelId = 0;
    EXPECT_EQ(ModelLitImpl::AllocModelId(), 0);
    EXPECT_EQ(ModelLitImpl::AllocModelId(), 8);
    EXPECT_EQ(ModelLitImpl::AllocModelId(), 16);
    EXPECT_EQ(ModelLitImpl::Create()->m_renderId, 24);
}

TEST(ModelLit, Bounds) {
    auto none = LitModel(0, 0);
    none->CalcBoundingCylinder();
    EXPECT_EQ(none->m_radius, 0);
    EXPECT_EQ(none->m_boundReach, 0);
    // The depth range is twice the radius plus one, so even an empty model gets 1 and not 0.
    EXPECT_EQ(none->m_boundDepthRange, 1);
    auto m = LitModel(2, 0);
    m->m_pointX[0] = 30, m->m_pointZ[0] = 40, m->m_pointY[0] = 10;
    m->m_pointY[1] = -20;
    // The getter calculates the bounds itself when they are not yet known. The radius is the
    // horizontal distance, sqrt(30 * 30 + 40 * 40) = 50. Up is negative y, so the height of 20
    // comes from y = -20 and m_maxY from y = 10.
    EXPECT_EQ(m->GetRadiusCylinder(), 50);
    EXPECT_EQ(m->m_height, 20);
    EXPECT_EQ(m->m_maxY, 10);
    EXPECT_EQ(m->m_boundReach, int(std::sqrt(2500.0 + 400.0) + 0.99));
    EXPECT_EQ(m->GetRadiusSphere(), int(std::sqrt(2500.0 + 100.0) + 0.99));
    EXPECT_EQ(m->m_boundDepthRange, 2 * m->m_radius + 1);
    m->m_boundsState = 2;
    m->RotateXAxis(0);  // nothing, not even a reset
    EXPECT_EQ(m->m_boundsState, 2);
    // A scale of 128 leaves a coordinate as it is, so 64 halves it. The vertices have moved, so
    // the stored bounds are dropped by setting the state to 0.
    m->Resize(64, 64, 64);
    EXPECT_EQ(m->m_boundsState, 0);
    EXPECT_EQ(m->m_pointY[0], 5);
    m->m_pointX[1] = -3;
    m->Resize(64, 128, 128);
    // -3 * 64 / 128 truncates toward zero and gives -1; a right shift would give -2.
    EXPECT_EQ(m->m_pointX[1], -1);
}

TEST(ModelLit, ScratchCopyGetsZeroTransparencyWithSlack) {
    auto m = LitModel(3, 10);
    // Emptying the static buffer forces a new allocation, so the slack of 100 beyond the 10 faces
    // can be seen. Scratch arrays may be longer than the model, so loops must go by m_numFaces and
    // m_numPoints, not by array size.
    ModelLitImpl::m_tempFTran2 = Array<int8_t>();
    shared_ptr<ModelLit> copy = m->CopyForAnim(false, 2);
    const ModelLitImpl& t = static_cast<const ModelLitImpl&>(*copy);
    EXPECT_EQ(copy.get(), ModelLitImpl::m_tempModel2.get());
    ASSERT_TRUE(t.m_faceAlpha);
    EXPECT_GE(t.m_faceAlpha->size(), 110u);
    for (int8_t a : *t.m_faceAlpha) EXPECT_EQ(a, 0);
    EXPECT_TRUE(t.m_isTemporary);
    EXPECT_EQ(t.m_colour1[9], 109);
    EXPECT_GE(t.m_pointX.size(), 3u);
    // Shared transparency: the model's own array.
    m->m_faceAlpha = MakeModelArray<int8_t>(10);
    EXPECT_EQ(static_cast<const ModelLitImpl&>(*m->CopyForAnim(true, 1)).m_faceAlpha.get(), m->m_faceAlpha.get());
}

TEST(ModelLit, AppendingOffsetsCornersAndTextureCoordinates) {
    auto a = LitModel(3, 1), b = LitModel(3, 2);
    a->m_priority = 4;
    a->m_numT = 2;
    a->m_t1 = a->m_t2 = a->m_t3 = Array<int>(2);
    a->m_faceTexCoord = make_shared<Array<int8_t>>(1, int8_t(1));
    b->m_priority = 9;
    b->m_numT = 1;
    b->m_t1 = b->m_t2 = b->m_t3 = Array<int>(1);
    b->m_t1[0] = 2;
    b->m_faceTexCoord = make_shared<Array<int8_t>>(2, int8_t(0));
    (*b->m_faceTexCoord)[1] = -1;  // 255
    b->m_point1[1] = 2;
    // The tint is set on a before merging, to show that the merged model starts without one.
    a->Tint(1, 2, 3, 50);
    const int8_t before = (*a->m_faceTexCoord)[0];
    SingleAppendList list(*b);
    ModelAppender appender(a, list);
    shared_ptr<ModelLit> merged = appender.Resolve();
    // The merge is done once; a second call returns the same model and does not append again.
    EXPECT_EQ(appender.Resolve().get(), merged.get());
    ASSERT_NE(merged.get(), a.get());  // a cached model is never changed
    EXPECT_EQ(a->m_numFaces, 1);
    EXPECT_EQ((*a->m_faceTexCoord)[0], before);
    const ModelLitImpl& m = static_cast<const ModelLitImpl&>(*merged);
    EXPECT_EQ(m.m_numFaces, 3);
    EXPECT_EQ(m.m_numPoints, 6);
    EXPECT_EQ(m.m_numT, 3);
    // b's corner indices, and those of its mappings, move up by a's 3 vertices, while its texture
    // coordinates move up by a's 2 mappings. The byte 255 means no mapping and must not be offset,
    // or it would wrap round to 1.
    EXPECT_EQ(m.m_point1[2], 2 + 3);
    EXPECT_EQ(m.m_t1[2], 2 + 3);
    EXPECT_EQ((*m.m_faceTexCoord)[0], 1);
    EXPECT_EQ((*m.m_faceTexCoord)[1], 0 + 2);
    EXPECT_EQ(uint8_t((*m.m_faceTexCoord)[2]), 255);
    // Neither model has priorities per face, but 4 and 9 differ, so the merged model needs an
    // array to keep both.
    ASSERT_TRUE(m.m_facePriority);
    EXPECT_EQ((*m.m_facePriority)[1], 9);
    EXPECT_EQ(m.m_tintAmount, 0);  // the tint stays with a
    EXPECT_EQ(m.m_colour1[2], 101);
}

TEST(ModelLit, MergingOntoAScratchModelGrowsItInPlace) {
    auto a = LitModel(3, 1), b = LitModel(4, 2);
    a->m_facePriority = make_shared<Array<int8_t>>(1, int8_t(3));
    // The scratch copy shares a's priority array. Growing the model must therefore give it a new
    // array instead of extending a's.
    shared_ptr<ModelLit> scratch = a->CopyForAnim(true, 2);
    // Tinting before the merge fixes the tinted face count at 1, the faces present at that moment.
    scratch->Tint(1, 1, 1, 90);
    SingleAppendList list(*b);
    ModelAppender appender(scratch, list);
    shared_ptr<ModelLit> merged = appender.Resolve();
    EXPECT_EQ(merged.get(), scratch.get());
    const ModelLitImpl& m = static_cast<const ModelLitImpl&>(*merged);
    EXPECT_EQ(m.m_numFaces, 3);
    EXPECT_EQ(m.m_tintFaceCount, 1);  // appended faces stay untinted
    EXPECT_EQ(a->m_facePriority->size(), 1u);  // the shared source array was not grown
    EXPECT_EQ((*m.m_facePriority)[2], 0);

    // An empty list: a cached model gives an equal new model.
    struct Empty : ModelAppendList {
        size_t Count() const override { return 0; }
        const ModelLit* GetBaseModel(size_t) const override { return nullptr; }
        const ModelLit* GetTempModel(size_t) const override { return nullptr; }
    } empty;
    ModelAppender copy(a, empty);
    // The temporary pointer ends with this statement, so c depends on the appender keeping hold of
    // its resolved model.
    const ModelLitImpl& c = static_cast<const ModelLitImpl&>(*copy.Resolve());
    EXPECT_NE(&c, a.get());
    EXPECT_EQ(c.m_numFaces, 1);
    EXPECT_EQ(c.m_colour1[0], 100);
}

TEST(ModelLit, LitHillSkewCopyFollowsTheGround) {
    for (int x = 0; x < 105; ++x)
        for (int z = 0; z < 105; ++z)
            ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 105, 0, x, z, int32_t(-16 * x));
    auto m = LitModel(2, 0);
    m->m_pointX[1] = 64;
    m->m_modelId = 99;
    // A tile is 128 units, so 2048 is tile 16 with ground at -256, the base height passed in. The
    // copy has its own heights, so it drops the model id and takes a new render id.
    shared_ptr<ModelLit> copy = m->HillSkewCopy(0, 2048, -256, 2048, 0);
    const ModelLitImpl& c = static_cast<const ModelLitImpl&>(*copy);
    EXPECT_EQ(m->m_pointY[1], 0);
    EXPECT_EQ(c.m_pointY[0], 0);
    EXPECT_EQ(c.m_pointY[1], -8);  // half way to tile 17: -264 - -256
    EXPECT_EQ(c.m_modelId, -1);
    EXPECT_NE(c.m_renderId, m->m_renderId);
}

TEST(ModelLit, TransformPointUsesRowVectors) {
    auto m = LitModel(1, 0);
    m->m_pointX[0] = 10, m->m_pointY[0] = 20, m->m_pointZ[0] = 30;
    math::Matrix44T<float> t;  // identity plus a translation of (1, 2, 3)
    t[3][0] = 1, t[3][1] = 2, t[3][2] = 3;
    // The y and z axes are negated on the way in and out: (10, -20, -30) plus (1, 2, 3) is (11,
    // -18, -27), stored as (11, 18, 27).
    m->TransformPoint(0, t);
    EXPECT_EQ(m->m_pointX[0], 11);
    EXPECT_EQ(m->m_pointY[0], 18);  // -(-20 + 2)
    EXPECT_EQ(m->m_pointZ[0], 27);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
