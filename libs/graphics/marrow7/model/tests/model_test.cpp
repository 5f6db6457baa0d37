#include "graphics/marrow7/model/model.h"

#include <gtest/gtest.h>

namespace tvk::graphics {
namespace {

shared_ptr<GeometryBatch> Batch(std::vector<GeometryBatchVertexPos> points) {
    shared_ptr<GeometryBatch> b = make_shared<GeometryBatch>();
    b->GetVertexDataBufferPos() = std::move(points);
    return b;
}

TEST(Model, BoxIsTheUnionOfTheBatchesAndEmptyBatchesAddNothing) {
    Model m;
    EXPECT_FALSE(m.GetAABB().IsValid());
    m.AddBatch(Batch({{-1, 0, 2}, {3, 4, 5}}));
    m.AddBatch(Batch({}));
    m.AddBatch(Batch({{10, -2, 0}}));
    m.UpdateAABB();
    ASSERT_TRUE(m.GetAABB().IsValid());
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
    m.UpdateAABB();

    const Model shared(m, ModelCopyType::SHARE);
    const Model own(m, ModelCopyType::COPY_WITHOUT_ATLAS);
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
