/*
 * Checks the operations on unlit models before lighting: combining, copying, moving and scaling,
 * normals, bounds and bending to the ground. Part builds one-triangle models for the combine and
 * copy tests, and the geometry tests decode a fixture triangle or add points by hand. Much of what
 * is checked is ownership: which arrays a copy shares with its source, and so which later changes
 * reach both.
 */
#include <gtest/gtest.h>

#include "model_fixture.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;

// The triangle has corners at x, x + 10 and (x, 0, 10). Its colour is 0x100 plus the label, which
// ties a face to its part after combining. Optional arrays are set to null, so combining has to
// cope with their absence; a test adds back the ones it needs.
shared_ptr<ModelUnlitImpl> Part(int id, int x, int label, uint8_t priority, bool priorities = false) {
    auto m = make_shared<ModelUnlitImpl>(3, 1, 0);
    m->m_modelId = id;
    m->m_priority = priority;
    const int a = m->AddPoint(x, 0, 0), b = m->AddPoint(x + 10, 0, 0), c = m->AddPoint(x, 0, 10);
    m->AddFace(a, b, c, 0, -1, int16_t(0x100 + label), -1);
    for (int v = 0; v < 3; ++v) (*m->m_vertexLabels)[uint64_t(v)] = label;
    m->m_faceTexture = SharedModelArray<int16_t>();
    m->m_faceTexCoord = SharedModelArray<int8_t>();
    m->m_faceRenderType = SharedModelArray<int8_t>();
    m->m_faceAlpha = SharedModelArray<int8_t>();
    if (!priorities) m->m_facePriority = SharedModelArray<int8_t>();
    return m;
}

// As this returns a reference from an unchecked cast, the pointer passed in must stay alive while
// the reference is used.
const ModelUnlitImpl& Impl(const shared_ptr<ModelUnlit>& m) { return static_cast<const ModelUnlitImpl&>(*m); }

TEST(ModelUnlit, CombinedAndCopiedIds) {
    auto one = ModelUnlit::Combine({Part(5, 0, 1, 3)});
    EXPECT_EQ(one->m_modelId, 5);
    // Null parts are skipped. One real part keeps its id, while two give -2, and copying that
    // combined model gives -4. An ordinary id such as 5 survives the copy.
    auto two = ModelUnlit::Combine({Part(5, 0, 1, 3), shared_ptr<ModelUnlit>(), Part(6, 100, 2, 3)});
    EXPECT_EQ(two->m_modelId, -2);
    EXPECT_EQ(ModelUnlit::Copy(*two, false, false, false, false)->m_modelId, -4);
    EXPECT_EQ(ModelUnlit::Copy(*one, false, false, false, false)->m_modelId, 5);
    auto none = ModelUnlit::Combine({shared_ptr<ModelUnlit>(), shared_ptr<ModelUnlit>()});
    EXPECT_EQ(none->m_modelId, -2);
    EXPECT_EQ(Impl(none).m_numPoints, 0);
}

TEST(ModelUnlit, CombiningMergesVerticesAtOnePositionFirstLabelWins) {
    // The second part starts at x = 10: its first vertex lies on the first
    // part's second.
    auto combined = ModelUnlit::Combine({Part(1, 0, 4, 3), Part(2, 10, 9, 3)});
    const ModelUnlitImpl& m = Impl(combined);
    EXPECT_EQ(m.m_numPoints, 5);
    EXPECT_EQ(m.m_pointX.size(), 6u);  // the arrays keep the summed size
    // The second part's first corner maps to vertex 1, which the first part already added with
    // label 4, so its own label 9 is not used there. Its next vertex is new and becomes vertex 3.
    // With 5 vertices in arrays of 6, m_numPoints is the number to go by.
    EXPECT_EQ(m.m_point1[1], 1);
    EXPECT_EQ((*m.m_vertexLabels)[1], 4);
    EXPECT_EQ((*m.m_vertexLabels)[3], 9);
    EXPECT_EQ((*m.m_faceColour)[1], 0x109);
}

TEST(ModelUnlit, CombinedPriorities) {
    auto same = ModelUnlit::Combine({Part(1, 0, 0, 3), Part(2, 50, 0, 3)});
    // Equal priorities stay a single value for the whole model; an array per face is built only
    // when the parts disagree.
    EXPECT_FALSE(Impl(same).m_facePriority);
    EXPECT_EQ(Impl(same).m_priority, 3);
    auto differ = ModelUnlit::Combine({Part(1, 0, 0, 3), Part(2, 50, 0, 6)});
    ASSERT_TRUE(Impl(differ).m_facePriority);
    EXPECT_EQ((*Impl(differ).m_facePriority)[0], 3);
    EXPECT_EQ((*Impl(differ).m_facePriority)[1], 6);
}

TEST(ModelUnlit, CombinedTextureCoordinatesAreOffsetByEarlierMappings) {
    auto a = Part(1, 0, 0, 0), b = Part(2, 50, 0, 0), c = Part(3, 90, 0, 0);
    for (auto* p : {&a, &b}) {
        (*p)->m_tType = Array<int8_t>(2);
        (*p)->m_t1 = (*p)->m_t2 = (*p)->m_t3 = Array<int16_t>(2);
        (*p)->m_numT = 2;
        (*p)->m_faceTexCoord = MakeModelArray<int8_t>(1);
    }
    (*a->m_faceTexCoord)[0] = 1;
    (*b->m_faceTexCoord)[0] = -1;
    b->m_numT = 2;
    // a is passed twice and its mappings are added twice: 2 + 0 + 2 + 2 = 6. The second copy's
    // coordinate 1 becomes 1 + 4 = 5, while -1 means no mapping and is not offset.
    auto m = ModelUnlit::Combine({a, c, b, a});
    const ModelUnlitImpl& d = Impl(m);
    EXPECT_EQ(d.m_numT, 6);
    EXPECT_EQ((*d.m_faceTexCoord)[0], 1);
    EXPECT_EQ((*d.m_faceTexCoord)[1], -1);  // c has no coordinates
    EXPECT_EQ((*d.m_faceTexCoord)[2], -1);
    EXPECT_EQ((*d.m_faceTexCoord)[3], 5);  // after 4 mappings of a and b
}

TEST(ModelUnlit, CopySharesWhatItIsToldTo) {
    auto src = Part(5, 0, 0, 0);
    // The second flag shares the face colours, so recolouring the copy also changes the source.
    // With all flags false, the next copy can be recoloured alone.
    auto shared = ModelUnlit::Copy(*src, false, true, false, false);
    shared->Recolour(0x100, 0x222);
    EXPECT_EQ((*src->m_faceColour)[0], 0x222);
    auto own = ModelUnlit::Copy(*src, false, false, false, false);
    own->Recolour(0x222, 0x333);
    EXPECT_EQ((*src->m_faceColour)[0], 0x222);
    ASSERT_TRUE(Impl(own).m_faceAlpha);  // an own transparency array even when the source has none
    EXPECT_EQ((*Impl(own).m_faceAlpha)[0], 0);
    // Retexture on a model without textures does nothing.
    own->Retexture(1, 2);
    EXPECT_FALSE(Impl(own).m_faceTexture);
}

TEST(ModelUnlit, GeometryOperations) {
    InitTrig();
    auto m = Decode(Triangle(), ModelLayout::OB3);
    // Moving the triangle off the origin makes its first vertex (-3, -7, 5), so a wrong sign or
    // swapped axis shows up in the comparisons.
    m->Translate(-3, -7, 5);
    auto same = [&](const ModelUnlitImpl& o) {
        for (uint64_t v = 0; v < 3; ++v)
            if (o.m_pointX[v] != m->m_pointX[v] || o.m_pointY[v] != m->m_pointY[v] || o.m_pointZ[v] != m->m_pointZ[v])
                return false;
        return o.m_point1[0] == m->m_point1[0] && o.m_point3[0] == m->m_point3[0];
    };
    // With no sharing flags set, each block can change its copy in place and m stays the reference
    // for all of them.
    auto copy = [&] { return ModelUnlitImpl(*m, false, false, false, false); };
    {
        ModelUnlitImpl c = copy();
        c.Mirror();
        // Mirroring reverses the winding, so corners 1 and 3 are swapped to turn the face back. A
        // second mirror undoes both changes.
        EXPECT_EQ(c.m_point1[0], m->m_point3[0]);
        c.Mirror();
        EXPECT_TRUE(same(c));
    }
    {
        ModelUnlitImpl c = copy();
        for (int i = 0; i < 4; ++i) c.Rotate90();
        EXPECT_TRUE(same(c));
        c.Rotate180();
        c.Rotate180();
        EXPECT_TRUE(same(c));
        c.Rotate270();
        c.Rotate90();
        EXPECT_TRUE(same(c));
        c.RotateYAxis(0);
        c.RotateXAxis(0);
        EXPECT_TRUE(same(c));
    }
    {
        ModelUnlitImpl c = copy();
        c.Resize(64, 128, 128);
        EXPECT_EQ(c.m_pointX[0], -1);  // -3 halves to -1, toward zero
        EXPECT_EQ(c.m_pointX[1], 48);  // 97 / 2
        EXPECT_EQ(c.m_pointY[0], -7);
    }
    {
        ModelUnlitImpl c = copy();
        // Angles have 2048 steps to the turn. The sine table's peak is 65535, not 65536, so 5
        // becomes 65535 * 5 >> 16 = 4: a quarter turn by angle loses a unit that Rotate90 keeps.
        c.RotateYAxis(512);  // a quarter turn: x' = (65535 z) >> 16
        EXPECT_EQ(c.m_pointX[0], (65535 * 5) >> 16);
    }
}

TEST(ModelUnlit, ResizeToSphere) {
    auto m = Decode(Triangle(), ModelLayout::OB3);
    // The return value is the radius before scaling. The farthest vertex lies 100 from the origin,
    // so fitting to 50 halves the model.
    EXPECT_EQ(m->ResizeToSphere(50), 100);
    EXPECT_EQ(m->m_pointX[1], 50);
    // A model with no extent: radius 0, nothing changes.
    ModelUnlitImpl point(1, 0, 0);
    point.AddPoint(0, 0, 0);
    // A radius of 0 must be caught before scaling, as the factor would divide by it.
    EXPECT_EQ(point.ResizeToSphere(50), 0);
    EXPECT_EQ(point.m_pointX[0], 0);
    ModelUnlitImpl empty;
    EXPECT_EQ(empty.ResizeToSphere(10), 0);
}

TEST(ModelUnlit, NormalsAreHalvedIntoRangeBeforeNormalising) {
    // u = (0, 0, 1), v = (-31, -vy, 0): n = (vy, -31, 0).
    struct Case {
        int ny;
        FaceNormal expected;
    };
    // 8193 is halved once: -31 >> 1 = -16, which normalises to -1; 8192 is
    // in range and -31 / 8192 normalises to 0; 40000 is halved three times
    // to (5000, -4), which normalises to 0.
    const Case cases[] = {{8193, {256, -1, 0}}, {8192, {256, 0, 0}}, {40000, {256, 0, 0}}};
    for (const Case& c : cases) {
        ModelUnlitImpl m(3, 1, 0);
        m.AddPoint(0, 0, 0);
        m.AddPoint(0, 0, 1);
        m.AddPoint(-31, -c.ny, 0);
        // Render type 1 makes the face flat: its normal is kept per face, and the count m_c of its
        // vertices stays 0.
        m.AddFace(0, 1, 2, 1, -1, 0, -1);
        // For 8193 the halved normal is (4096, -16, 0) with length 4096, and 256 * -16 / 4096 =
        // -1. For 8192, 256 * -31 / 8192 truncates to 0.
        m.CalculateNormals();
        ASSERT_TRUE(m.m_faceNormals);
        const FaceNormal n = (*m.m_faceNormals)[0];
        EXPECT_EQ(n.x, c.expected.x) << c.ny;
        EXPECT_EQ(n.y, c.expected.y) << c.ny;
        EXPECT_EQ(n.z, c.expected.z) << c.ny;
        EXPECT_EQ((*m.m_pointNormals)[0].m_c, 0);
    }
    ModelUnlitImpl noFaces(2, 0, 0);
    noFaces.AddPoint(1, 2, 3);
    noFaces.CalculateNormals();
    EXPECT_EQ((*noFaces.m_pointNormals)[0].m_c, 0);
    // Vertex normals are created even without faces, but face normals exist only when a flat face
    // needs one.
    EXPECT_FALSE(noFaces.m_faceNormals);
}

TEST(ModelUnlit, BoundingCubeAndTextureSet) {
    ModelUnlitImpl below(2, 1, 0);
    below.AddPoint(5, 10, -3);
    below.AddPoint(-7, 40, 9);
    below.CalcBoundingCube();
    // Both vertices lie below the origin, as positive y is down, and the height stops at 0 instead
    // of going negative.
    EXPECT_EQ(below.m_height, 0);
    EXPECT_EQ(below.m_maxY, 40);
    EXPECT_EQ(below.m_minX, -7);
    EXPECT_EQ(below.m_maxZ, 9);
    below.Translate(0, -50, 0);
    // Moving the model only marks the bounds as out of date; they must be calculated again before
    // they are read. The smallest y is then 10 - 50 = -40, a height of 40.
    EXPECT_FALSE(below.m_boundsValid);
    below.CalcBoundingCube();
    EXPECT_EQ(below.m_height, 40);

    ModelUnlitImpl t(3, 3, 0);
    for (int i = 0; i < 3; ++i) t.AddPoint(i, 0, 0);
    t.AddFace(0, 1, 2, 0, -1, 0, 7);
    t.AddFace(0, 1, 2, 0, -1, 0, -1);
    t.AddFace(0, 1, 2, 0, -1, 0, 7);
    t.CalculateTextureSet();
    ASSERT_TRUE(t.m_textureSet);
    // The set holds each texture once and leaves out -1, which means no texture.
    ASSERT_EQ(t.m_textureSet->size(), 1u);
    EXPECT_EQ((*t.m_textureSet)[0], 7);
}

TEST(ModelUnlit, HillSkewCopyBendsTheCopyOnly) {
    // The builder's heights are the process's: later tests must find them
    // as a fresh build leaves them.
    struct ResetGround {
        // A destructor also runs when a failed ASSERT returns early from the test, so the heights
        // are reset in that case too.
        ~ResetGround() { ClientBuildGround::Init(); }
    } resetGround;
    for (int x = 0; x < 105; ++x)
        for (int z = 0; z < 105; ++z) ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 105, 0, x, z, int32_t(-4 * z));
    auto m = Decode(Triangle(), ModelLayout::OB3);
    auto bent = m->HillSkewCopy(0, 1024, 0, 1024, 0);
    const ModelUnlitImpl& b = Impl(bent);
    EXPECT_EQ(m->m_pointY[2], 0);
    // Ground at z = 1024 + 100: tile 8, 100/128 of the way to tile 9.
    const int g = ((128 - 100) * -32 + 100 * -36) >> 7;
    EXPECT_EQ(b.m_pointY[2], g - 0);
    EXPECT_EQ(b.m_pointY[0], -32);
    EXPECT_EQ(b.m_faceColour.get(), m->m_faceColour.get());  // per-face data is shared
}

TEST(ModelUnlit, AxisTemplatesStopAt255) {
    ModelUnlitImpl m(3, 1, 256);
    // The index is returned as a signed byte, so it is read back as unsigned. Indices run from 0
    // to 254, because 255 is the same byte as -1, the mark for no mapping.
    for (int i = 0; i < 255; ++i) EXPECT_EQ(uint8_t(m.AddAxisTemplate(0, 1, 2)), i);
    EXPECT_EQ(m.m_numT, 255);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
