// The classic path's vertex upload on a real window and Mesa: model frees
// and uploads taken over, the draw list written into 2 MiB buffers read
// back from the GPU (mapped, or through the shadow copy), the frame's
// sections, a renderable that needs a new buffer, and the two slots.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

#include "core_fixture.h"
#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::quellmark {
namespace {

using Mode = QuellRenderCore_RenderThread_JavaStyle::StencilMode;
using Section = QuellRenderCore_RenderThread_JavaStyle::VertexBufferSection;

constexpr int ONE = 65536;

Renderable Settings(int zoom) {
    UISceneSettings s;
    s.zoom = zoom;
    return Renderable::SceneSettings(s);
}

Renderable Triangle(uint16_t colour, uint8_t opacity = 0xFF) {
    TriangleRenderable t;
    for (TriangleVertexData& v : t.vertices) v.colour = colour, v.opacity = opacity;
    return Renderable::Triangle(t);
}

// `faces` front-facing faces in colour `colour`, three on each corner
// triple, four triples a depth.
Model MakeModel(int id, int faces, uint16_t colour, bool temporary = false, TintMode tint = {},
                const std::vector<int8_t>& alphas = {}) {
    static std::vector<int> x, y, z, a, b, c, colours;
    x.clear(), y.clear(), z.clear(), a.clear(), b.clear(), c.clear(), colours.clear();
    for (int f = 0; f < faces; ++f) {
        if (f % 3 == 0) {
            const int depth = f / 12;
            x.insert(x.end(), {0, 0, 10});
            y.insert(y.end(), {0, 10, 0});
            z.insert(z.end(), {depth, depth, depth});
        }
        const int base = int(x.size()) - 3;
        a.push_back(base), b.push_back(base + 1), c.push_back(base + 2);
        colours.push_back(colour);
    }
    Model::Source s;
    s.id = id;
    s.vertexCount = int(x.size());
    s.faceCount = faces;
    s.temporary = temporary;
    s.vertexX = x.data(), s.vertexY = y.data(), s.vertexZ = z.data();
    s.faceA = a.data(), s.faceB = b.data(), s.faceC = c.data();
    s.colourA = s.colourB = s.colourC = colours.data();
    s.tint = tint;
    s.tintFaceCount = uint16_t(faces);
    if (!alphas.empty()) s.faceAlpha = alphas.data();
    Model m;
    m.Init(s);
    return m;
}

Renderable Draw(int id, uint16_t outline = 0, uint8_t tintAlpha = 0) {
    ModelRenderable r;
    r.modelId = id;
    r.bucketCount = 1000;
    r.cosPitch = r.cosYaw = r.cosRot = ONE;
    r.z = 400;
    r.overlay.m_outlineWidth = outline;
    r.overlay.m_tintAlpha = tintAlpha;
    r.overlay.m_colour = 0x55;
    return Renderable::Model(r);
}

class TriangleBuffersTest : public test::RenderCoreFixture {
protected:
    void SetUp() override {
        RenderCoreFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(m_core->CreateRenderingResources());
    }
    RenderState& State() { return m_core->GetRenderStateVYR(); }
    std::vector<Mode> Modes() const {
        std::vector<Mode> out;
        for (const Section& s : m_core->GetWriteSections()) out.push_back(s.m_stencilMode);
        return out;
    }
    // The first `count` vertices of the read slot's buffer `index`.
    std::vector<TriangleVertexData> ReadBack(size_t index, size_t count) {
        std::vector<TriangleVertexData> out(count);
        const render::VertexBuffer* buffer = m_core->GetReadBuffers().at(index);
        glBindBuffer(GL_ARRAY_BUFFER, buffer->GetNativeBuffer());
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(TriangleVertexData)), out.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return out;
    }
};

TEST_F(TriangleBuffersTest, TheDrawListBecomesSectionsAndTheVerticesReachTheBuffer) {
    State().m_uploadedModels.emplace_back(7, MakeModel(7, 2, 0x300));
    State().m_uploadedModels.emplace_back(8, MakeModel(8, 1, 0x400, false, TintMode{3, -1, -1, 200}));
    State().m_renderables = {Settings(512), Triangle(1),  Triangle(2), Draw(99), Triangle(3),
                             Draw(7, 2, 50), Triangle(4), Draw(8),     Triangle(5)};
    m_core->UploadVertexBuffer(true);
    EXPECT_EQ(State().m_zoom, 0);
    EXPECT_TRUE(State().m_uploadedModels.empty());
    EXPECT_EQ(m_core->GetVyrUploadedModels().size(), 2u);
    // Three plain triangles (the missing model between them draws nothing)
    // make one section; the decorated model its faces, outline and quad;
    // the tinted model a section of its own tint, between plain ones.
    EXPECT_EQ(Modes(), (std::vector<Mode>{Mode::UISCENE_TRANSFORM, Mode::PLAIN, Mode::MODEL_DECORATED, Mode::OUTLINE,
                                          Mode::TINT_QUAD, Mode::PLAIN, Mode::PLAIN, Mode::PLAIN}));
    const auto& sections = m_core->GetWriteSections();
    const int counts[] = {0, 9, 6, 30, 6, 3, 3, 3};
    for (size_t i = 0; i < sections.size(); ++i) EXPECT_EQ(sections[i].m_vertexCount, counts[i]) << i;
    EXPECT_EQ(sections[0].m_settings.zoom, 512);
    EXPECT_EQ(sections[6].m_tint, (TintMode{3, -1, -1, 200}));
    EXPECT_EQ(sections[3].m_tint, TintMode());
    EXPECT_EQ(m_core->GetNumVerts(), 60);

    m_core->AdvanceTriangleBuffers();
    ASSERT_EQ(m_core->GetReadBuffers().size(), 1u);
    EXPECT_EQ(m_core->GetReadSections().size(), 8u);
    const std::vector<TriangleVertexData> written = ReadBack(0, 60);
    EXPECT_EQ(written[0].colour, 1);
    EXPECT_EQ(written[8].colour, 3);
    EXPECT_EQ(written[9].colour, 0x300);   // the model's faces
    EXPECT_EQ(written[9].z, 400);
    EXPECT_EQ(written[15].colour, 0x55);   // its outline
    EXPECT_EQ(written[45].opacity, 50);    // its tint quad
    EXPECT_EQ(written[51].colour, 4);
    EXPECT_EQ(written[54].colour, 0x400);  // the tinted model
    EXPECT_EQ(written[54].flags, 0xFE);
    EXPECT_EQ(written[59].colour, 5);
}

// Only draws with a see-through face blend: a run of plain triangles is cut
// where the opacity changes, a model with any see-through face blends whole,
// and a decorated model (whose faces mark the stencil) and its tint quad
// always do, its outline never.
TEST_F(TriangleBuffersTest, OnlyDrawsWithSeeThroughFacesBlend) {
    State().m_uploadedModels.emplace_back(7, MakeModel(7, 2, 0x300));
    State().m_uploadedModels.emplace_back(8, MakeModel(8, 2, 0x300, false, {}, {0, 100}));
    State().m_uploadedModels.emplace_back(9, MakeModel(9, 2, 0x300));
    State().m_renderables = {Settings(512), Triangle(1),    Triangle(2), Triangle(3, 128), Triangle(4, 128),
                             Triangle(5),   Draw(7),        Draw(8),     Draw(9, 2, 50),   Triangle(6)};
    m_core->UploadVertexBuffer(true);
    struct Expected {
        Mode mode;
        int vertices;
        bool blended;
    };
    // Triangle 5 and model 7 are opaque alike: one draw.
    const Expected expected[] = {{Mode::PLAIN, 6, false},    {Mode::PLAIN, 6, true},          {Mode::PLAIN, 9, false},
                                 {Mode::PLAIN, 6, true},     {Mode::MODEL_DECORATED, 6, true}, {Mode::OUTLINE, 30, false},
                                 {Mode::TINT_QUAD, 6, true}, {Mode::PLAIN, 3, false}};
    const auto& sections = m_core->GetWriteSections();
    ASSERT_EQ(sections.size(), std::size(expected) + 1);
    EXPECT_EQ(sections[0].m_stencilMode, Mode::UISCENE_TRANSFORM);
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(sections[i + 1].m_stencilMode, expected[i].mode) << i;
        EXPECT_EQ(sections[i + 1].m_vertexCount, expected[i].vertices) << i;
        EXPECT_EQ(sections[i + 1].m_blended, expected[i].blended) << i;
    }
}

TEST_F(TriangleBuffersTest, ARenderableThatDoesNotFitStartsANewBufferAndNoSectionSpansTwo) {
    // 131,072 vertices a buffer, 18,000 a model of 6,000 faces.
    for (int id = 1; id <= 10; ++id) State().m_uploadedModels.emplace_back(id, MakeModel(id, 6000, 0x300));
    State().m_renderables.push_back(Settings(512));
    for (int id = 1; id <= 10; ++id) State().m_renderables.push_back(Draw(id));
    m_core->UploadVertexBuffer(true);
    // 7 models of 18,000 vertices fill the first buffer; the eighth goes on.
    EXPECT_EQ(m_core->GetCreatedBufferCount(), 2u);
    const auto& sections = m_core->GetWriteSections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[1].m_bufferIndex, 0);
    EXPECT_EQ(sections[1].m_vertexCount, 7 * 18000);
    EXPECT_EQ(sections[2].m_bufferIndex, 1);
    EXPECT_EQ(sections[2].m_vertexCount, 3 * 18000);
    EXPECT_EQ(m_core->GetNumVerts(), 10 * 18000);

    // The next frame writes the other slot; the one after takes the first
    // slot's buffers back from the free list instead of making new ones.
    m_core->AdvanceTriangleBuffers();
    State().m_renderables = {Settings(512), Draw(1)};
    m_core->UploadVertexBuffer(true);
    EXPECT_EQ(m_core->GetCreatedBufferCount(), 3u);
    m_core->AdvanceTriangleBuffers();
    m_core->UploadVertexBuffer(true);
    EXPECT_EQ(m_core->GetCreatedBufferCount(), 3u);
    EXPECT_EQ(m_core->GetFreeBufferCount(), 1u);
}

TEST_F(TriangleBuffersTest, FreesComeBeforeUploadsAndANewCopyReplacesTheOld) {
    UploadedModels& models = m_core->GetVyrUploadedModels();
    State().m_uploadedModels.emplace_back(7, MakeModel(7, 1, 0x300));
    State().m_uploadedModels.emplace_back(9, MakeModel(9, 1, 0x300, true));
    m_core->UploadVertexBuffer(false);
    EXPECT_EQ(models.count(7), 1u);
    EXPECT_EQ(models.count(9), 0u) << "a temporary model is not kept for a frame that draws no 3-D";

    State().m_destroyedModels = {7};
    State().m_uploadedModels.emplace_back(7, MakeModel(7, 2, 0x301));
    m_core->UploadVertexBuffer(false);
    ASSERT_EQ(models.count(7), 1u);
    EXPECT_EQ(models.at(7).m_faceCount, 2u);
    EXPECT_TRUE(State().m_destroyedModels.empty());

    // Edited and sent again without a free: the newer copy is drawn.
    State().m_uploadedModels.emplace_back(7, MakeModel(7, 3, 0x302));
    m_core->UploadVertexBuffer(false);
    EXPECT_EQ(models.at(7).m_faceCount, 3u);
}

TEST_F(TriangleBuffersTest, WithoutBufferMappingTheShadowCopyIsSent) {
    for (const bool mapping : {true, false}) {
        m_core->GetVBOMapper() = VBOMapper(mapping);
        State().m_renderables = {Settings(256), Triangle(uint16_t(mapping ? 11 : 22)), Triangle(33)};
        m_core->UploadVertexBuffer(true);
        ASSERT_EQ(m_core->GetNumVerts(), 6);
        EXPECT_FALSE(m_core->GetVBOMapper().IsInUse());
        m_core->AdvanceTriangleBuffers();
        // The slot just written is now the read slot: its one buffer.
        ASSERT_EQ(m_core->GetReadBuffers().size(), 1u);
        const std::vector<TriangleVertexData> back = ReadBack(0, 6);
        EXPECT_EQ(back[0].colour, mapping ? 11 : 22) << mapping;
        EXPECT_EQ(back[5].colour, 33) << mapping;
        m_core->AdvanceTriangleBuffers();
    }
}

}  // namespace
}  // namespace tvk::quellmark
