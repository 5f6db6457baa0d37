// A geometry batch's GPU copy on Mesa: levels of detail trimmed before
// upload, and the streams and indices as the device holds them.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/marrow7/model/geometry_batch.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/buffers/tests/draw_test_fixture.h"

namespace tvk::graphics {
namespace {

using V3 = math::Vector3T<float>;

class GeometryBatchGpuTest : public test::DrawFixture {};

std::vector<uint8_t> ReadBack(const render::BufferInterface& buffer, uint32_t target) {
    glFinish();
    std::vector<uint8_t> bytes(buffer.GetSizeInBytes(), 0);
    glBindBuffer(target, buffer.GetNativeBuffer());
    glGetBufferSubData(target, 0, GLsizeiptr(bytes.size()), bytes.data());
    // The target is left unbound and an earlier binding is not restored. For the index target this
    // also changes the vertex array that is bound at the time.
    glBindBuffer(target, 0);
    return bytes;
}

// A batch of `counts[0] / 3` triangles with the given further LOD lists
// (each list the first `count` indices of LOD 0).
GeometryBatch WithLods(const std::vector<size_t>& counts) {
    // One vertex per index, so `counts` must not be empty and its first entry should be a multiple
    // of three. The x of each point is its own number, which lets a test recognise a vertex after
    // upload.
    std::vector<V3> points(counts[0]);
    std::vector<uint16_t> indices(counts[0]);
    for (size_t i = 0; i < points.size(); ++i) {
        points[i] = {float(i), float(i % 7), 0};
        indices[i] = uint16_t(i);
    }
    GeometryBatch b;
    b.LoadMeshFromData(points.size(), sizeof(V3), points.data(), nullptr, nullptr, nullptr, indices.size(),
                       indices.data(), {1, 1, 1}, 0);
    for (unsigned lod = 1; lod < GeometryBatch::MAX_LOD_LEVELS; ++lod) {
        // Levels past the end of the list repeat its last count: {300, 297} gives every further
        // level 297 indices. No count may exceed the first, as the copy would run past the end of
        // `indices`.
        const size_t count = counts[std::min<size_t>(lod, counts.size() - 1)];
        b.GetVertexIndexBuffer(lod).assign(indices.begin(), indices.begin() + long(count));
    }
    b.UpdateAABB();
    return b;
}

TEST_F(GeometryBatchGpuTest, LevelsTooCloseToTheNextAreTrimmed) {
    struct Case {
        std::vector<size_t> counts;
        unsigned lods;
    };
    // The results show trimming from the coarsest level upwards until a step is large enough. In
    // the first case the levels repeating 42 go, the step from 246 to 42 saves 204 and stops it,
    // and the mere 54 between 300 and 246 no longer matters. In the third, 279 - 81 is 198, just
    // short of 200.
    const Case cases[] = {
        {{300, 246, 42}, 3},  // 42 / 246 is far enough, 246 - 42 at least 200
        {{300, 297}, 1},      // 297 / 300 is above 0.98
        {{300, 279, 81}, 1},  // differences below 200 all the way up
        {{600, 300}, 2},
    };
    for (const Case& c : cases) {
        GeometryBatch b = WithLods(c.counts);
        b.CreateSecondaryVertexBuffers();
        b.CreateRenderingResources();
        EXPECT_EQ(b.GetNumLods(), c.lods) << c.counts[1];
        EXPECT_TRUE(b.RenderingResourcesCreated());
        // LOD 0 stays on the CPU; the others are on the card only.
        EXPECT_EQ(b.GetVertexIndexBuffer(0).size(), c.counts[0]);
        for (unsigned lod = 1; lod < GeometryBatch::MAX_LOD_LEVELS; ++lod)
            EXPECT_TRUE(b.GetVertexIndexBuffer(lod).empty());
        // Asking for a level past the last one kept gives the last one's buffer.
        EXPECT_EQ(b.GetIndexBuffer(7).GetSizeInBytes(), b.GetIndexBuffer(c.lods - 1).GetSizeInBytes());
        b.DestroyRenderingResources();
    }
}

TEST_F(GeometryBatchGpuTest, StreamsHoldPositionsAttributesAndIndices) {
    GeometryBatch b = WithLods({3});
    // These edits have to come before the upload, because the attributes on the CPU are gone
    // afterwards.
    b.GetVertexDataBuffer()[1].normal[0] = 64;
    b.GetVertexDataBuffer()[1].batchFlags = 0x21;
    b.GetVertexDataBufferPos()[2].boneSlot = 4;
    b.CreateSecondaryVertexBuffers();
    b.CreateRenderingResources();
    const std::vector<uint8_t> positions = ReadBack(b.GetVertexBuffer(0), GL_ARRAY_BUFFER);
    // Positions go up in the 8-byte low-precision layout, in which the small whole coordinates
    // used here stay exact.
    ASSERT_EQ(positions.size(), 3u * 8u);
    GeometryBatchVertexPosLP lp[3];
    std::memcpy(lp, positions.data(), sizeof lp);
    EXPECT_EQ(lp[2].x, 2);
    EXPECT_EQ(lp[2].y, 2);
    EXPECT_EQ(lp[2].boneSlot, 4);
    const std::vector<uint8_t> attributes = ReadBack(b.GetVertexBuffer(1), GL_ARRAY_BUFFER);
    ASSERT_EQ(attributes.size(), 3u * 24u);
    // 24 is the size of one vertex, so these bytes belong to vertex 1: its normal starts at byte 4
    // and its flags are at byte 7.
    EXPECT_EQ(attributes[24 + 4], 64);
    EXPECT_EQ(attributes[24 + 7], 0x21);
    const std::vector<uint8_t> indices = ReadBack(b.GetIndexBuffer(0), GL_ELEMENT_ARRAY_BUFFER);
    ASSERT_EQ(indices.size(), 6u);
    // Indices take two bytes each, so byte 2 is the low byte of the second index.
    EXPECT_EQ(indices[2], 1);
    // No joints: no skin stream; the CPU attributes are freed.
    EXPECT_EQ(b.GetVertexBuffer(2).GetSizeInBytes(), 0u);
    EXPECT_TRUE(b.GetVertexDataBuffer().empty());
    EXPECT_EQ(b.GetIAState(0).GetVertexDeclaration(), &GeometryBatch::GetVertexDeclaration(false));
    EXPECT_EQ(GeometryBatch::GetVertexDeclaration(false).GetVertexStride(0), 8u);
    EXPECT_EQ(GeometryBatch::GetVertexDeclaration(false).GetVertexStride(1), 24u);
    // Stream 2 holds the skin data and belongs to the declaration for batches with joints.
    EXPECT_EQ(GeometryBatch::GetVertexDeclaration(true).GetVertexStride(2), 8u);
}

}  // namespace
}  // namespace tvk::graphics

#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "graphics/marrow7/model/model.h"

namespace tvk::graphics {
namespace {

TEST_F(GeometryBatchGpuTest, BillboardVerticesGoUpIn36BytesOr28WhenTheyFit16Bits) {
    struct Case {
        float x;
        bool lowPrecision;
        size_t stride;
    };
    // 32767 is the largest signed 16-bit value, so 100 fits the small layout and 32767.5 needs
    // floats.
    for (const Case& c : {Case{100.0f, true, 28}, Case{32767.5f, false, 36}}) {
        cachegen::EngineModelRecord r;
        cachegen::EngineBillboardBatchRecord batch;
        batch.billboards.resize(2);
        batch.billboards[1].x = c.x;
        // Without width or height the second billboard reaches no further than its own x, so the
        // case's value decides the outcome.
        batch.billboards[1].width = 0.0f;
        batch.billboards[1].height = 0.0f;
        r.billboardBatches = {batch};
        const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(r);
        Model m;
        ASSERT_TRUE(m.LoadDataFromModelRawMW7(PacketView(bytes.data(), bytes.size())));
        BillboardBatchInstance& instance = *m.GetBillboardBatchList()[0];
        BillboardBatch& b = *instance.GetBillboardBatch();
        b.UpdateAABB();
        instance.CreateRenderingResources();
        EXPECT_EQ(b.IsLowPrecision(), c.lowPrecision) << c.x;
        // The material's effect has to match the vertex layout chosen for the batch, so both are
        // checked for the same answer.
        EXPECT_EQ(instance.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList().Contains(
                      LOW_PRECISION),
                  c.lowPrecision);
        const std::vector<uint8_t> vertices = ReadBack(b.GetVertexBuffer(), GL_ARRAY_BUFFER);
        ASSERT_EQ(vertices.size(), 8 * c.stride) << c.x;
        if (c.lowPrecision) {
            int16_t x = 0;
            // Four vertices in is the first corner of the second billboard, and x comes first in
            // the vertex. It is read as a 16-bit integer here and as a float in the other layout.
            std::memcpy(&x, vertices.data() + 4 * c.stride, sizeof x);
            EXPECT_EQ(x, 100);
        } else {
            float x = 0;
            std::memcpy(&x, vertices.data() + 4 * c.stride, sizeof x);
            EXPECT_EQ(x, 32767.5f);
        }
        const std::vector<uint8_t> indices = ReadBack(b.GetIndexBuffer(), GL_ELEMENT_ARRAY_BUFFER);
        // Two billboards with six indices of two bytes each.
        EXPECT_EQ(indices.size(), 24u);
        // A second creation keeps what the card has.
        instance.CreateRenderingResources();
        EXPECT_EQ(b.GetVertexBuffer().GetSizeInBytes(), 8 * c.stride);
        instance.DestroyRenderingResources();
        // Destroying must leave the buffer empty, so the size drops to zero.
        EXPECT_EQ(b.GetVertexBuffer().GetSizeInBytes(), 0u);
    }
}

}  // namespace
}  // namespace tvk::graphics
