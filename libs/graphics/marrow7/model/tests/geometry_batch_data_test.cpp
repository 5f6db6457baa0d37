// Geometry batches built from plain interleaved triangles (the tile
// highlights' meshes), the pool their instances come from and the picking
// set-up.
#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "graphics/marrow7/model/geometry_batch.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/picking_helper.h"
#include "math/colour/marrow_colour.h"
#include "tvl/string/float16.h"

namespace tvk::graphics {
namespace {

using V3 = math::Vector3T<float>;

// Position then normal, as the tile highlights lay their vertices out.
struct Vertex {
    // Position and normal alternate in memory, so the loader gets a pointer to the first of each
    // and the size of the whole struct as the stride.
    V3 position;
    V3 normal;
};

TEST(GeometryBatchFromData, InterleavedVerticesBecomeOneOpaqueFaceColourAndFiveLods) {
    const std::vector<Vertex> vertices = {
        {{0, 1, 0}, {0, 1, 0}}, {{128, 2, 0}, {0, 0.5f, -1}}, {{0, 3, 128}, {1, 0, 0}},
        {{128, 4, 128}, {0, -1, 0}}, {{64, 5, 64}, {0, 1, 0}}, {{32, 6, 32}, {0, 1, 0}},
    };
    const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5};
    GeometryBatch batch;
    // The flag is set beforehand so that the check after loading shows the load clears it.
    batch.SetTransformed(true);
    ASSERT_TRUE(batch.LoadMeshFromData(vertices.size(), sizeof(Vertex), &vertices[0].position, &vertices[0].normal,
                                       nullptr, nullptr, indices.size(), indices.data(), V3(1, 1, 1), 0));
    EXPECT_FALSE(batch.IsTransformed());
    ASSERT_EQ(batch.GetVertexCount(), 6u);
    EXPECT_EQ(batch.GetVertexDataBufferPos()[1].x, 128.0f);
    EXPECT_EQ(batch.GetVertexDataBufferPos()[3].y, 4.0f) << "the stride skips the normals";
    EXPECT_EQ(batch.GetVertexDataBufferPos()[5].z, 32.0f);
    EXPECT_EQ(batch.GetVertexDataBufferPos()[2].boneSlot, 0);
    // 0.5 * 127 is 63.5 and is stored as 63, where rounding would give 64.
    EXPECT_EQ(batch.GetVertexDataBuffer()[1].normal[1], 63) << "times 127, truncated";
    EXPECT_EQ(batch.GetVertexDataBuffer()[1].normal[2], -127);
    EXPECT_EQ(batch.GetVertexDataBuffer()[3].normal[1], -127);
    // No texture coordinates were passed, which leaves the vertices marked as untextured.
    EXPECT_FALSE(batch.GetVertexDataBuffer()[0].IsTextured());
    // Six indices make two faces. Both get the one colour passed in, and both are stored with 255,
    // which does not count as face transparency.
    ASSERT_EQ(batch.GetFaceHSLBuffer().size(), 2u);
    EXPECT_EQ(batch.GetFaceHSLBuffer()[0], math::MarrowColour::RGBToHSL(0xFFFFFF));
    EXPECT_EQ(batch.GetFaceTransparencyBuffer(), std::vector<uint8_t>({255, 255}));
    EXPECT_EQ(batch.GetNumLods(), GeometryBatch::MAX_LOD_LEVELS);
    // There is only one index list to load, so each level of detail starts out as a full copy of
    // it.
    for (unsigned lod = 0; lod < GeometryBatch::MAX_LOD_LEVELS; ++lod)
        EXPECT_EQ(batch.GetVertexIndexBuffer(lod), indices);
    EXPECT_EQ(batch.GetVertexDataBufferSkin().size(), 6u);
    EXPECT_FALSE(batch.HasFaceTransparency());
}

TEST(GeometryBatchFromData, TextureCoordinatesAndTangentsAreTakenWhenGiven) {
    struct Full {
        V3 position;
        math::Vector4T<float> tangent;
        math::Vector2T<float> uv;
    };
    const std::vector<Full> vertices = {{{0, 0, 0}, {1, 0, 0, 1}, {0.5f, 0.25f}},
                                        {{1, 0, 0}, {0, 1, 0, -1}, {1, 0}},
                                        {{0, 0, 1}, {0, 0, 1, 1}, {0, 1}}};
    const uint16_t indices[] = {0, 1, 2};
    GeometryBatch batch;
    // Normals may be left out by passing null, while tangents and texture coordinates are read
    // with the same stride as the positions.
    ASSERT_TRUE(batch.LoadMeshFromData(3, sizeof(Full), &vertices[0].position, nullptr, &vertices[0].tangent,
                                       &vertices[0].uv, 3, indices, V3(1, 0, 0), 0));
    EXPECT_EQ(batch.GetVertexDataBuffer()[0].u, types::FloatToFloat16(0.5f));
    EXPECT_EQ(batch.GetVertexDataBuffer()[0].v, types::FloatToFloat16(0.25f));
    EXPECT_EQ(batch.GetVertexDataBuffer()[0].tangent[0], 127);
    EXPECT_EQ(batch.GetVertexDataBuffer()[0].tangent[3], 127);
    // Scaling would give -127. The sign is stored as 127 with all its bits flipped, which is -128,
    // so a mirror can flip it back and forth without loss.
    EXPECT_EQ(batch.GetVertexDataBuffer()[1].tangent[3], -128) << "handedness as a mirror toggles it";
    // Colour channels run from 0 to 1, so (1, 0, 0) is full red.
    EXPECT_EQ(batch.GetFaceHSLBuffer()[0], math::MarrowColour::RGBToHSL(0xFF0000));
}

TEST(GeometryBatchFromData, WhatPlainTrianglesCannotCarryIsAContractFailure) {
    struct Case {
        const char* name;
        size_t indexCount;
        unsigned flags;
        const char* message;
    };
    const Case cases[] = {
        {"face colours", 3, GeometryBatch::FLAG_FACE_COLOURS,
         "Colored vertices not supported when loading from raw mesh data"},
        {"transparency", 3, GeometryBatch::FLAG_FACE_TRANSPARENCY,
         "Transparent vertices not supported when loading from raw mesh data"},
        {"labels", 3, GeometryBatch::FLAG_FACE_LABELS, "Model label IDs not supported when loading from raw mesh data"},
        {"no triangles", 4, 0, "faceCount * 3 == indexCount"},
        {"no indices", 0, 0, "indexCount > 0"},
    };
    const V3 positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // The fourth index keeps the case with four indices inside the array.
    const uint16_t indices[] = {0, 1, 2, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::tvk::test::AssertCapture asserts;
        GeometryBatch batch;
        // Each case breaks one rule, and the captured failure is what counts, so the return value
        // is not looked at here.
        batch.LoadMeshFromData(3, sizeof(V3), positions, nullptr, nullptr, nullptr, c.indexCount, indices, V3(1, 1, 1),
                               c.flags);
        ASSERT_GE(asserts.Count(), 1u);
        // One bad call may set off further failures, so only the first message is compared.
        EXPECT_EQ(asserts.Asserts()[0].message, c.message);
    }
    ::tvk::test::AssertCapture asserts;
    GeometryBatch batch;
    // Four indices make one whole triangle with one left over: 1 * 3 is not 4, and the load
    // reports failure.
    EXPECT_FALSE(batch.LoadMeshFromData(3, sizeof(V3), positions, nullptr, nullptr, nullptr, 4, indices, V3(1, 1, 1),
                                        0))
        << "an index count that makes no triangles";
}

uint64_t LiveInstances() {
    shareduniquedebug::SharedPoolInfo info;
    GeometryBatchInstancePool::GetUniquePoolInfo(info);
    return info.m_numLive;
}

TEST(GeometryBatchInstancePool, ModelsTakeTheirInstancesFromThePoolAndGiveThemBack) {
    // The pool is shared by the whole process and may already have live instances, so the counts
    // are compared with this starting value.
    const uint64_t before = LiveInstances();
    {
        Model m;
        for (int i = 0; i < 3; ++i) m.AddBatch(make_shared<GeometryBatch>());
        Model copy(m, ModelCopyType::SHARE);
        // Sharing applies to the batches. The copy still takes three instances of its own, which
        // makes 3 + 3.
        EXPECT_EQ(LiveInstances(), before + 6);
    }
    // Both models ended with the block above, and their six instances must be back in the pool.
    EXPECT_EQ(LiveInstances(), before);
    shareduniquedebug::SharedPoolInfo info;
    GeometryBatchInstancePool::GetUniquePoolInfo(info);
    EXPECT_EQ(info.m_firstPoolCapacity, 3072u);
}

TEST(PickingHelper, APointTestKeepsTheCameraViewportPointAndTolerance) {
    PickingHelper picking(true);
    math::Matrix44T<float> m;
    // A marker value that is read back below, to show that the matrix passed in is the one kept.
    m[3][0] = 5;
    picking.ResetPointTest(m, math::Rect<float>(1, 2, 640, 480), math::Vector2T<float>(10, 470), false, 5.0f);
    EXPECT_TRUE(picking.IsPointTest());
    EXPECT_TRUE(picking.UsesTrianglePicking());
    EXPECT_EQ(picking.GetViewProjection()[3][0], 5.0f);
    EXPECT_EQ(picking.GetViewport().height, 480.0f);
    EXPECT_EQ(picking.GetTestPoint(), math::Vector2T<float>(10, 470));
    EXPECT_EQ(picking.GetPointTolerance(), 5.0f);
    EXPECT_FALSE(picking.IsDebugDrawing());
}

}  // namespace
}  // namespace tvk::graphics
