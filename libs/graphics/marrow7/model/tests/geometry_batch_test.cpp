// Geometry batch edits on the CPU: the 16-bit position stream and its
// scale, mirroring, quarter turns, colours, bakes, appending, welding and
// reordering by source sections.
#include "graphics/marrow7/model/geometry_batch.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "assert_capture.h"
#include "math/colour/marrow_colour.h"
#include "math/vector/quaternion.h"

namespace tvk::graphics {
namespace {

using V3 = math::Vector3T<float>;

// A batch of triangles (0 1 2), (3 4 5), ... over the given positions.
GeometryBatch Triangles(const std::vector<V3>& points) {
    // Each point gets its own index, so the number of points has to be a multiple of three to form
    // whole triangles.
    std::vector<uint16_t> indices(points.size());
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint16_t(i);
    GeometryBatch b;
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
    // function has to return a batch.
    EXPECT_TRUE(b.LoadMeshFromData(points.size(), sizeof(V3), points.data(), nullptr, nullptr, nullptr, indices.size(),
                                   indices.data(), {1, 1, 1}, 0));
    b.UpdateAABB();
    return b;
}

// The offsets fix a packed layout: the normal takes bytes 4 to 6 and leaves 7 for the flags, and
// colour2 ends at byte 18 because 19 is the tile level. Adding or resizing a field moves what
// follows it and fails here.
TEST(GeometryBatch, VertexRecordsHaveTheStreamLayouts) {
    EXPECT_EQ(offsetof(GeometryBatchVertex, normal), 4u);
    EXPECT_EQ(offsetof(GeometryBatchVertex, batchFlags), 7u);
    EXPECT_EQ(offsetof(GeometryBatchVertex, tangent), 8u);
    EXPECT_EQ(offsetof(GeometryBatchVertex, colour), 12u);
    EXPECT_EQ(offsetof(GeometryBatchVertex, colour2), 16u);
    EXPECT_EQ(offsetof(GeometryBatchVertex, tileLevel), 19u);
    EXPECT_EQ(offsetof(GeometryBatchVertex, materialSettingsSlot), 20u);
    EXPECT_EQ(offsetof(GeometryBatchVertex, tilePositionX), 22u);
    EXPECT_EQ(offsetof(GeometryBatchVertex, tilePositionZ), 23u);
}

TEST(GeometryBatch, LowPrecisionPositionsAreTruncatedOrScaledToFit) {
    struct Case {
        std::vector<V3> points;
        float vertexScale;
        std::vector<std::array<int16_t, 3>> expected;
    };
    // Conversion cuts towards zero: 1.7 becomes 1 and -1.7 becomes -1. Halved values are cut the
    // same way, so 3 becomes 1.5 and then 1, and 101 ends as 50. The first case reaches both ends
    // of the 16-bit range, -32768 and 32767, and still needs no scaling.
    const Case cases[] = {
        {{{1.7f, -1.7f, 0}, {32767, 0, -32768}, {0, 2.5f, 0}}, 1.0f, {{1, -1, 0}, {32767, 0, -32768}, {0, 2, 0}}},
        // Reaching 65534 halves every position: 32767 / 65534 each.
        {{{65534, 0, 0}, {-100, 3, 0}, {0, 0, 101}}, 2.0f, {{32767, 0, 0}, {-50, 1, 0}, {0, 0, 50}}},
    };
    for (const Case& c : cases) {
        GeometryBatch b = Triangles(c.points);
        // The slots are set on the float stream before the conversion, since the conversion
        // empties that stream. The checks below show that they are carried over to the 16-bit one.
        b.GetVertexDataBufferPos()[0].boneSlot = 3;
        b.GetVertexDataBufferPos()[0].labelSlot = 2;
        b.CreateSecondaryVertexBuffers();
        EXPECT_EQ(b.GetVertexScale(), c.vertexScale);
        ASSERT_TRUE(b.VertexBuffersInitialised());
        EXPECT_TRUE(b.GetVertexDataBufferPos().empty());
        // The vertex count outlives the float positions, so it must not be taken from the size of
        // that stream.
        EXPECT_EQ(b.GetVertexCount(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const GeometryBatchVertexPosLP& lp = b.GetVertexDataBufferPosLP()[i];
            EXPECT_EQ((std::array<int16_t, 3>{lp.x, lp.y, lp.z}), c.expected[i]) << i;
        }
        EXPECT_EQ(b.GetVertexDataBufferPosLP()[0].boneSlot, 3);
        EXPECT_EQ(b.GetVertexDataBufferPosLP()[0].labelSlot, 2);
        // The box from the 16-bit stream comes back in model units.
        b.UpdateAABB();
        // In the second case the stored 32767 times the scale 2 gives 65534 again. In the first,
        // the maximum comes from the second point, not from points[0].
        EXPECT_NEAR(b.GetAABB().GetMax().x, c.points[0].x == 65534 ? 65534.0f : 32767.0f, 1.0f);
    }
}

TEST(GeometryBatch, SecondaryBuffersTwiceOrFromNothingAreRefused) {
    GeometryBatch b = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    b.CreateSecondaryVertexBuffers();
    // The capture starts after the first, permitted call, so the two asserts counted belong to the
    // repeated call alone.
    test::AssertCapture asserts;
    b.CreateSecondaryVertexBuffers();
    ASSERT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "!VertexBuffersInitialised()");
    GeometryBatch empty;
    // Clearing makes the next count stand for the empty batch only. Asking for rendering resources
    // before the secondary buffers exist raises one assert, whose text names the step that has to
    // come first.
    asserts.Clear();
    empty.CreateRenderingResources();
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "Check CreateSecondaryVertexBuffers() is called before ConstructFinishAndUpload()");
}

TEST(GeometryBatch, MirrorZFlipsHandednessAndWinding) {
    GeometryBatch b = Triangles({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // The fourth tangent byte is a handedness sign, not a coordinate: 127 turns into -128, while
    // -128 and the in-between 5 both turn into 127. Mirroring twice therefore restores the two
    // extremes, but 5 is lost after the first time.
    b.GetVertexDataBuffer()[0].tangent[3] = 127;
    b.GetVertexDataBuffer()[1].tangent[3] = -128;
    b.GetVertexDataBuffer()[2].tangent[3] = 5;
    b.GetVertexDataBuffer()[0].normal[2] = 100;
    b.GetVertexDataBuffer()[0].tangent[2] = -128;
    b.MirrorZ();
    EXPECT_EQ(b.GetVertexDataBuffer()[0].tangent[3], -128);
    EXPECT_EQ(b.GetVertexDataBuffer()[1].tangent[3], 127);
    EXPECT_EQ(b.GetVertexDataBuffer()[2].tangent[3], 127);
    EXPECT_EQ(b.GetVertexDataBuffer()[0].normal[2], -100);
    // Negating -128 gives 128, which does not fit in a signed byte, so the result is held at 127.
    EXPECT_EQ(b.GetVertexDataBuffer()[0].tangent[2], 127);
    EXPECT_EQ(b.GetVertexDataBufferPos()[1].z, -6.0f);
    // Mirroring reverses the winding, so two corners of the triangle are swapped, 0 1 2 to 0 2 1.
    // The five index lists each need the swap; one left out would face the wrong way at its level
    // of detail.
    for (unsigned lod = 0; lod < 5; ++lod) EXPECT_EQ(b.GetVertexIndexBuffer(lod), (std::vector<uint16_t>{0, 2, 1}));
    EXPECT_TRUE(b.IsTransformed());
    b.MirrorZ();
    EXPECT_EQ(b.GetVertexDataBuffer()[0].tangent[3], 127);
    EXPECT_EQ(b.GetVertexDataBuffer()[1].tangent[3], -128);
}

TEST(GeometryBatch, QuarterTurnsMapXAndZ) {
    struct Case {
        Rotation90 r;
        V3 expected;
    };
    // A quarter turn sends (x, z) to (z, -x), so (1, 3) becomes (3, -1). The half turn negates
    // both, and three quarters gives (-z, x). y stays as it is.
    for (const Case& c : {Case{Rotation90::QUARTER, {3, 2, -1}}, Case{Rotation90::HALF, {-1, 2, -3}},
                          Case{Rotation90::THREE_QUARTERS, {-3, 2, 1}}}) {
        GeometryBatch b = Triangles({{1, 2, 3}, {0, 0, 0}, {0, 0, 0}});
        // In x and z the normal is ten times the position, so after a turn it should be ten times
        // the expected position: 30 and -10 for a quarter.
        b.GetVertexDataBuffer()[0].normal[0] = 10;
        b.GetVertexDataBuffer()[0].normal[2] = 30;
        b.Rotate90(c.r, true);
        const GeometryBatchVertexPos& p = b.GetVertexDataBufferPos()[0];
        EXPECT_EQ(V3(p.x, p.y, p.z), c.expected) << int(c.r);
        EXPECT_EQ(b.GetVertexDataBuffer()[0].normal[0], int8_t(c.expected.x * 10)) << int(c.r);
        EXPECT_EQ(b.GetVertexDataBuffer()[0].normal[2], int8_t(c.expected.z * 10)) << int(c.r);
        EXPECT_TRUE(b.IsTransformed());
    }
    GeometryBatch b = Triangles({{1, 2, 3}, {0, 0, 0}, {0, 0, 0}});
    // A turn of none leaves the batch unmarked as transformed, even though normals are asked for.
    b.Rotate90(Rotation90::NONE, true);
    EXPECT_FALSE(b.IsTransformed());
    EXPECT_EQ(b.GetVertexDataBufferPos()[0].x, 1.0f);
}

// A turn moves the normals and tangents with the positions only when asked;
// turning the normals alone leaves the positions, and the tangents unless
// they are asked for too. The handedness byte never turns.
TEST(GeometryBatch, TurnsCarryNormalsAndTangentsWhenAsked) {
    math::QuaternionT<float> quarter;
    quarter.FromAxisAngle(V3(0, 1, 0), 1.5707964f);
    // Packs a direction into signed bytes by scaling with 127 and cutting towards zero, so (1, 0,
    // 0) becomes 127, 0, 0. The comparisons below are exact and hold only while this agrees with
    // the batch's own rounding.
    const auto packed = [](const V3& d) {
        return std::vector<int>{int(int8_t(d.x * 127.0f)), int(int8_t(d.y * 127.0f)), int(int8_t(d.z * 127.0f))};
    };
    const std::vector<int> normal = packed(V3(1, 0, 0)), tangent = packed(V3(0, 0, 1));
    // The expected directions come from the same quaternion, so the test does not assume which way
    // a positive angle turns.
    const std::vector<int> turnedNormal = packed(V3(1, 0, 0) * quarter);
    const std::vector<int> turnedTangent = packed(V3(0, 0, 1) * quarter);
    const V3 place(2, 0, 0);
    const V3 turnedPlace = place * quarter;
    struct Case {
        const char* what;
        std::function<void(GeometryBatch&)> turn;
        bool positions, normals, tangents;
    };
    // The three flags say what should move. Parts marked false are compared with their starting
    // values, so a turn that reaches too far fails as well.
    const Case cases[] = {
        {"rotate with normals", [&](GeometryBatch& b) { b.Rotate(quarter, true); }, true, true, true},
        {"rotate alone", [&](GeometryBatch& b) { b.Rotate(quarter, false); }, true, false, false},
        {"normals and tangents", [&](GeometryBatch& b) { b.TransformNormals(quarter, true); }, false, true, true},
        {"normals alone", [&](GeometryBatch& b) { b.TransformNormals(quarter, false); }, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeometryBatch b = Triangles({place, {0, 0, 0}, {0, 0, 0}});
        // This reference points into the vertex buffer and is read again after the turn, so it
        // relies on the turn working in place without reallocating.
        GeometryBatchVertex& v = b.GetVertexDataBuffer()[0];
        v.SetNormal(V3(1, 0, 0));
        v.SetTangent(V3(0, 0, 1));
        v.tangent[3] = -128;
        c.turn(b);
        const GeometryBatchVertexPos& p = b.GetVertexDataBufferPos()[0];
        const V3 at = c.positions ? turnedPlace : place;
        EXPECT_NEAR(p.x, at.x, 1e-4f);
        EXPECT_NEAR(p.z, at.z, 1e-4f);
        EXPECT_EQ(std::vector<int>(v.normal, v.normal + 3), c.normals ? turnedNormal : normal);
        EXPECT_EQ(std::vector<int>(v.tangent, v.tangent + 3), c.tangents ? turnedTangent : tangent);
        EXPECT_EQ(v.tangent[3], -128);
        EXPECT_TRUE(b.IsTransformed());
    }
}

TEST(GeometryBatch, RecolourPairsApplyInOrder) {
    GeometryBatch b = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    b.GetFaceHSLBuffer() = {1, 2};
    // A face can pass through several pairs: the first goes from 1 to 2 and on to 3, the second
    // from 2 to 3.
    b.Recolour(Array<uint16_t>{1, 2}, Array<uint16_t>{2, 3});
    EXPECT_EQ(b.GetFaceHSLBuffer(), (std::vector<uint16_t>{3, 3}));
    // 9 has no partner in the shorter list, so that pair is ignored, while 3 still becomes 4.
    b.Recolour(Array<uint16_t>{3, 9}, Array<uint16_t>{4});
    EXPECT_EQ(b.GetFaceHSLBuffer(), (std::vector<uint16_t>{4, 4}));
}

TEST(GeometryBatch, BakesWriteTheVerticesOfTheirRange) {
    // The colour table is shared by the whole process, so it is built only if nothing has built it
    // before.
    if (!math::MarrowColour::HasHSLToRGBTable()) math::MarrowColour::InitHSLToRGBTable();
    GeometryBatch b = Triangles({{0, 0, 0}, {200, 0, 300}, {-10, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    b.GetFaceHSLBuffer() = {0x7F7F, 0x0040};
    b.GetFaceTransparencyBuffer() = {90, 255};
    // The range 0 to 3 is half open and covers the first triangle, which takes its values from
    // face 0. The colour goes high byte first into both colour and colour2, and the transparency
    // 90 into the fourth byte of colour.
    b.BakeHSLColors(0, 3, 64, 0, 0);
    const uint32_t rgb = math::MarrowColour::HSLToRGB(0x7F7F);
    EXPECT_EQ(b.GetVertexDataBuffer()[1].colour[0], uint8_t(rgb >> 16));
    EXPECT_EQ(b.GetVertexDataBuffer()[1].colour2[2], uint8_t(rgb));
    EXPECT_EQ(b.GetVertexDataBuffer()[1].colour[3], 90);
    EXPECT_EQ(b.GetVertexDataBuffer()[3].colour[3], 0);  // outside the range
    // The 16-bit value is stored low byte first: 0x0502 becomes 2, then 5.
    b.BakeTextureMeta(3, 6, {0x0502});
    EXPECT_EQ(b.GetVertexDataBuffer()[4].materialSettingsSlot[0], 2);
    EXPECT_EQ(b.GetVertexDataBuffer()[4].materialSettingsSlot[1], 5);
    EXPECT_EQ(b.GetVertexDataBuffer()[0].materialSettingsSlot[0], 0);
    // Tiles of 128 units from the origin tile, clamped to the counted tiles.
    b.BakeTile(0, 3, 2, 10, 20, 10, 20, 2, 4);
    EXPECT_EQ(b.GetVertexDataBuffer()[0].tileLevel, 2);
    EXPECT_EQ(b.GetVertexDataBuffer()[0].tilePositionX, 10);
    // 1480 / 128 is 11.56, cut to 11. With two tiles counted from 10, that is also the last one
    // allowed in x.
    EXPECT_EQ(b.GetVertexDataBuffer()[1].tilePositionX, 11);  // 200 + 1280 is tile 11
    EXPECT_EQ(b.GetVertexDataBuffer()[1].tilePositionZ, 22);  // 300 + 2560 is tile 22
    EXPECT_EQ(b.GetVertexDataBuffer()[2].tilePositionX, 10);  // tile 9 clamps to the first
    b.BakeBatchFlags(0x21);
    for (const GeometryBatchVertex& v : b.GetVertexDataBuffer()) EXPECT_EQ(v.batchFlags, 0x21);
}

TEST(GeometryBatch, ShareLightNormalsSkipFlatFaces) {
    GeometryBatch b = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
    // 127 in y marks a flat normal. A face is skipped when its three normals are flat, so the 100
    // on vertex 4 is enough to open the whole second face to shared normals, the flat vertex 3
    // included.
    for (GeometryBatchVertex& v : b.GetVertexDataBuffer()) v.normal[1] = 127;
    b.GetVertexDataBuffer()[4].normal[1] = 100;  // the second face is not flat
    ShareLightMap map;
    // An entry holds a vertex count and a normal under a position. This one has a count of 2, so
    // it is only the flatness of the first face that keeps vertex 0 unchanged.
    map[{0, 0, 0}] = {2, {1, 0, 0}};
    map[{5, 0, 0}] = {2, {1, 0, 0}};
    map[{6, 0, 0}] = {1, {1, 0, 0}};  // one vertex alone keeps its normal
    b.BakeShareLightNormals(map);
    EXPECT_EQ(b.GetVertexDataBuffer()[0].normal[0], 0);
    EXPECT_EQ(b.GetVertexDataBuffer()[3].normal[0], 127);
    EXPECT_EQ(b.GetVertexDataBuffer()[4].normal[0], 0);
}

TEST(GeometryBatch, AppendKeepsTheFewerLodsAndShiftsIndices) {
    GeometryBatch a = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    GeometryBatch b = Triangles({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
    b.CreateSecondaryVertexBuffers();  // drops nothing of the CPU lists
    GeometryBatch c = Triangles({{9, 0, 0}, {9, 1, 0}, {9, 0, 1}});
    // c's indices are raised by the 3 vertices a already has, so 0 1 2 becomes 3 4 5; without that
    // they would draw a's triangle twice. The list of face colours grows with the faces, and the
    // box widens to c's x = 9.
    a.Append(c, false);
    EXPECT_EQ(a.GetNumLods(), 5u);
    EXPECT_EQ(a.GetVertexIndexBuffer(0), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(a.GetFaceHSLBuffer().size(), 2u);
    EXPECT_EQ(a.GetVertexCount(), 6u);
    EXPECT_EQ(a.GetAABB().GetMax().x, 9.0f);
    a.Append(a, false);  // itself: nothing
    EXPECT_EQ(a.GetVertexCount(), 6u);
}

TEST(GeometryBatch, AppendWithoutAnimationDataDropsEveryMap) {
    GeometryBatch a = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    a.GetLabelIDMap()[4] = 1;
    a.GetBoneIDMap()[6] = 1;
    a.GetJointIDMap()[8] = 2;
    // Appending without animation data costs a its own maps too, not just those of the batch being
    // added.
    a.Append(Triangles({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}), false);
    EXPECT_TRUE(a.GetLabelIDMap().empty());
    EXPECT_TRUE(a.GetBoneIDMap().empty());
    EXPECT_TRUE(a.GetJointIDMap().empty());
    // Slot 0 still counts when the maps are empty, so both counts fall back to 1 and not to 0.
    EXPECT_EQ(a.GetBoneCount(), 1);
    EXPECT_EQ(a.GetLabelCount(), 1);
}

TEST(GeometryBatch, WeldingLetsTheFirstBatchDecideTheBone) {
    std::vector<uint16_t> indices = {0, 1, 2};
    const std::vector<V3> shared = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    GeometryBatch first, second;
    first.LoadMeshFromData(3, sizeof(V3), shared.data(), nullptr, nullptr, nullptr, 3, indices.data(), {1, 1, 1}, 0);
    second.LoadMeshFromData(3, sizeof(V3), shared.data(), nullptr, nullptr, nullptr, 3, indices.data(), {1, 1, 1}, 0);
    // The map leads from bone id to slot, and a vertex stores the slot. Slot 1 on vertex 0
    // therefore means bone 40, while slot 0 means no bone.
    first.GetBoneIDMap()[40] = 1;
    first.GetVertexDataBufferPos()[0].boneSlot = 1;
    WeldBoneMap map;
    // The shared map records bone ids, because a slot number has meaning only within its own
    // batch. Positions without a bone are recorded too, as 0xFFFF, and so are settled for the
    // batches that follow.
    first.WeldVertexEdgesWithMap(map);
    EXPECT_EQ(map.at({0, 0, 0}), 40);
    EXPECT_EQ(map.at({1, 0, 0}), 0xFFFF);
    second.GetVertexDataBufferPos()[1].boneSlot = 1;  // unnamed bone: the map says none
    second.WeldVertexEdgesWithMap(map);
    // second did not know bone 40, so welding adds it under slot 1 and points vertex 0 at it.
    // Vertex 1 loses its slot, as the recorded 0xFFFF overrides what second had there.
    EXPECT_EQ(second.GetBoneIDMap().at(40), 1);
    EXPECT_EQ(second.GetVertexDataBufferPos()[0].boneSlot, 1);
    EXPECT_EQ(second.GetVertexDataBufferPos()[1].boneSlot, 0);
}

// Lays sections out back to back: three of one face each cover 0 to 3, 3 to 6 and 6 to 9. Index
// and vertex ranges are equal because meshes from Triangles share no vertices, so this must not be
// used for meshes that do.
std::vector<SourceModelExternalIndexSection> Sections(const std::vector<std::pair<uint8_t, uint32_t>>& sequenceAndFaces) {
    std::vector<SourceModelExternalIndexSection> out;
    uint32_t index = 0;
    for (const auto& [sequence, faces] : sequenceAndFaces) {
        SourceModelExternalIndexSection s;
        s.m_sequenceId = sequence;
        s.m_materialId = sequence;
        for (auto& r : s.m_indexRanges) r = {index, index + faces * 3};
        s.m_vertexStart = index;
        s.m_vertexEnd = index + faces * 3;
        index += faces * 3;
        out.push_back(s);
    }
    return out;
}

TEST(GeometryBatch, SortSectionsMovesTheMeshIntoSourceOrder) {
    GeometryBatch b = Triangles({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0},
                                 {7, 0, 0}, {8, 0, 0}});
    b.GetFaceHSLBuffer() = {30, 10, 31};
    const std::vector<SourceModelExternalIndexSection> old = Sections({{3, 1}, {1, 1}, {3, 1}});
    SectionOrder order;
    // The key is the sequence and the value the old position, so walking the order gives 1, then 0
    // and 2. Both entries for sequence 3 have to survive, in the order they were added, or a
    // section would be lost or swapped.
    for (size_t i = 0; i < old.size(); ++i) order.emplace(old[i].m_sequenceId, i);
    EXPECT_FALSE(b.CanSkipSortSections(old, order));
    // These ranges describe the new places, not the old ones. SortSections gets both lists, one
    // saying where the data lies and the other where it belongs.
    const std::vector<SourceModelExternalIndexSection> sorted = Sections({{1, 1}, {3, 1}, {3, 1}});
    b.SortSections(old, sorted, order);
    EXPECT_EQ(b.GetFaceHSLBuffer(), (std::vector<uint16_t>{10, 30, 31}));
    EXPECT_EQ(b.GetVertexDataBufferPos()[0].x, 3.0f);
    EXPECT_EQ(b.GetVertexDataBufferPos()[3].x, 0.0f);
    // The list reads as before because vertices and triangles moved together: the triangle that
    // used 3 4 5 is now first, with its indices lowered by 3.
    EXPECT_EQ(b.GetVertexIndexBuffer(0), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // In order already: nothing moves.
    SectionOrder inOrder;
    for (size_t i = 0; i < sorted.size(); ++i) inOrder.emplace(sorted[i].m_sequenceId, i);
    EXPECT_TRUE(b.CanSkipSortSections(sorted, inOrder));
}

}  // namespace
}  // namespace tvk::graphics
