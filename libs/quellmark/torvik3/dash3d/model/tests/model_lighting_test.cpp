/*
 * Checks how an unlit model becomes a lit one: the colour arithmetic, the markers for flat and
 * hidden faces, the dropping of texture mappings, and the sharing of normals between touching
 * models. One group of tests decodes a small record, calls Light and reads the resulting arrays
 * through Lit. The other builds models directly, runs ShareLight on a pair and looks at the render
 * types and shared normals it leaves behind. Sharing also uses the static m_shareMap, which
 * outlives a single test.
 */
#include <gtest/gtest.h>

#include "model_fixture.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;

// The cast is unchecked and the result is a bare reference, so the shared_ptr passed in must
// outlive it. A pointer returned by Light has to sit in a named variable first; a temporary could
// free the model at the end of the statement.
const ModelLitImpl& Lit(const shared_ptr<ModelLit>& m) { return static_cast<const ModelLitImpl&>(*m); }

// The expected values follow one rule: the low 7 bits times the lightness, shifted right by 7 and
// held to 2..126, with the higher bits left as they were. For 0x3C7F at 200 that is 127 * 200 >> 7
// = 198, cut to 126, which gives 0x3C7E.
TEST(ModelLighting, ColourRules) {
    struct Case {
        int hsl, lightness, expected;
    };
    const Case colours[] = {
        {0x3C40, 128, 0x3C40},  // 64 x 128 >> 7
        {0x3C40, 0, 0x3C02},    {0x3C40, -5, 0x3C02},
        {0x3C01, 255, 0x3C02},  // product 255
        {0x3C02, 128, 0x3C02},  // product 256: 256 >> 7 = 2
        {0x3C7E, 128, 0x3C7E},  // product 16128 >> 7 = 126
        {0x3C7F, 200, 0x3C7E},  // capped
    };
    for (const Case& c : colours) EXPECT_EQ(ModelUnlit::GetColour(c.hsl, c.lightness), c.expected) << c.hsl;
    // A texture light has no colour to scale, so the value is only held to 2..126.
    EXPECT_EQ(ModelUnlit::GetTexLight(1), 2);
    EXPECT_EQ(ModelUnlit::GetTexLight(200), 126);
    EXPECT_EQ(ModelUnlit::GetTexLight(64), 64);
}

TEST(ModelLighting, TheOneTriangleModel) {
    auto smooth = Decode(Triangle(), ModelLayout::OB2_ENGINE200);
    // The direction (-50, -10, -50) has length 71 after truncation, the 71 in the sum below. Its
    // dot product with the normal is -256 * -10 = 2560. Lightness 76 then turns the colour's 64
    // into 64 * 76 >> 7 = 38, or 0x26.
    const shared_ptr<ModelLit> sModel = smooth->Light(64, 768, -50, -10, -50);
    const ModelLitImpl& s = Lit(sModel);
    // Normal (0, -256, 0), L = 768 * 71 >> 8 = 213: 64 + 2560 / 213 = 76.
    EXPECT_EQ(s.m_colour1[0], 0x3C26);
    EXPECT_EQ(s.m_colour2[0], 0x3C26);
    EXPECT_EQ(s.m_colour3[0], 0x3C26);
    EXPECT_EQ(s.m_numPoints, 3);
    EXPECT_EQ(s.m_modelId, smooth->m_modelId);

    ModelRecord flat = Triangle();
    flat.renderTypes = true;
    // A type 1 face is lit with a divisor half as large again, 213 + 106 = 319. Lightness is 64 +
    // 8 = 72 and the low bits become 64 * 72 >> 7 = 36, or 0x24. Only colour1 carries the colour;
    // -1 in colour3 marks the face as flat.
    flat.faces[0].renderType = 1;
    auto f = Decode(flat, ModelLayout::OB3);
    const shared_ptr<ModelLit> flModel = f->Light(64, 768, -50, -10, -50);
    const ModelLitImpl& fl = Lit(flModel);
    EXPECT_EQ(fl.m_colour1[0], 0x3C24);  // 64 + 2560 / 319
    EXPECT_EQ(fl.m_colour3[0], -1);
}

TEST(ModelLighting, TransparencyAndRenderTypeOverrides) {
    struct Case {
        const char* what;
        uint8_t alpha;
        int8_t renderType;
        int texture;
        int colour1, colour3;
    };
    // In colour3, -1 means flat and -2 means hidden. Alpha 255 ends like type 2 and alpha 254 like
    // type 3, overriding the type given in those rows. A textured face that stays smooth holds the
    // bare lightness, 76, instead of a colour.
    const Case cases[] = {
        {"alpha 255 hides", 255, 0, -1, 0, -2},
        {"alpha 255 hides textured", 255, 1, 3, 0, -2},
        {"alpha 254 untextured: flat 128", 254, 0, -1, 128, -1},
        {"alpha 254 textured: hidden", 254, 0, 3, 0, -2},
        {"type 3 textured: hidden", 0, 3, 3, 0, -2},
        {"type 3 untextured: flat 128", 0, 3, -1, 128, -1},
        {"type 2: hidden", 0, 2, -1, 0, -2},
        {"textured smooth: lightness", 0, 0, 3, 76, 76},
    };
    for (const Case& c : cases) {
        ModelRecord m = Triangle();
        m.alpha = m.renderTypes = m.textures = true;
        m.faces[0].alpha = c.alpha;
        m.faces[0].renderType = c.renderType;
        m.faces[0].texture = c.texture;
        auto u = Decode(m, ModelLayout::OB3);
        const shared_ptr<ModelLit> lModel = u->Light(64, 768, -50, -10, -50);
        const ModelLitImpl& l = Lit(lModel);
        EXPECT_EQ(l.m_colour1[0], c.colour1) << c.what;
        EXPECT_EQ(l.m_colour3[0], c.colour3) << c.what;
    }
}

TEST(ModelLighting, OnlyUsedPlainMappingsAreKept) {
    ModelRecord m = Triangle();
    m.vertices.push_back({5, 5, 5, 0, {}});
    m.textures = true;
    // The last number of each face names its mapping: 2, 1, 3 and none. Mappings 0 and 1 drop out,
    // so the old indices 2 and 3 become 0 and 1. The faces must be renumbered along with them, or
    // they would point at the wrong mapping.
    m.faces = {ModelFace{0, 1, 2, 0, 0, 0, 0, 0, 4, 2}, ModelFace{0, 1, 3, 0, 0, 0, 0, 0, 4, 1},
               ModelFace{1, 2, 3, 0, 0, 0, 0, 0, 4, 3}, ModelFace{0, 2, 3, 0, 0, 0, 0, 0, 4, -1}};
    // 0 unused, 1 of kind 2, 2 and 3 plain and used.
    m.mappings = {{0, 0, 1, 2}, {2, 0, 0, 0}, {0, 3, 2, 1}, {0, 1, 2, 3}};
    auto u = Decode(m, ModelLayout::OB3);
    ASSERT_EQ(u->m_numT, 4);
    const shared_ptr<ModelLit> lModel = u->Light(64, 768, -50, -10, -50);
    const ModelLitImpl& l = Lit(lModel);
    ASSERT_EQ(l.m_numT, 2);
    EXPECT_EQ(l.m_t1[0], 3);
    EXPECT_EQ(l.m_t1[1], 1);
    EXPECT_EQ((*l.m_faceTexCoord)[0], 0);
    EXPECT_EQ((*l.m_faceTexCoord)[1], -1);  // named a mapping of kind 2
    EXPECT_EQ((*l.m_faceTexCoord)[2], 1);
    EXPECT_EQ((*l.m_faceTexCoord)[3], -1);

    auto plain = Decode(Triangle(), ModelLayout::OB3);
    const shared_ptr<ModelLit> pModel = plain->Light(64, 768, -50, -10, -50);
    const ModelLitImpl& p = Lit(pModel);
    EXPECT_EQ(p.m_numT, 0);
    // With no mapping kept there is no coordinate array at all, so the pointer must be tested
    // before it is indexed.
    EXPECT_FALSE(p.m_faceTexCoord);
}

TEST(ModelLighting, LightingSharesLabelsAndLeavesTheModel) {
    ModelRecord m = Triangle();
    m.vertexLabels = m.faceLabels = true;
    m.vertices[2].label = 3;
    m.faces[0].label = 1;
    auto u = Decode(m, ModelLayout::OB2);
    shared_ptr<ModelLit> lit = u->Light(64, 768, -50, -10, -50);
    const ModelLitImpl& l = Lit(lit);
    ASSERT_TRUE(l.m_vertexLabelGroups);
    // The group table is indexed by label, so its size is the highest label plus one: labels 0, 0
    // and 3 give four groups, with 1 and 2 empty.
    EXPECT_EQ(l.m_vertexLabelGroups->size(), 4u);
    EXPECT_EQ((*l.m_vertexLabelGroups)[0].size(), 2u);
    EXPECT_EQ((*l.m_vertexLabelGroups)[3][0], 2);
    // Both models hold the same face label array, so a write through one would show in the other.
    EXPECT_EQ(l.m_faceLabels.get(), u->m_faceLabels.get());
    // Lit again with other values: the unlit model did not change.
    const shared_ptr<ModelLit> againModel = u->Light(100, 768, -50, -10, -50);
    const ModelLitImpl& again = Lit(againModel);
    EXPECT_EQ(again.m_colour1[0], ModelUnlit::GetColour(0x3C40, 100 + 2560 / 213));
}

TEST(ModelLighting, TouchingCubesShareNormalsAndHideTheirCommonSide) {
    ModelUnlitImpl::Init();
    // Cube b stands 64 along x from a: its -x side lies on a's +x side.
    auto a = Cube(32), b = Cube(32);
    // The offset is added to b's vertices, so its x of -32 becomes 32 and meets a's. A face is
    // hidden, by type 2, when all three of its corners found a match; here that is the two
    // triangles of one side.
    ModelUnlit::ShareLight(*a, *b, 64, 0, 0, true);
    ASSERT_TRUE(a->m_faceRenderType);
    int hiddenA = 0, hiddenB = 0;
    for (uint64_t f = 0; f < 12; ++f) {
        hiddenA += (*a->m_faceRenderType)[f] == 2;
        hiddenB += (*b->m_faceRenderType)[f] == 2;
    }
    EXPECT_EQ(hiddenA, 2);
    EXPECT_EQ(hiddenB, 2);
    // Face 10, 11 are a's +x side; 8, 9 are b's -x side.
    EXPECT_EQ((*a->m_faceRenderType)[10], 2);
    EXPECT_EQ((*b->m_faceRenderType)[8], 2);
    ASSERT_TRUE(a->m_sharedPointNormals);
    const PointNormal& corner = (*a->m_sharedPointNormals)[1];  // (+32, -32, -32), on the common side
    // The sums go into a separate array. Each model's own normals stay unblended, so the expected
    // count can be added up from them afterwards.
    EXPECT_EQ(corner.m_c, (*a->m_pointNormals)[1].m_c + (*b->m_pointNormals)[0].m_c);
    const shared_ptr<ModelLit> lit = a->Light(64, 768, -50, -10, -50);
    EXPECT_EQ(Lit(lit).m_colour3[10], -2);
}

TEST(ModelLighting, TwoMatchesHideNothing) {
    ModelUnlitImpl::Init();
    // Offset so that only an edge (two vertices) touches.
    auto a = Cube(32), b = Cube(32);
    // Two matched vertices cannot cover a triangle, so no render types are created, yet the
    // normals along the edge are still blended.
    ModelUnlit::ShareLight(*a, *b, 64, 64, 0, true);
    EXPECT_FALSE(a->m_faceRenderType);
    ASSERT_TRUE(a->m_sharedPointNormals);
    // Without hideFaces nothing is hidden either.
    auto c = Cube(32), d = Cube(32);
    ModelUnlit::ShareLight(*c, *d, 64, 0, 0, false);
    EXPECT_FALSE(c->m_faceRenderType);
}

TEST(ModelLighting, FlatModelsShareNothing) {
    auto a = Cube(32), b = Cube(32);
    // Type 1 faces add nothing to the vertex normals, so the coinciding sides have nothing to
    // blend.
    a->m_faceRenderType = make_shared<Array<int8_t>>(12, int8_t(1));
    b->m_faceRenderType = make_shared<Array<int8_t>>(12, int8_t(1));
    ModelUnlit::ShareLight(*a, *b, 64, 0, 0, true);
    EXPECT_FALSE(a->m_sharedPointNormals);
}

TEST(ModelLighting, ModelsPastTenThousandVerticesShareToo) {
    ModelUnlitImpl::Init();
    // 10,010 vertices in a strip; the last triangle touches the other model.
    const int n = 10010;
    auto big = make_shared<ModelUnlitImpl>(n, n, 0);
    for (int i = 0; i < n; ++i) big->AddPoint(i, (i & 1) * 10, 0);
    for (int i = 0; i + 2 < n; ++i) big->AddFace(i, i + 1, i + 2, 0, -1, 0x1234, -1);
    // A strip over n vertices has n - 2 triangles. The last is face n - 3 on vertices n - 3 to n -
    // 1, the three positions that small repeats.
    big->m_numFaces = n - 2;
    auto small = make_shared<ModelUnlitImpl>(3, 1, 0);
    for (int i = n - 3; i < n; ++i) small->AddPoint(i, (i & 1) * 10, 0);
    small->AddFace(0, 1, 2, 0, -1, 0x1234, -1);
    ModelUnlit::ShareLight(*big, *small, 0, 0, 0, true);
    EXPECT_GE(ModelUnlitImpl::m_shareMap.size(), size_t(n));
    EXPECT_EQ((*big->m_faceRenderType)[uint64_t(n - 3)], 2);
    EXPECT_EQ((*small->m_faceRenderType)[0], 2);
}

TEST(ModelLighting, CopyForShareLightOwnsItsRenderTypes) {
    ModelUnlitImpl::Init();
    auto a = Cube(32), b = Cube(32);
    // The array exists before the copy is made, so a copy that merely shared it would show its
    // hidden faces in a as well.
    a->m_faceRenderType = MakeModelArray<int8_t>(12);
    a->PrepareForShareLight(70, 800);
    EXPECT_EQ(a->m_ambient, 70);
    auto copy = a->CopyForShareLight();
    ModelUnlitImpl& c = static_cast<ModelUnlitImpl&>(*copy);
    // The unblended normals can be shared, but what ShareLight writes, the render types and the
    // blended normals, must belong to the copy.
    EXPECT_EQ(c.m_pointNormals.get(), a->m_pointNormals.get());
    ModelUnlit::ShareLight(c, *b, 64, 0, 0, true);
    EXPECT_EQ((*c.m_faceRenderType)[10], 2);
    EXPECT_EQ((*a->m_faceRenderType)[10], 0);
    EXPECT_FALSE(a->m_sharedPointNormals);
    const shared_ptr<ModelLit> litModel = c.LightWithPrepared(-50, -10, -50);
    const ModelLitImpl& lit = Lit(litModel);
    EXPECT_EQ(lit.m_colour3[10], -2);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
