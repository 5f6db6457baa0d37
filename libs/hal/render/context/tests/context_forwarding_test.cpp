// The render context's texture operations on an immediate context: image
// bindings reach the level asked for, texture barriers and the state
// cache's texture bindings reach OpenGL, and the unsupported forms fail.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "assert_capture.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/buffers/tests/draw_test_fixture.h"
#include "hal/render/textures/texture_2d.h"
#include "log_capture.h"

namespace tvk::render {
namespace {

int g_textureBarriers = 0;
// Holds the real entry point while the counting function stands in for it, so that counted
// barriers are still issued.
PFNGLTEXTUREBARRIERNVPROC g_realTextureBarrier = nullptr;
// GLAPIENTRY gives it the calling convention of the function pointer it replaces.
void GLAPIENTRY CountTextureBarrier() {
    ++g_textureBarriers;
    g_realTextureBarrier();
}

class ContextForwardingTest : public test::DrawFixture {
protected:
    static Texture::Desc ColourDesc(uint32_t size, uint32_t mips) {
        Texture::Desc desc;
        desc.m_Width = desc.m_Height = size;
        desc.m_Format = FORMAT_R8G8B8A8_UNORM;
        desc.m_DataMipLevels = mips;
        // Follows from the level count: ColourDesc(8, 2) asks for generated levels, ColourDesc(1,
        // 1) does not.
        desc.m_GenerateMips = mips > 1;
        return desc;
    }

    // Every texel of one level of a 2-D texture, RGBA8.
    static std::vector<uint8_t> Level(const Texture& texture, int level, unsigned size) {
        // The 0xEE filling keeps a read-back that wrote nothing from passing for black or green.
        // `size` is the edge of the level itself, so level 1 of an 8x8 texture is read with 4.
        std::vector<uint8_t> texels(size * size * 4u, 0xEE);
        glBindTexture(GL_TEXTURE_2D, texture.GetNativeTextureId());
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }
};

// Both levels start out black and a compute shader stores green through an image bound to level 1.
// Level 1 must then be green throughout and level 0 still black, which fails if the binding
// ignores its level argument.
TEST_F(ContextForwardingTest, BindImageTextureWritesTheLevelItNames) {
    if (!Caps().m_ComputeShaders || !Caps().m_ImageLoadStore) GTEST_SKIP() << "no compute on this device";
    Texture2D target("Texture2D");
    const std::vector<uint8_t> black(8 * 8 * 4, 0);
    TextureLevelData levels[2];
    levels[0].m_pData = black.data();
    levels[1].m_pData = black.data();
    // The byte count covers both levels: 8 * 8 * 4 = 256 and 4 * 4 * 4 = 64, so 320.
    ASSERT_TRUE(target.Create(ColourDesc(8, 2), levels, uint32_t(8 * 8 * 4 + 4 * 4 * 4)));

    ShaderProgram program("image");
    const std::string text = WithHeader<ComputeShaderSourceStream>(
        "layout(local_size_x = 1, local_size_y = 1) in;\n"
        "layout(rgba8) writeonly uniform image2D uImage;\n"
        "void main() { imageStore(uImage, ivec2(gl_GlobalInvocationID.xy), vec4(0.0, 1.0, 0.0, 1.0)); }\n");
    ASSERT_TRUE(program.CreateFromSourceString(text.c_str(), 0));
    Primary().SetShaders(&program);
    Primary().BindImageTexture(0, &target, 1, LOCK_TYPE_WRITE_DISCARD);
    // The shader's local size is 1x1, so 4x4 groups give one invocation for each of the 16 texels
    // of level 1.
    Primary().DispatchCompute(4, 4, 1);
    // Image stores are not ordered against later texture read-backs by themselves; this bit makes
    // them visible to the glGetTexImage call in Level.
    Primary().MemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
    Primary().SetShaders(nullptr);

    const std::vector<uint8_t> level1 = Level(target, 1, 4);
    // Steps one RGBA texel at a time: byte i is red and byte i + 1 is green.
    for (size_t i = 0; i < level1.size(); i += 4) {
        ASSERT_EQ(level1[i + 1], 255) << "texel " << i / 4;
        ASSERT_EQ(level1[i], 0);
    }
    const std::vector<uint8_t> level0 = Level(target, 0, 8);
    EXPECT_EQ(level0, std::vector<uint8_t>(level0.size(), 0));
}

TEST_F(ContextForwardingTest, BindImageTextureOfAnUncreatedTextureOnlyLogs) {
    if (!Caps().m_ImageLoadStore) GTEST_SKIP() << "no image load/store on this device";
    Texture2D never("Texture2D");
    test::LogCapture log;
    Primary().BindImageTexture(0, &never, 0, LOCK_TYPE_READ);
    EXPECT_TRUE(log.Contains("Texture bound without native resources - binding skipped"));
    // The skipped binding must not leave an OpenGL error behind either.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // An immediate context reports everything alive: the next draw is not dropped.
    EXPECT_TRUE(Primary().PreDrawCall());
}

// A binding the draw cannot use drops the next draw: a missing or uncreated
// buffer, except an absent index buffer (the draw is not indexed).
TEST_F(ContextForwardingTest, UnusableBufferBindingsDropTheNextDraw) {
    const std::vector<uint8_t> bytes(64, 0);
    VertexBuffer vertices, noVertices;
    IndexBuffer indices, noIndices;
    ShaderConstBuffer constants, noConstants;
    ASSERT_TRUE(vertices.Create(64, 0, bytes.data()));
    ASSERT_TRUE(indices.Create(64, 0, bytes.data(), INDEX_TYPE_USHORT));
    ASSERT_TRUE(constants.Create(64, 0, bytes.data()));
    struct Case {
        const char* name;
        std::function<void()> bind;
        bool drawn;
    } const cases[] = {
        {"vertices", [&] { Primary().SetVertexBuffer(&vertices, 0, 0); }, true},
        {"no vertices", [&] { Primary().SetVertexBuffer(nullptr, 0, 0); }, false},
        {"uncreated vertices", [&] { Primary().SetVertexBuffer(&noVertices, 0, 0); }, false},
        {"indices", [&] { Primary().SetIndexBuffer(&indices, 0); }, true},
        {"no indices", [&] { Primary().SetIndexBuffer(nullptr, 0); }, true},
        {"uncreated indices", [&] { Primary().SetIndexBuffer(&noIndices, 0); }, false},
        {"vertex constants", [&] { Primary().SetVSShaderConstBuffer(0, &constants); }, true},
        {"uncreated vertex constants", [&] { Primary().SetVSShaderConstBuffer(0, &noConstants); }, false},
        {"pixel constants", [&] { Primary().SetPSShaderConstBuffer(0, &constants); }, true},
        {"no pixel constants", [&] { Primary().SetPSShaderConstBuffer(0, nullptr); }, false},
    };
    // A drop must not outlast its own draw: "indices" is expected to be drawn although "uncreated
    // vertices" just before it was dropped. PostDrawCall therefore closes each round, whether or
    // not the draw was allowed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.bind();
        EXPECT_EQ(Primary().PreDrawCall(), c.drawn);
        Primary().PostDrawCall();
    }
    vertices.Destroy();
    indices.Destroy();
    constants.Destroy();
}

TEST_F(ContextForwardingTest, FlushTextureCacheIssuesATextureBarrier) {
    if (!Caps().m_GLTextureBarrier) GTEST_SKIP() << "no texture barrier on this device";
    g_textureBarriers = 0;
    g_realTextureBarrier = __glewTextureBarrierNV;
    // GLEW calls the extension through this global pointer, so replacing it is enough to see each
    // barrier the context issues.
    __glewTextureBarrierNV = &CountTextureBarrier;
    Primary().FlushTextureCache();
    Primary().FlushTextureCache();
    // Put back before the expectation, so that a failure cannot leave the counting function
    // installed for later tests.
    __glewTextureBarrierNV = g_realTextureBarrier;
    // Two flushes must give two barriers: the second is not dropped as redundant.
    EXPECT_EQ(g_textureBarriers, 2);
}

TEST_F(ContextForwardingTest, SetTexturesFromStateCacheRestoresBindingsChangedBehindIt) {
    Texture2D cached("Texture2D");
    Texture2D stranger("Texture2D");
    const std::array<uint8_t, 4> texel{1, 2, 3, 4};
    TextureLevelData level;
    level.m_pData = texel.data();
    ASSERT_TRUE(cached.Create(ColourDesc(1, 1), &level, uint32_t(texel.size())));
    ASSERT_TRUE(stranger.Create(ColourDesc(1, 1), &level, uint32_t(texel.size())));
    ImmediateRenderContext& backEnd = Primary().GetImmediateContext();
    // Puts `cached` on unit 3 and then makes unit 2 the recorded active one, so the record differs
    // both from the texture rebound below and from the unit left active.
    backEnd.BindTexture(cached, 3);
    backEnd.SetActiveTextureSlot(2);
    // Code outside the device rebinds unit 3 and leaves another unit active.
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, stranger.GetNativeTextureId());
    glActiveTexture(GL_TEXTURE5);

    // Every recorded binding is written out again and the recorded unit selected last, so unit 3
    // should get `cached` back and unit 2 should be active.
    Primary().SetTexturesFromStateCache();

    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // Checked first, because the test has to change the active unit itself to look at unit 3.
    EXPECT_EQ(active, GL_TEXTURE2);
    glActiveTexture(GL_TEXTURE3);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), cached.GetNativeTextureId());
    // Returns to the unit the cache has on record, so that OpenGL and the cache agree when the
    // test ends.
    glActiveTexture(GL_TEXTURE2);
}

TEST_F(ContextForwardingTest, UnsupportedFormsFailTheirAssertion) {
    Texture2D texture("Texture2D");
    test::AssertCapture asserts;
    Primary().SetVSTextureSamplerPair(0, &texture, 0, nullptr, false);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "\nNot supported");
    const VertexBuffer* buffers[2] = {nullptr, nullptr};
    Primary().SetVertexBuffers(2, buffers, nullptr, nullptr);
    // The count adds up over the test: one failure from the sampler pair and one from the buffer
    // array.
    EXPECT_EQ(asserts.Count(), 2u);
}

}  // namespace
}  // namespace tvk::render
