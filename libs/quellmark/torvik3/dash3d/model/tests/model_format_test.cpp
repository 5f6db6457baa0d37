/*
 * Round-trips model records through the encoder and the ModelUnlitImpl decoder, and pins down the
 * bytes in between where the layout matters. A test starts from the fixture's Triangle or from
 * FullRecord, switches on the sections it needs, encodes for one of four layouts and compares the
 * decoded arrays with the record. Some tests patch or cut the encoded bytes instead, to reach
 * input the encoder would not produce. Tests share no state, but the byte offsets they check
 * depend on the exact contents of the two base records, so a change to either moves them. The last
 * test loads through an archive instead of decoding directly.
 */
#include <gtest/gtest.h>

#include "log_capture.h"
#include "model_fixture.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/dash3d/texture/tests/texture_fixture.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;

// Every optional section of the FF FD layout, one face and one mapping.
ModelRecord FullRecord() {
    ModelRecord m = Triangle();
    for (int i = 0; i < 3; ++i) {
        m.vertices[size_t(i)].label = i + 1;
        // One bone, number 4, at weight 255; the decoder splits such a pair into parallel
        // m_skinBones and m_skinWeights entries.
        m.vertices[size_t(i)].skin = {{4, 255}};
    }
    ModelFace& f = m.faces[0];
    f.renderType = 1;
    f.priority = 5;
    f.alpha = 0x20;
    f.label = 7;
    f.texture = 10;
    // Mapping 0 is the one mapping added below, so 0 is the sole coordinate in range; the refusal
    // test sets 1 to step just past it.
    f.texCoord = 0;
    m.mappings = {{0, 0, 1, 2}};
    // Filling in a field does not by itself write its section: these flags do. Triangle leaves
    // them unset, which is why its decoded arrays are null.
    m.renderTypes = m.alpha = m.faceLabels = m.textures = m.vertexLabels = m.skin = true;
    // 255 marks priorities as stored per face; another value is one priority for the whole model.
    // Without it the face's 5 would not come back.
    m.priority = 255;
    return m;
}

TEST(ModelFormat, EveryFieldOfTheFullLayout) {
    const std::vector<uint8_t> bytes = cachegen::EncodeModel(FullRecord(), ModelLayout::OB3);
    // The total covers every section, so an extra vertex, label or bone changes it along with the
    // marker and light byte positions below.
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(bytes[66], 0xFF);
    EXPECT_EQ(bytes[67], 0xFD);
    EXPECT_EQ(bytes[41], 0);  // the light byte
    auto m = Decode(bytes, 3 << 16);
    EXPECT_EQ(m->m_modelId, 3 << 16);
    ASSERT_EQ(m->m_numPoints, 3);
    ASSERT_EQ(m->m_numFaces, 1);
    ASSERT_EQ(m->m_numT, 1);
    EXPECT_EQ(m->m_tType[0], 0);
    EXPECT_EQ(m->m_t1[0], 0);
    EXPECT_EQ(m->m_t2[0], 1);
    EXPECT_EQ(m->m_t3[0], 2);
    const int xs[] = {0, 100, 0}, zs[] = {0, 0, 100};
    for (uint64_t v = 0; v < 3; ++v) {
        EXPECT_EQ(m->m_pointX[v], xs[v]);
        EXPECT_EQ(m->m_pointY[v], 0);
        EXPECT_EQ(m->m_pointZ[v], zs[v]);
        EXPECT_EQ((*m->m_vertexLabels)[v], int(v) + 1);
        ASSERT_EQ((*m->m_skinBones)[v].size(), 1u);
        EXPECT_EQ((*m->m_skinBones)[v][0], 4);
        EXPECT_EQ((*m->m_skinWeights)[v][0], 255);
    }
    EXPECT_EQ(m->m_point1[0], 0);
    EXPECT_EQ(m->m_point2[0], 1);
    EXPECT_EQ(m->m_point3[0], 2);
    EXPECT_EQ((*m->m_faceRenderType)[0], 1);
    EXPECT_EQ((*m->m_facePriority)[0], 5);
    // With per-face priorities the model-wide one stays 0; the 255 is not kept as a priority.
    EXPECT_EQ(m->m_priority, 0);
    EXPECT_EQ(uint8_t((*m->m_faceAlpha)[0]), 0x20);
    EXPECT_EQ((*m->m_faceLabels)[0], 7);
    EXPECT_EQ((*m->m_faceTexture)[0], 10);
    EXPECT_EQ((*m->m_faceTexCoord)[0], 0);
    EXPECT_EQ((*m->m_faceColour)[0], 0x3C40);
    EXPECT_FALSE(m->m_lightSource);
}

TEST(ModelFormat, TheMarkerlessTriangle) {
    const std::vector<uint8_t> bytes = cachegen::EncodeModel(Triangle(), ModelLayout::OB2_ENGINE200);
    // 18 bytes of header at the end plus 15 of data: 3 vertex flags, 1 compression type, 3 index
    // deltas, 2 colour bytes, 4 for x (+100, then -100, two bytes each) and 2 for z (+100).
    ASSERT_EQ(bytes.size(), 33u);
    EXPECT_EQ(bytes[31], 0x00);
    EXPECT_EQ(bytes[32], 0x03);  // lenIndices ends the record
    auto m = Decode(bytes);
    ASSERT_EQ(m->m_numPoints, 3);
    ASSERT_EQ(m->m_numFaces, 1);
    EXPECT_EQ(m->m_pointX[1], 100);
    EXPECT_EQ(m->m_pointZ[2], 100);
    EXPECT_EQ((*m->m_faceColour)[0], 0x3C40);
    EXPECT_EQ(m->m_priority, 0);
    // Absent sections leave null arrays, not arrays of defaults, so callers have to test the
    // pointer before indexing.
    EXPECT_FALSE(m->m_faceRenderType || m->m_facePriority || m->m_faceAlpha || m->m_faceLabels ||
                 m->m_faceTexture || m->m_faceTexCoord || m->m_vertexLabels || m->m_skinBones);
}

TEST(ModelFormat, LayoutIsChosenByTheLastTwoBytes) {
    // 85 faces whose index deltas take 253 bytes: the record ends 00 FD.
    ModelRecord m = Triangle();
    m.faces.clear();
    // Repeating (0, 1, 2) shares no edge in the order the short forms need, so each of these 84
    // faces takes three deltas: 252 bytes. The last face, (0, 2, 1), keeps corner 0, reuses the
    // previous third corner and adds one delta, giving 253, or 0xFD.
    for (int i = 0; i < 84; ++i) m.faces.push_back(ModelFace{0, 1, 2, 0x1111});
    m.faces.push_back(ModelFace{0, 2, 1, 0x2222});
    const std::vector<uint8_t> markerless = cachegen::EncodeModel(m, ModelLayout::OB2_ENGINE200);
    // The last byte equals the second byte of the FF FD marker, so the 00 before it is all that
    // tells this record from a marked one.
    ASSERT_EQ(markerless[markerless.size() - 2], 0x00);
    ASSERT_EQ(markerless.back(), 0xFD);
    auto a = Decode(markerless);
    ASSERT_EQ(a->m_numFaces, 85);
    EXPECT_EQ(a->m_point2[84], 2);
    EXPECT_EQ((*a->m_faceColour)[84], 0x2222);

    ModelRecord full = FullRecord();
    // A nonzero light type makes the decoder create m_lightSource; FullRecord's own light byte is
    // 0 and gives none.
    full.light = 9, full.lightA = 1, full.lightB = 2, full.lightC = 3, full.lightD = 0x01020304;
    const std::vector<uint8_t> e200 = cachegen::EncodeModel(full, ModelLayout::OB3_ENGINE200);
    ASSERT_EQ(e200[e200.size() - 2], 0xFF);
    ASSERT_EQ(e200.back(), 0xFF);
    auto b = Decode(e200);
    ASSERT_EQ(b->m_numPoints, 3);
    EXPECT_EQ((*b->m_vertexLabels)[2], 3);
    EXPECT_FALSE(b->m_skinBones);  // that layout has no skin
    EXPECT_EQ((*b->m_faceTexture)[0], 10);
    ASSERT_TRUE(b->m_lightSource);
    EXPECT_EQ(b->m_lightSource->m_type, 9);
    EXPECT_EQ(b->m_lightSource->m_c, 3);
    EXPECT_EQ(b->m_lightSource->m_d, 0x01020304);
}

TEST(ModelFormat, FaceIndexCompression) {
    ModelRecord m;
    for (int i = 0; i < 8; ++i) m.vertices.push_back({i, 0, 0, 0, {}});
    // One face per compression type. Type 1 spells out all corners; 2 keeps the first and moves
    // the old third to second; 3 moves the old third to first and keeps the second; 4 swaps the
    // first two. Types 2 to 4 then read one new third corner, so (5, 4, 6) becomes (4, 5, 7) by a
    // swap and a delta.
    const int corners[4][3] = {{2, 3, 4}, {2, 4, 5}, {5, 4, 6}, {4, 5, 7}};
    for (const auto& c : corners) m.faces.push_back(ModelFace{c[0], c[1], c[2]});
    const std::vector<uint8_t> bytes = cachegen::EncodeModel(m, ModelLayout::OB2_ENGINE200);
    // Sections: 8 vertex flags, 4 compression types, then the index deltas.
    const std::vector<uint8_t> types(bytes.begin() + 8, bytes.begin() + 12);
    EXPECT_EQ(types, (std::vector<uint8_t>{1, 2, 3, 4}));
    const std::vector<uint8_t> deltas(bytes.begin() + 12, bytes.begin() + 18);
    // A one-byte delta is stored plus 64, so 2 is 0x42 and 1 is 0x41. Each is relative to the last
    // index read, across face boundaries: 2, 3, 4, 5, 6, 7.
    EXPECT_EQ(deltas, (std::vector<uint8_t>{0x42, 0x41, 0x41, 0x41, 0x41, 0x41}));  // (2, 1, 1), (1), (1), (1)
    auto d = Decode(bytes);
    ASSERT_EQ(d->m_numFaces, 4);
    for (uint64_t f = 0; f < 4; ++f) {
        EXPECT_EQ(d->m_point1[f], corners[f][0]);
        EXPECT_EQ(d->m_point2[f], corners[f][1]);
        EXPECT_EQ(d->m_point3[f], corners[f][2]);
    }
}

TEST(ModelFormat, SmartDeltasAtTheirLimits) {
    ModelRecord m;
    // Steps between neighbours are -64, 63, 63, -16384, 16383 and -41: both ends of the one-byte
    // range (-64 to 63), then both ends of the two-byte range.
    const int xs[] = {0, -64, -1, 62, 62 - 16384, 62 - 16384 + 16383, 20};
    for (int x : xs) m.vertices.push_back({x, 5, 0, 0, {}});
    m.faces.push_back(ModelFace{0, 1, 2});
    for (ModelLayout layout : {ModelLayout::OB3, ModelLayout::OB2, ModelLayout::OB3_ENGINE200, ModelLayout::OB2_ENGINE200}) {
        auto d = Decode(m, layout);
        ASSERT_EQ(d->m_numPoints, 7);
        for (uint64_t v = 0; v < 7; ++v) {
            EXPECT_EQ(d->m_pointX[v], xs[v]);
            EXPECT_EQ(d->m_pointY[v], 5);  // flags 0 repeat the previous vertex
        }
    }
}

TEST(ModelFormat, InfoByteFamily) {
    ModelRecord m = Triangle();
    m.vertices.push_back({7, 7, 7, 0, {}});
    m.renderTypes = true;
    // A flat face textured by mapping 2; a smooth untextured one.
    m.faces = {ModelFace{0, 1, 2, 0x1234, 1, 0, 0, 0, 33, 2}, ModelFace{1, 2, 3, 0x4321}};
    // The face uses mapping 2, whose corners (1, 2, 3) differ from its own (0, 1, 2), so its
    // coordinate is not redundant and survives decoding. The first two entries only bring the
    // index up to 2.
    m.mappings = {{0, 0, 1, 2}, {0, 0, 1, 2}, {0, 1, 2, 3}};
    const std::vector<uint8_t> bytes = cachegen::EncodeModel(m, ModelLayout::OB2);
    // Face info section after 4 vertex flags and 2 compression types.
    EXPECT_EQ(bytes[6], 0x0B);
    EXPECT_EQ(bytes[7], 0x00);
    auto d = Decode(bytes);
    ASSERT_EQ(d->m_numFaces, 2);
    EXPECT_EQ((*d->m_faceRenderType)[0], 1);
    EXPECT_EQ((*d->m_faceTexture)[0], 33);
    // A textured face does not get its record colour back: 0x1234 decodes as 127.
    EXPECT_EQ((*d->m_faceColour)[0], 127);
    EXPECT_EQ((*d->m_faceTexCoord)[0], 2);
    EXPECT_EQ((*d->m_faceRenderType)[1], 0);
    // Once one face needs these arrays, the others hold -1 in them for no texture and no mapping.
    EXPECT_EQ((*d->m_faceTexture)[1], -1);
    EXPECT_EQ((*d->m_faceTexCoord)[1], -1);
    EXPECT_EQ((*d->m_faceColour)[1], 0x4321);
}

TEST(ModelFormat, InfoByteCleanUpDropsWhatNoFaceNeeds) {
    ModelRecord m = Triangle();
    m.renderTypes = true;
    m.faces[0].texture = 5;
    m.faces[0].texCoord = 0;
    m.mappings = {{0, 0, 1, 2}};  // the face's own corners
    auto d = Decode(m, ModelLayout::OB2_ENGINE200);
    ASSERT_EQ(d->m_numFaces, 1);
    EXPECT_FALSE(d->m_faceTexCoord);   // every textured face maps onto itself
    EXPECT_FALSE(d->m_faceRenderType);  // no flat face
    ASSERT_TRUE(d->m_faceTexture);
    EXPECT_EQ((*d->m_faceTexture)[0], 5);

    // With no textured face left, the texture array goes as well.
    m.faces[0].texture = -1;
    auto plain = Decode(m, ModelLayout::OB2_ENGINE200);
    EXPECT_FALSE(plain->m_faceTexture);
}

TEST(ModelFormat, IndexLengthOf65535CountsAsZero) {
    ModelRecord m = Triangle();
    // Without faces the true index length is 0, so replacing it with 65535 must not change the
    // result. Taken literally, the length would reach far past the end of this short record.
    m.faces.clear();
    std::vector<uint8_t> bytes = cachegen::EncodeModel(m, ModelLayout::OB2);
    // lenIndices sits 17 bytes into the 23-byte header.
    const size_t at = bytes.size() - 23 + 17;
    ASSERT_EQ(bytes[at], 0);
    ASSERT_EQ(bytes[at + 1], 0);
    bytes[at] = bytes[at + 1] = 0xFF;
    auto d = Decode(bytes);
    ASSERT_EQ(d->m_numPoints, 3);
    EXPECT_EQ(d->m_pointZ[2], 100);
}

TEST(ModelFormat, PriorityByte) {
    ModelRecord m = Triangle();
    m.priority = 9;
    auto a = Decode(m, ModelLayout::OB3);
    EXPECT_EQ(a->m_priority, 9);
    EXPECT_FALSE(a->m_facePriority);
    m.priority = 255;
    m.faces[0].priority = 3;
    auto b = Decode(m, ModelLayout::OB2);
    EXPECT_EQ(b->m_priority, 0);
    ASSERT_TRUE(b->m_facePriority);
    EXPECT_EQ((*b->m_facePriority)[0], 3);
}

TEST(ModelFormat, TypedMappingsAndTexturesWithoutMappings) {
    ModelRecord m = Triangle();
    m.textures = true;
    m.faces[0].texture = 4;
    auto none = Decode(m, ModelLayout::OB3);  // T = 0: no coordinates are read
    ASSERT_EQ(none->m_numFaces, 1);
    EXPECT_FALSE(none->m_faceTexCoord);
    EXPECT_EQ((*none->m_faceTexture)[0], 4);

    // The type 0 mapping sits between two of other types, so its corners must land in slot 1, not
    // in the first slot. They descend (2, 1, 0) so that swapped corners would show.
    m.mappings = {{2, 0, 0, 0}, {0, 2, 1, 0}, {1, 0, 0, 0}};
    m.faces[0].texCoord = 1;
    auto typed = Decode(m, ModelLayout::OB3);
    ASSERT_EQ(typed->m_numT, 3);
    EXPECT_EQ(typed->m_tType[0], 2);
    EXPECT_EQ(typed->m_t1[1], 2);
    EXPECT_EQ(typed->m_t3[1], 0);
    EXPECT_EQ(typed->m_t1[2], 0);
    EXPECT_EQ((*typed->m_faceTexCoord)[0], 1);
}

TEST(ModelFormat, RecordsThatDoNotHoldTogetherAreRefused) {
    ModelRecord badCorner = Triangle();
    badCorner.faces[0].c = 5;
    ModelRecord badMapping = FullRecord();
    // Three vertices allow 0 to 2, so 3 is the first index out of range.
    badMapping.mappings[0].n = 3;
    ModelRecord badCoord = FullRecord();
    badCoord.faces[0].texCoord = 1;
    const std::vector<uint8_t> good = cachegen::EncodeModel(FullRecord(), ModelLayout::OB3);
    std::vector<uint8_t> cut = good;
    // The cut comes out of the data and leaves the header at the end intact, so its counts still
    // describe 68 bytes while 58 remain.
    cut.erase(cut.begin() + 10, cut.begin() + 20);
    std::vector<uint8_t> bigCount = cachegen::EncodeModel(Triangle(), ModelLayout::OB2_ENGINE200);
    // V is big-endian and opens the 18-byte header; setting its high byte turns 3 into 16387
    // vertices, more than a 33-byte record has flags for.
    bigCount[bigCount.size() - 18] = 0x40;  // V = 0x4003
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"corner past the vertices", cachegen::EncodeModel(badCorner, ModelLayout::OB2_ENGINE200)},
        {"mapping past the vertices", cachegen::EncodeModel(badMapping, ModelLayout::OB3)},
        {"coordinate past the mappings", cachegen::EncodeModel(badCoord, ModelLayout::OB3)},
        {"sections cut short", cut},
        {"count past the record", bigCount},
        {"shorter than its header", {0x01, 0xFF, 0xFD}},
        {"one byte", {0x00}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        auto m = Decode(c.bytes, 42);
        // A refused record leaves an empty model that keeps its id, with nothing half-filled, and
        // is logged exactly once.
        EXPECT_EQ(m->m_numPoints, 0) << c.what;
        EXPECT_EQ(m->m_numFaces, 0) << c.what;
        EXPECT_EQ(m->m_numT, 0) << c.what;
        EXPECT_FALSE(m->m_faceColour) << c.what;
        EXPECT_EQ(m->m_modelId, 42) << c.what;
        EXPECT_EQ(log.Count("does not decode"), 1u) << c.what;
    }
}

TEST(ModelFormat, LoadsFromTheModelArchive) {
    SpriteArchive archive(7, {{"m0", {{"", cachegen::EncodeModel(Triangle(), ModelLayout::OB3)}}},
                              {"m1", {{"", cachegen::EncodeModel(FullRecord(), ModelLayout::OB2)}}}});
    ASSERT_TRUE(archive.ok);
    shared_ptr<ModelUnlit> m = ModelUnlit::Load(*archive.archive, 1, 0, false);
    ASSERT_TRUE(m);
    // The id packs the group above the file: group 1, file 0 gives 1 << 16.
    EXPECT_EQ(m->m_modelId, 1 << 16);
    EXPECT_EQ(static_cast<ModelUnlitImpl&>(*m).m_numPoints, 3);
    // Group 0 held a valid triangle until this call, so the null result below comes from the
    // missing data; group 5 was never in the archive.
    archive.Forget(7, 0);
    EXPECT_FALSE(ModelUnlit::Load(*archive.archive, 0, 0, false));
    EXPECT_FALSE(ModelUnlit::Load(*archive.archive, 5, 0, false));
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
