// The render thread's drawing of classic models without a GPU: the records
// prepared at upload, the transform and bucket sort far to near, the face
// priorities, outlines and tint quads, texture coordinates, what does not
// fit a buffer, and models beyond the scratch arrays.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "log_capture.h"
#include "quellmark/quellrendercore/classic_model.h"
#include "quellmark/quellrendercore/render_state.h"

namespace tvk {
namespace {

constexpr int ONE = 65536;

// A model of front-facing right triangles of 10 units, each at its own
// depth and in its own colour (the colour names the face in the output).
struct ModelBuilder {
    std::vector<int> x, y, z, a, b, c, colourA, colourB, colourC;
    std::vector<int8_t> priorities, alphas, spaces;
    std::vector<int16_t> textures;
    std::vector<int> tp, tm, tn;

    // Screen-wise the corners go (0, 0), (0, 10), (10, 0): the face is seen.
    int Face(int depth, int colour, bool back = false, int x0 = 0) {
        const int base = int(x.size());
        const int cornersX[3] = {x0, x0, x0 + 10}, cornersY[3] = {0, 10, 0};
        for (int i = 0; i < 3; ++i) {
            x.push_back(cornersX[i]);
            y.push_back(cornersY[i]);
            z.push_back(depth);
        }
        a.push_back(base);
        b.push_back(back ? base + 2 : base + 1);
        c.push_back(back ? base + 1 : base + 2);
        colourA.push_back(colour);
        colourB.push_back(colour + 1);
        colourC.push_back(colour + 2);
        return int(a.size()) - 1;
    }

    Model Build(int id = 7, TintMode tint = {}, uint16_t tintFaces = 0, bool temporary = false) const {
        Model::Source s;
        s.id = id;
        s.vertexCount = int(x.size());
        s.faceCount = int(a.size());
        s.texturedFaceCount = int(tp.size());
        s.temporary = temporary;
        s.vertexX = x.data();
        s.vertexY = y.data();
        s.vertexZ = z.data();
        s.faceA = a.data();
        s.faceB = b.data();
        s.faceC = c.data();
        s.colourA = colourA.data();
        s.colourB = colourB.data();
        s.colourC = colourC.data();
        s.textureP = tp.empty() ? nullptr : tp.data();
        s.textureM = tm.empty() ? nullptr : tm.data();
        s.textureN = tn.empty() ? nullptr : tn.data();
        s.faceAlpha = alphas.empty() ? nullptr : alphas.data();
        s.faceTexture = textures.empty() ? nullptr : textures.data();
        s.faceTextureSpace = spaces.empty() ? nullptr : spaces.data();
        s.facePriority = priorities.empty() ? nullptr : priorities.data();
        s.tint = tint;
        s.tintFaceCount = tintFaces;
        Model m;
        m.Init(s);
        return m;
    }
};

// Seen from the camera straight on: camera space is model space moved by
// (x, y, z).
ModelRenderable Straight(int id, int z = 0) {
    ModelRenderable r;
    r.modelId = id;
    r.bucketCount = 1000;
    r.depthOffset = 0;
    r.sinPitch = 0;
    r.cosPitch = ONE;
    r.sinYaw = 0;
    r.cosYaw = ONE;
    r.sinRot = 0;
    r.cosRot = ONE;
    r.z = z;
    return r;
}

class ClassicModelDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_state = std::make_unique<RenderState>();
        m_state->m_zoom = 512;
        m_out.resize(4096);
    }
    RenderableOutput Draw(const ModelRenderable& r, uint32_t cursor = 0, uint32_t max = 4096) {
        return Renderable::Model(r).Render(m_out.data(), cursor, *m_state, m_models, max);
    }
    // The faces written, by their first vertex's colour.
    std::vector<int> Colours(uint32_t first, uint32_t count) const {
        std::vector<int> out;
        for (uint32_t i = first; i < first + count; i += 3) out.push_back(m_out[i].colour);
        return out;
    }

    std::unique_ptr<RenderState> m_state;
    UploadedModels m_models;
    std::vector<TriangleVertexData> m_out;
};

TEST_F(ClassicModelDrawTest, UploadPreparesColoursOpacityAndTintFlags) {
    ModelBuilder mb;
    mb.Face(100, 10);
    mb.Face(100, 20);
    mb.Face(100, 30);
    mb.Face(100, 40);
    mb.colourC[1] = -1;  // flat
    mb.colourC[3] = -2;  // hidden
    mb.alphas = {0, 100, 100, 0};
    mb.textures = {-1, -1, 5, -1};
    const Model m = mb.Build(7, TintMode{2, -1, 3, 50}, 2);
    struct Case {
        int face;
        uint16_t colours[3];
        uint8_t opacity, flags;
    };
    const Case cases[] = {
        {0, {10, 11, 12}, 255, 0xFE},
        {1, {20, 20, 20}, 156, 0xFE},  // flat: colour A on all three; alpha 100
        {2, {30, 31, 32}, 255, 0xFF},  // textured and translucent: opaque
    };
    for (const Case& c : cases) {
        for (int v = 0; v < 3; ++v) {
            const TriangleVertexData& d = m.m_faceVertexData[size_t(c.face)][size_t(v)];
            EXPECT_EQ(d.colour, c.colours[v]) << c.face;
            EXPECT_EQ(d.opacity, c.opacity) << c.face;
            EXPECT_EQ(d.flags, c.flags) << c.face;
        }
    }
    EXPECT_EQ(m.m_faceA[3], -2);
    EXPECT_EQ(m.m_faceC[3], -2);
    // Without a weight the tint is zero and no face is in its range.
    const Model untinted = mb.Build(8, TintMode{2, -1, 3, 0}, 2);
    EXPECT_EQ(untinted.m_tint, TintMode());
    EXPECT_EQ(untinted.m_faceVertexData[0][0].flags, 0xFF);
}

TEST_F(ClassicModelDrawTest, BucketsAreDrawnFarToNearAndOneBucketInFaceOrder) {
    ModelBuilder mb;
    mb.Face(100, 10);
    mb.Face(300, 20);
    mb.Face(100, 30);
    mb.Face(200, 40, /*back=*/true);
    mb.Face(200, 50);
    m_models.emplace(7, mb.Build());
    const RenderableOutput out = Draw(Straight(7, 50));
    EXPECT_EQ(out.mode, RenderableMode::TRIANGLES);
    ASSERT_EQ(out.triangleVertCount, 12u);
    EXPECT_EQ(Colours(0, 12), (std::vector<int>{20, 50, 10, 30}));
    // Written in camera space: moved by the model's position.
    EXPECT_EQ(m_out[0].z, 350);
    EXPECT_EQ(m_out[2].x, 10);
}

TEST_F(ClassicModelDrawTest, PrioritiesInterleaveTheirSpecialFacesByMeanDepth) {
    struct Case {
        const char* name;
        std::vector<int> depths;
        std::vector<int8_t> priorities;
        std::vector<int> order;
    };
    const Case cases[] = {
        // Priority 10 lies nearer than the mean of 1-2: it waits for the
        // mean of 3-4 (none: 0), then 11 follows it.
        {"ten then eleven", {100, 50, 200, 300}, {0, 10, 1, 11}, {10, 30, 20, 40}},
        // No priority 10: priority 11 is pending from the start and lies
        // farther than the mean of 1-2.
        {"eleven first", {100, 200, 300}, {0, 1, 11}, {30, 10, 20}},
        // The mean of 6 and 8 is nearer than priority 10, which is drawn
        // before priority 5; priority 7 (far) takes no part in that mean.
        {"six and eight", {600, 600, 300, 100, 200, 900}, {1, 3, 10, 6, 8, 7}, {10, 20, 30, 40, 60, 50}},
    };
    for (const Case& c : cases) {
        ModelBuilder mb;
        for (size_t i = 0; i < c.depths.size(); ++i) mb.Face(c.depths[i], int(10 * (i + 1)));
        mb.priorities = c.priorities;
        m_models.clear();
        m_models.emplace(7, mb.Build());
        const RenderableOutput out = Draw(Straight(7));
        EXPECT_EQ(Colours(0, out.triangleVertCount), c.order) << c.name;
    }
}

TEST_F(ClassicModelDrawTest, OutlineAndTintQuadFollowTheFaces) {
    ModelBuilder mb;
    mb.Face(400, 10);
    mb.Face(400, 20, true);
    m_models.emplace(7, mb.Build(7, TintMode{1, 2, 3, 200}, 1));
    ModelRenderable r = Straight(7);
    r.overlay.m_outlineWidth = 4;
    r.overlay.m_tintAlpha = 90;
    r.overlay.m_colour = 0x1234;
    const RenderableOutput out = Draw(r, 5);
    EXPECT_EQ(out.mode, RenderableMode::MODEL_DECORATED);
    EXPECT_EQ(out.triangleVertCount, 3u);
    EXPECT_EQ(out.outlineVertCount, 15u);
    EXPECT_EQ(out.tintVertCount, 6u);
    EXPECT_EQ(out.tint, (TintMode{1, 2, 3, 200}));
    // The outline: the overlay colour, untextured, opaque; thickness
    // 4 * 400 / ((512 - 1024) / 2 + 1024) = 2 around the top corner (0, 0).
    for (uint32_t i = 8; i < 8 + 15; ++i) {
        EXPECT_EQ(m_out[i].colour, 0x1234);
        EXPECT_EQ(m_out[i].atlasCell, 0);
        EXPECT_EQ(m_out[i].flags | (m_out[i].opacity << 8), 0xFFFF);
    }
    EXPECT_EQ(m_out[8].x, -2);
    EXPECT_EQ(m_out[8].y, -2);
    // The tint quad spans the screen box of both faces (back face included)
    // at the zoom's depth.
    const TriangleVertexData* quad = &m_out[23];
    EXPECT_EQ(quad[0].x, 0);
    EXPECT_EQ(quad[0].y, 0);
    EXPECT_EQ(quad[5].x, 10 * 512 / 401);
    EXPECT_EQ(quad[5].y, 10 * 512 / 401);
    EXPECT_EQ(quad[0].z, 512);
    EXPECT_EQ(quad[0].opacity, 90);
    EXPECT_EQ(quad[0].colour, 0x1234);

    // Drawn again as the highlight pass: outline and tint only.
    r.outlineOnly = true;
    EXPECT_EQ(Draw(r).mode, RenderableMode::MODEL_OUTLINE_ONLY);
}

TEST_F(ClassicModelDrawTest, AModelWithNoVisibleFrontFaceHasNoOutlineOrTint) {
    ModelBuilder mb;
    mb.Face(400, 10, true);
    m_models.emplace(7, mb.Build());
    ModelRenderable r = Straight(7);
    r.overlay.m_outlineWidth = 4;
    r.overlay.m_tintAlpha = 90;
    for (const bool outlineOnly : {false, true}) {
        r.outlineOnly = outlineOnly;
        const RenderableOutput out = Draw(r);
        EXPECT_EQ(out.mode, RenderableMode::TRIANGLES);
        EXPECT_EQ(out.GetTotalVertCount(), 0u);
    }
}

TEST_F(ClassicModelDrawTest, WhatDoesNotFitAskForANewBufferAndAMissingModelDrawsNothing) {
    ModelBuilder mb;
    mb.Face(400, 10);
    mb.Face(400, 20);
    m_models.emplace(7, mb.Build());
    ModelRenderable r = Straight(7);
    EXPECT_EQ(Draw(r, 100, 105).mode, RenderableMode::DID_NOT_FIT);
    EXPECT_EQ(Draw(r, 100, 106).mode, RenderableMode::TRIANGLES);
    r.overlay.m_outlineWidth = 1;
    EXPECT_EQ(Draw(r, 100, 120).mode, RenderableMode::DID_NOT_FIT);  // faces fit, the outline does not
    r.modelId = 99;
    const RenderableOutput missing = Draw(r);
    EXPECT_EQ(missing.mode, RenderableMode::TRIANGLES);
    EXPECT_EQ(missing.GetTotalVertCount(), 0u);

    TriangleRenderable t;
    t.vertices[1].colour = 77;
    const Renderable triangle = Renderable::Triangle(t);
    EXPECT_EQ(triangle.Render(m_out.data(), 10, *m_state, m_models, 12).mode, RenderableMode::DID_NOT_FIT);
    const RenderableOutput fitted = triangle.Render(m_out.data(), 10, *m_state, m_models, 13);
    EXPECT_EQ(fitted.triangleVertCount, 3u);
    EXPECT_EQ(m_out[11].colour, 77);
}

TEST_F(ClassicModelDrawTest, ATemporaryModelIsDroppedOnceDrawn) {
    ModelBuilder mb;
    mb.Face(400, 10);
    m_models.emplace(7, mb.Build(7, {}, 0, true));
    EXPECT_EQ(Draw(Straight(7), 1, 3).mode, RenderableMode::DID_NOT_FIT);
    EXPECT_EQ(m_models.count(7), 1u);  // kept for the next buffer
    EXPECT_EQ(Draw(Straight(7)).triangleVertCount, 3u);
    EXPECT_EQ(m_models.count(7), 0u);
}

TEST_F(ClassicModelDrawTest, TexturedFacesMapOntoTheirTextureSpaceTriangle) {
    ModelBuilder mb;
    mb.Face(400, 10);
    mb.Face(400, 20);
    mb.Face(400, 30);
    mb.textures = {15, 0, 3};
    // Face 1 maps onto the first face's corners turned round: (b, c, a).
    mb.tp = {1};
    mb.tm = {2};
    mb.tn = {0};
    mb.spaces = {int8_t(255), 0, int8_t(255)};
    m_state->m_textureXOffsets[3] = 40;
    m_state->m_textureYOffsets[3] = 7;
    m_models.emplace(7, mb.Build());
    ASSERT_EQ(Draw(Straight(7)).triangleVertCount, 9u);
    struct Case {
        uint32_t vertex;
        uint16_t cell;
        int16_t u, v;
    };
    const Case cases[] = {
        {0, 0x0100, 0, 0},   {1, 0x0100, 128, 0},  {2, 0x0100, 0, 128},  // texture 15: row 1, column 0
        {3, 0x0001, 0, 128}, {4, 0x0001, 0, 0},    {5, 0x0001, 128, 0},  // its corners in the turned triangle
        {6, 0x0004, 40, 7},  {7, 0x0004, 168, 7}, {8, 0x0004, 40, 135},   // the scroll offsets added
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_out[c.vertex].atlasCell, c.cell) << c.vertex;
        EXPECT_EQ(m_out[c.vertex].u, c.u) << c.vertex;
        EXPECT_EQ(m_out[c.vertex].v, c.v) << c.vertex;
    }
}

TEST_F(ClassicModelDrawTest, ModelsBeyondTheScratchArraysAndFullBucketsAreCutNotOverrun) {
    test::LogCapture log;
    // One vertex over the limit: nothing is drawn.
    ModelBuilder big;
    for (int i = 0; i < 2167; ++i) big.Face(400, 10);
    big.x.push_back(0);
    big.y.push_back(0);
    big.z.push_back(0);
    ASSERT_EQ(big.x.size(), 6502u);
    m_models.emplace(7, big.Build());
    std::vector<TriangleVertexData> large(8000);
    EXPECT_EQ(Renderable::Model(Straight(7)).Render(large.data(), 0, *m_state, m_models, 8000).GetTotalVertCount(),
              0u);
    EXPECT_TRUE(log.Contains("Not drawing model 7 with 6502 vertices"));

    // 600 faces in one bucket: 512 are drawn; faces past the buckets go.
    ModelBuilder dense;
    for (int i = 0; i < 600; ++i) dense.Face(400, 10);
    dense.Face(2000, 20);
    m_models.emplace(8, dense.Build(8));
    EXPECT_EQ(Renderable::Model(Straight(8)).Render(large.data(), 0, *m_state, m_models, 8000).triangleVertCount,
              512u * 3);
    EXPECT_TRUE(log.Contains("beyond 512 a bucket not drawn"));

    // A face naming a vertex the model does not have is not drawn.
    ModelBuilder wrong;
    wrong.Face(400, 10);
    wrong.Face(400, 20);
    wrong.c[0] = 40;
    m_models.emplace(9, wrong.Build(9));
    EXPECT_EQ(Colours(0, Draw(Straight(9)).triangleVertCount), (std::vector<int>{20}));
}

}  // namespace
}  // namespace tvk
