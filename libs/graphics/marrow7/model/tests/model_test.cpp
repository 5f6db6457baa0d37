/*
 * Exercises a model's batches from both sources, built by hand and read from an encoded record,
 * and then the edits made on them. The hand-built tests cover the bounding box, the difference
 * between sharing and copying batches, baked transforms, mirroring, recolouring and appending. The
 * record test follows slots, skin weights and materials from the encoded arrays into the loaded
 * buffers. Bounding boxes of a model are brought up to date by an explicit UpdateAABB after
 * batches are added or moved, and transforms and appends run between StartTransform and
 * EndTransform.
 */
#include "graphics/marrow7/model/model.h"

#include <gtest/gtest.h>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "engine_record_fixtures.h"

namespace tvk::graphics {
namespace {

// Makes a batch with positions only: no indices, normals or box. That is enough for tests that
// look at bounds, order or ownership.
shared_ptr<GeometryBatch> Batch(std::vector<GeometryBatchVertexPos> points) {
    shared_ptr<GeometryBatch> b = make_shared<GeometryBatch>();
    b->GetVertexDataBufferPos() = std::move(points);
    return b;
}

TEST(Model, BoxIsTheUnionOfTheBatchesAndEmptyBatchesAddNothing) {
    Model m;
    EXPECT_FALSE(m.GetAABB().IsValid());
    m.AddBatch(Batch({{-1, 0, 2}, {3, 4, 5}}));
    // An empty batch must not pull the box towards some default point; it sits between two filled
    // ones so that the union has to carry on past it.
    m.AddBatch(Batch({}));
    m.AddBatch(Batch({{10, -2, 0}}));
    m.UpdateAABB();
    ASSERT_TRUE(m.GetAABB().IsValid());
    // Each axis takes its extreme from whichever batch holds it: the lowest x is -1 from the
    // first, the lowest y is -2 from the last.
    EXPECT_EQ(m.GetAABB().GetMin(), math::Vector3T<float>(-1, -2, 0));
    EXPECT_EQ(m.GetAABB().GetMax(), math::Vector3T<float>(10, 4, 5));
}

TEST(Model, SharedCopiesShareBatchesAndOtherCopiesOwnThem) {
    Model m;
    m.AddBatch(Batch({{1, 2, 3, 0, 1}}));
    m.GetBatchList()[0]->GetBatch()->GetLabelIDMap()[7] = 1;
    Array<LabelData> centres(2);
    centres[1].m_centre = {1, 2, 3};
    centres[1].m_vertexCount = 1;
    m.SetLabelCentres(centres);
    // Done before the copies are made, as the copy's box is checked without an update of its own.
    m.UpdateAABB();

    const Model shared(m, ModelCopyType::SHARE);
    const Model own(m, ModelCopyType::COPY_WITHOUT_ATLAS);
    // A shared copy points at the very same batch object, while the other kind gets a new one with
    // the label map and label centres carried over.
    EXPECT_EQ(shared.GetBatchList()[0]->GetBatch(), m.GetBatchList()[0]->GetBatch());
    EXPECT_NE(own.GetBatchList()[0]->GetBatch(), m.GetBatchList()[0]->GetBatch());
    EXPECT_EQ(own.GetBatchList()[0]->GetBatch()->GetLabelIDMap().at(7), 1);
    EXPECT_EQ(own.GetLabelCentres()[1].m_vertexCount, 1);
    EXPECT_TRUE(own.GetAABB().IsValid());
    // Editing the own copy leaves the source alone.
    own.GetBatchList()[0]->GetBatch()->GetVertexDataBufferPos()[0].x = 50;
    EXPECT_EQ(m.GetBatchList()[0]->GetBatch()->GetVertexDataBufferPos()[0].x, 1);
}

}  // namespace
}  // namespace tvk::graphics

namespace tvk::graphics {
namespace {

using cachegen::EngineBatchRecord;

using fixtures::Triangle;

// Keeps the encoded bytes in a local so that they outlive the view during the load.
bool Load(Model& m, const cachegen::EngineModelRecord& r) {
    const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(r);
    return m.LoadDataFromModelRawMW7(PacketView(bytes.data(), bytes.size()));
}

TEST(ModelRecord, BatchesReadWithTheirSlotsSkinAndSources) {
    EngineBatchRecord animated = Triangle();
    animated.flags = 1 | 4 | 8 | 0x20;
    // The record stores the material id plus one, so 13 is read as material 12.
    animated.materialPlusOne = 13;
    animated.faceLabels = {9};
    animated.bones = {5, -1, 5};
    // One flat list for three vertices: 4 and 6 belong to the first, 4 and the end mark 0xFFFF to
    // the second, 7 to the third. The weights below match it entry by entry.
    animated.skinJoints = {4, 6, 4, 0xFFFF, 7};
    animated.skinWeights = {100, 0, 255, 0, 0};
    EngineBatchRecord hidden = Triangle();
    hidden.flags = 1 | 0x10;
    Model m;
    ASSERT_TRUE(Load(m, {2, 4, {animated, hidden}}));
    ASSERT_EQ(m.GetBatchCount(), 2u);
    EXPECT_GE(m.GetModelRawUniqueID(), 0);
    const GeometryBatch& a = *m.GetBatchList()[0]->GetBatch();
    EXPECT_EQ(m.GetBatchList()[0]->GetMaterialId(), 12);
    EXPECT_TRUE(m.GetBatchList()[0]->HasInitialSource());
    EXPECT_FALSE(m.GetBatchList()[1]->HasInitialSource());  // hidden
    EXPECT_EQ(a.GetVertexDataBuffer()[0].u, 0x3C00);       // big-endian on disk, the value as written
    // Slot 0 is kept for no bone, so the first real bone id, 5, gets slot 1 and the vertex with -1
    // stays at 0. Labels follow the same scheme.
    EXPECT_EQ(a.GetBoneIDMap().at(5), 1);
    EXPECT_EQ(a.GetVertexDataBufferPos()[1].boneSlot, 0);
    EXPECT_EQ(a.GetLabelIDMap().at(9), 1);
    EXPECT_EQ(a.GetVertexDataBufferPos()[2].labelSlot, 1);
    // Weights 100, 0 end the first vertex at (100, 155); 255, then 0xFFFF the
    // second; the third has joint 7 weight 0: 255.
    const auto& skin = a.GetVertexDataBufferSkin();
    EXPECT_EQ(skin[0].weights[0], 100);
    // The last joint of a vertex takes what is left of 255: 255 - 100 = 155.
    EXPECT_EQ(skin[0].weights[1], 155);
    EXPECT_EQ(skin[1].weights[0], 255);
    EXPECT_EQ(skin[2].weights[0], 255);
    // The distinct joints are 4, 6 and 7: the repeated 4 counts once and the end mark not at all.
    EXPECT_EQ(a.GetJointCount(), 3);
    // The record gives a single index list, and the levels without one of their own use the same
    // indices.
    EXPECT_EQ(a.GetVertexIndexBuffer(3), a.GetVertexIndexBuffer(0));
    m.UpdateAABB();
    EXPECT_EQ(m.GetAABB().GetMax(), math::Vector3T<float>(100, 0, 100));
}

}  // namespace
}  // namespace tvk::graphics

namespace tvk::graphics {
namespace {

TEST(ModelEdits, CopiesKeepInstanceStateAndBakedTransformsMoveNormalsToo) {
    Model m;
    shared_ptr<GeometryBatch> b = make_shared<GeometryBatch>();
    b->GetVertexDataBufferPos() = {{1, 0, 0}, {0, 1, 0}};
    b->GetVertexDataBuffer().resize(2);
    // 127 is a full-length component of the signed byte normal, so this one points along +x.
    b->GetVertexDataBuffer()[0].normal[0] = 127;
    m.AddBatch(b);
    // Source id 3 and material 8 belong to the instance, not to the batch, so the copy has to
    // carry them over separately from the geometry.
    m.GetBatchList()[0]->SetInitialSource(3, 1, 8);
    m.GetBatchList()[0]->SetTint({1, 2, 3, 4});

    Model copy(m, ModelCopyType::COPY_WITHOUT_ATLAS);
    EXPECT_EQ(copy.GetBatchList()[0]->GetMaterialId(), 8);
    EXPECT_EQ(copy.GetBatchList()[0]->GetSourceExternalID(), 3);
    EXPECT_EQ(copy.GetBatchList()[0]->GetTint().w, 4.0f);
    EXPECT_NE(copy.GetBatchList()[0]->GetBatch(), b);

    // A quarter turn about z (row vectors: x goes to y) and a move by (0, 0, 5).
    math::Matrix44T<float> t(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1);
    copy.StartTransform();
    copy.Transform(t);
    // Transform handles positions and this call the normals; both get the same matrix so that they
    // stay in step.
    copy.TransformNormals(t, false);
    copy.EndTransform(true);
    copy.UpdateAABB();
    const GeometryBatch& out = *copy.GetBatchList()[0]->GetBatch();
    EXPECT_NEAR(out.GetVertexDataBufferPos()[0].y, 1.0f, 1e-6f);
    EXPECT_NEAR(out.GetVertexDataBufferPos()[1].x, -1.0f, 1e-6f);
    EXPECT_EQ(out.GetVertexDataBufferPos()[1].z, 5.0f);
    EXPECT_EQ(out.GetVertexDataBuffer()[0].normal[0], 0);
    // The normal goes from (127, 0, 0) to about (0, 127, 0); rounding may cost one step.
    EXPECT_NEAR(out.GetVertexDataBuffer()[0].normal[1], 127, 1);  // turned by the quaternion, re-quantised
    EXPECT_EQ(copy.GetAABB().GetMax().z, 5.0f);
    EXPECT_EQ(b->GetVertexDataBufferPos()[0].x, 1.0f);  // the source is untouched
}

TEST(ModelEdits, BatchEditsRecolourMirrorAndRematerial) {
    GeometryBatch b;
    b.GetVertexDataBufferPos() = {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}};
    b.GetVertexDataBuffer().resize(3);
    b.GetVertexIndexBuffer() = {0, 1, 2};
    b.GetFaceHSLBuffer() = {5};
    // A recolour applies only to faces whose colour equals the first argument: 4 matches nothing,
    // 5 does.
    b.RecolourSingle(4, 9);
    EXPECT_EQ(b.GetFaceHSLBuffer()[0], 5);
    b.RecolourSingle(5, 9);
    EXPECT_EQ(b.GetFaceHSLBuffer()[0], 9);
    // The box is worked out before the mirroring, so the check on its minimum shows that MirrorZ
    // brings the box along: z from 1 to 3 becomes -3 to -1.
    b.UpdateAABB();
    b.MirrorZ();
    EXPECT_EQ(b.GetVertexDataBufferPos()[2].z, -3.0f);
    // Mirroring one axis flips which way a triangle faces, so its last two indices are swapped to
    // keep its front side.
    EXPECT_EQ(b.GetVertexIndexBuffer(), (std::vector<uint16_t>{0, 2, 1}));
    EXPECT_EQ(b.GetAABB().GetMin().z, -3.0f);

    GeometryBatchInstance instance(make_shared<GeometryBatch>(b));
    // A new instance has no material, -1, so replacing 2 by 3 changes nothing until it has been
    // given material 2.
    instance.RematerialSingle(2, 3);
    EXPECT_EQ(instance.GetMaterialId(), -1);
    instance.SetInitialSource(0, 0, 2);
    instance.RematerialSingle(2, 3);
    EXPECT_EQ(instance.GetMaterialId(), 3);
}

TEST(ModelEdits, AppendingMovesEachPartsBatchesInOrder) {
    Model target, a, b;
    // The x of each batch is the position it should end up at, 0 to 3, so one loop can check the
    // whole order.
    target.AddBatch(Batch({{0, 0, 0}}));
    a.AddBatch(Batch({{1, 0, 0}}));
    a.AddBatch(Batch({{2, 0, 0}}));
    b.AddBatch(Batch({{3, 0, 0}}));
    // Set before the append, so the check on the target shows that the source id travels with the
    // moved batch.
    a.ChangeSourceExternalIDs(2);
    target.StartTransform();
    // Appending an rvalue hands the batches over and leaves the part empty; the lvalue append
    // below makes copies.
    target.Append(std::move(a));
    target.Append(b);
    target.EndTransform(false);
    ASSERT_EQ(target.GetBatchCount(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(target.GetBatchList()[i]->GetBatch()->GetVertexDataBufferPos()[0].x, float(i));
    EXPECT_EQ(target.GetBatchList()[1]->GetSourceExternalID(), 2);
    EXPECT_EQ(a.GetBatchCount(), 0u);
    // Copied from, not moved: b keeps its batch and the target has its own.
    ASSERT_EQ(b.GetBatchCount(), 1u);
    EXPECT_NE(b.GetBatchList()[0]->GetBatch(), target.GetBatchList()[3]->GetBatch());
}

}  // namespace
}  // namespace tvk::graphics
