// Device textures on a real context: creation of each kind, levels, sampler
// parameters, uploads from the main thread and from a worker, release, and
// what each registers with the GPU-memory accounting.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "assert_capture.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/renderstats/gpu_memory_zone.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/render/textures/texture_2d_array.h"
#include "hal/render/textures/texture_3d.h"
#include "hal/render/textures/texture_cube.h"
#include "hal/render/textures/texture_render_buffer.h"
#include "log_capture.h"
#include "hal/render/device/tests/locked_context_fixture.h"

namespace tvk::render {
namespace {

// Textures of each kind are created on a locked context and then checked by reading state or
// texels back from GL. The helpers bind a texture or attach it to a temporary framebuffer, read,
// and undo their binding. Several tests change shared device state, such as a capability or the
// event queue, which later code in the same test depends on. Textures live on the test's stack,
// and most tests call Destroy explicitly while the context is still there.
class TexturesTest : public test::LockedContextFixture {
protected:
    // GoogleTest constructs the fixture before calling SetUp, so the flag is already in place when
    // the base fixture sets up.
    TexturesTest() { m_openFrame = false; }

    // A parameter of the texture as GL reports it, bound on unit 0 meanwhile.
    template <class T>
    T TexParameterOf(const Texture& texture, GLenum name) {
        // GL reads parameters from whatever is bound on the active unit, so the texture has to be
        // bound first. The scope puts the previous binding back on return.
        ActiveTextureSaveRestore scope(Immediate());
        Immediate().BindTexture(texture, 0);
        T value = 0;
        // Only the matching branch is compiled for each T. An ordinary if would have to compile
        // both calls, and one of them would get a pointer of the wrong type.
        if constexpr (std::is_same_v<T, GLfloat>) {
            glGetTexParameterfv(texture.GetType(), name, &value);
        } else {
            glGetTexParameteriv(texture.GetType(), name, &value);
        }
        return value;
    }
    GLint TexParameter(const Texture& texture, GLenum name) { return TexParameterOf<GLint>(texture, name); }
    GLfloat TexParameterF(const Texture& texture, GLenum name) { return TexParameterOf<GLfloat>(texture, name); }
    // Level 0 of a 2-D texture as RGBA bytes.
    std::vector<uint8_t> ReadTexture(const Texture& texture) {
        // The cast makes the whole product size_t. Four bytes per texel hold for any colour
        // format, as glReadPixels converts to RGBA, and such rows also fit GL's default four-byte
        // row alignment.
        std::vector<uint8_t> pixels(size_t(texture.GetDesc().m_Width) * texture.GetDesc().m_Height * 4, 0);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        // Only the read binding is changed, so the framebuffer being drawn to stays as it was.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.GetNativeTextureId(),
                               0);
        glReadPixels(0, 0, GLsizei(texture.GetDesc().m_Width), GLsizei(texture.GetDesc().m_Height), GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        // The read binding ends at 0, not at what it was before the call.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        return pixels;
    }
};

TEST_F(TexturesTest, GeneratedMipChainAndAnisotropicLevelLimit) {
    Texture2D texture("mipped");
    Texture::Desc desc = SizedDesc(256, 64);
    desc.m_GenerateMips = true;
    ASSERT_TRUE(texture.Create(desc, nullptr, 0));
    // The longer side decides: 256, 128, 64 and so on down to 1 makes nine levels, while the
    // shorter side stays at 1 once it gets there.
    EXPECT_EQ(texture.GetFaceMipLevels(), 9u);
    // This is the index of the last level, not a count: nine levels end at 8.
    EXPECT_EQ(TexParameter(texture, GL_TEXTURE_MAX_LEVEL), 8);
    EXPECT_FLOAT_EQ(TexParameterF(texture, GL_TEXTURE_MAX_LOD), 8.0f);  // anisotropy 1: one level less
    EXPECT_EQ(TexParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

    SamplerState aniso;
    SamplerState::Desc anisoDesc;
    anisoDesc.m_MaxAnisotropy = 16.0f;
    aniso.Create(anisoDesc);
    texture.SetSamplerState(aniso, false);
    ASSERT_FLOAT_EQ(RenderDevice::Instance().GetDeviceCaps().m_MaxAnisotropy, 16.0f);
    // The limit drops from 8 to 6, which leaves out level 7 (2 x 1) and level 8 (1 x 1).
    EXPECT_FLOAT_EQ(TexParameterF(texture, GL_TEXTURE_MAX_LOD), 6.0f);  // the two smallest out of reach
    EXPECT_FLOAT_EQ(TexParameterF(texture, GL_TEXTURE_MAX_ANISOTROPY_EXT), 16.0f);
    texture.Destroy();
    EXPECT_FALSE(texture.IsCreated());
    // Destroy also resets the level count, so a destroyed texture does not report its old chain.
    EXPECT_EQ(texture.GetFaceMipLevels(), 0u);
}

TEST_F(TexturesTest, OneLevelMakesTheFilterPlain) {
    Texture2D texture("single");
    ASSERT_TRUE(texture.Create(SizedDesc(8, 8), nullptr, 0));
    EXPECT_EQ(texture.GetFaceMipLevels(), 1u);
    // With a single level there is nothing to blend between, so the trilinear filter seen in the
    // test above becomes plain linear.
    EXPECT_EQ(TexParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    Texture2D depth("depth");
    ASSERT_TRUE(depth.Create(SizedDesc(8, 8, FORMAT_D24_S8_UINT), nullptr, 0));
    EXPECT_EQ(TexParameter(depth, GL_TEXTURE_MIN_FILTER), GL_NEAREST);  // point-clamped
}

TEST_F(TexturesTest, SuppliedLevelsAndTheirByteBudget) {
    // BC3 64x64 with seven levels: 4096 + 1024 + 256 + 64 + 16 + 16 + 16 bytes.
    const uint32_t sizes[7] = {4096, 1024, 256, 64, 16, 16, 16};
    std::vector<std::vector<uint8_t>> levels;
    std::vector<TextureLevelData> data(7);
    uint32_t total = 0;
    for (int i = 0; i < 7; ++i) {
        levels.emplace_back(sizes[i], uint8_t(0));
        // The pointer stays valid while the outer vector grows: reallocation moves the inner
        // vectors, and their heap buffers stay where they are.
        data[i].m_pData = levels.back().data();
        // Ends at 5488. BC3 takes 16 bytes per 4 x 4 block, and levels smaller than a block still
        // take a whole one, hence the three equal sizes at the end.
        total += sizes[i];
    }
    Texture::Desc desc = SizedDesc(64, 64, FORMAT_BC3_UNORM);
    desc.m_GenerateMips = true;
    desc.m_DataMipLevels = 7;
    ASSERT_TRUE(RenderDevice::Instance().GetDeviceCaps().m_CompressedTexturesDXT);
    Texture2D full("bc3");
    test::LogCapture log;
    EXPECT_TRUE(full.Create(desc, data.data(), total));
    EXPECT_EQ(full.GetFaceMipLevels(), 7u);
    EXPECT_FALSE(log.Contains("glError"));
    Texture2D short1("bc3-short");
    // At 5487 bytes the budget ends inside the seventh level, and creation still succeeds.
    EXPECT_TRUE(short1.Create(desc, data.data(), total - 1));  // last level made without data
    // Declared after the two creations above, so it counts only assertions from the next one.
    test::AssertCapture capture;
    Texture2D sixOnly("bc3-six");
    // 5472 bytes cover exactly six levels while the description promises seven. Running out on a
    // level boundary raises the assertion, unlike the budget that was one byte short.
    sixOnly.Create(desc, data.data(), total - 16);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "iMip == maxLevels");
}

// A second Create without Destroy is refused with its assertion, and the
// texture keeps the object and description it was made with, in every kind.
TEST_F(TexturesTest, CreatingTwiceIsRefusedAndKeepsTheFirstTexture) {
    // One object of each kind, all living to the end of the test, because the cases below refer to
    // them.
    Texture2D flat("flat");
    Texture3D volume("volume");
    Texture2DArray layers("layers");
    TextureCube cube("cube");
    Texture::Desc first = SizedDesc(4, 4);
    // The same field is the depth for the volume and the number of layers for the array.
    first.m_ArraySize = 2;
    Texture::Desc second = SizedDesc(8, 8);
    second.m_ArraySize = 2;
    // The Create functions differ in their parameters, so each case wraps its own in a function
    // taking just a description. State is read through the common base reference.
    struct Case {
        const char* name;
        Texture& texture;
        std::function<bool(const Texture::Desc&)> create;
    } const cases[] = {
        {"2-D", flat, [&](const Texture::Desc& d) { return flat.Create(d, nullptr, 0); }},
        {"volume", volume, [&](const Texture::Desc& d) { return volume.Create(d, nullptr); }},
        {"layers", layers, [&](const Texture::Desc& d) { return layers.Create(d, nullptr); }},
        {"cube", cube, [&](const Texture::Desc& d) { return cube.Create(d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.create(first));
        // Noted before the second attempt, so that a silently replaced GL object would show.
        const uint32_t native = c.texture.GetNativeTextureId();
        // Made anew for each kind, after the valid Create, so exactly one assertion is expected
        // each time.
        test::AssertCapture capture;
        EXPECT_FALSE(c.create(second));
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.LastMessage(), "Call Destroy() before calling Create() again");
        EXPECT_EQ(c.texture.GetNativeTextureId(), native);
        // The refused description asked for a width of 8; 4 shows that it was not stored.
        EXPECT_EQ(c.texture.GetDesc().m_Width, 4u);
        c.texture.Destroy();
    }
}

TEST_F(TexturesTest, MainThreadUpdateLandsAtOnceWithoutDeferral) {
    Texture2D texture("update");
    ASSERT_TRUE(texture.Create(SizedDesc(4, 4), nullptr, 0));
    std::vector<uint8_t> red(4 * 4 * 4, 0);
    // Steps one texel of four bytes at a time and sets red and alpha, leaving green and blue at
    // zero.
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255;
        red[i + 3] = 255;
    }
    texture.Update(0, 0, 0, 4, 4, FORMAT_R8G8B8A8_UNORM, red.data());
    // Read back with no event run in between, so the upload has to be complete when Update
    // returns.
    EXPECT_EQ(ReadTexture(texture), red);
    test::AssertCapture capture;
    // From column 2, four texels reach column 6 in a level that is 4 wide. The rows overrun in the
    // same way, so more than one assertion is allowed and only the first is named.
    texture.Update(0, 2, 2, 4, 4, FORMAT_R8G8B8A8_UNORM, red.data());  // past the edge
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "(x + width) <= mipWidth");
}

// Volumes halve every side a level, layered textures only width and height:
// each level given in the data reads back as it was given.
TEST_F(TexturesTest, VolumeAndLayeredLevelsReadBackAsGiven) {
    // Both kinds start from 4 x 4 x 4 texels. At level 1 the volume has shrunk to 2 x 2 x 2 (32
    // bytes), while the layered texture keeps its four layers at 2 x 2 (64 bytes).
    struct Case {
        const char* name;
        bool volume;
        uint32_t sizes[3];  // bytes of levels 0 to 2 (RGBA8)
    } const cases[] = {
        {"volume", true, {4 * 4 * 4 * 4, 2 * 2 * 2 * 4, 1 * 1 * 1 * 4}},
        {"layers", false, {4 * 4 * 4 * 4, 2 * 2 * 4 * 4, 1 * 1 * 4 * 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<uint8_t>> levels;
        TextureLevelData data[3] = {};
        for (uint32_t level = 0; level < 3; ++level) {
            levels.emplace_back(c.sizes[level]);
            // Each level starts its byte pattern 64 further on and wraps at 256, so swapped levels
            // or shifted rows do not compare equal.
            for (size_t i = 0; i < levels.back().size(); ++i) levels.back()[i] = uint8_t(level * 64 + i);
            data[level].m_pData = levels.back().data();
        }
        Texture::Desc desc = SizedDesc(4, 4);
        desc.m_ArraySize = 4;
        desc.m_GenerateMips = true;
        desc.m_DataMipLevels = 3;
        Texture3D volume("volume");
        Texture2DArray layers("layers");
        // Both objects are constructed but only the chosen one is created. The casts give the
        // conditional a common type, without which it would not compile.
        Texture& texture = c.volume ? static_cast<Texture&>(volume) : static_cast<Texture&>(layers);
        ASSERT_TRUE(c.volume ? volume.Create(desc, data) : layers.Create(desc, data));
        EXPECT_EQ(texture.GetFaceMipLevels(), 3u);
        ActiveTextureSaveRestore scope(Immediate());
        Immediate().BindTexture(texture, 0);
        for (uint32_t level = 0; level < 3; ++level) {
            // The buffer is filled beforehand so that a read which writes nothing fails the
            // comparison.
            std::vector<uint8_t> read(c.sizes[level], 0xEE);
            // One call returns all slices or layers of the level together, which is why the
            // expected sizes include them.
            glGetTexImage(texture.GetType(), GLint(level), GL_RGBA, GL_UNSIGNED_BYTE, read.data());
            EXPECT_EQ(read, levels[level]) << level;
        }
        texture.Destroy();
    }
}

// A face update writes that face's region and no other face; a compressed
// update takes its blocks as they are.
TEST_F(TexturesTest, CubeFaceAndCompressedUpdatesLandWhereTheySay) {
    TextureCube cube("cube");
    ASSERT_TRUE(cube.Create(SizedDesc(4, 4)));
    const std::vector<uint8_t> zero(4 * 4 * 4, 0);
    // The cube was made without data, so each face is written with zeros first; otherwise the
    // untouched faces would have no known content to compare with.
    for (uint32_t face = 0; face < CUBE_FACE_COUNT; ++face) {
        cube.Update(face, 0, 0, 0, 4, 4, FORMAT_R8G8B8A8_UNORM, zero.data());
    }
    const std::vector<uint8_t> green(2 * 2 * 4, 0x80);
    // Face 3, level 0, a 2 x 2 region starting at column 1 and row 2: it covers columns 1 and 2
    // and rows 2 and 3.
    cube.Update(3, 0, 1, 2, 2, 2, FORMAT_R8G8B8A8_UNORM, green.data());
    {
        ActiveTextureSaveRestore scope(Immediate());
        Immediate().BindTexture(cube, 0);
        for (uint32_t face = 0; face < CUBE_FACE_COUNT; ++face) {
            // Filled with 0xFF, which is neither of the two expected values, so texels that were
            // not read cannot pass.
            std::vector<uint8_t> texels(4 * 4 * 4, 0xFF);
            glGetTexImage(GLenum(GetCubeMapFace(face)), 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            for (uint32_t y = 0; y < 4; ++y) {
                for (uint32_t x = 0; x < 4; ++x) {
                    const bool inside = face == 3 && x >= 1 && x < 3 && y >= 2;
                    // Only the first channel is compared; the region was written with the same
                    // byte in all four.
                    EXPECT_EQ(texels[(y * 4 + x) * 4], inside ? 0x80 : 0) << face << " " << x << "," << y;
                }
            }
        }
    }
    cube.Destroy();

    // The cube checks have already run at this point, so a device without these formats skips only
    // the compressed half.
    if (!RenderDevice::Instance().GetDeviceCaps().m_CompressedTexturesDXT) GTEST_SKIP() << "no DXT textures";
    Texture2D compressed("compressed");
    // 8 x 4 texels are two blocks side by side, eight bytes each, which makes the 16 bytes below.
    ASSERT_TRUE(compressed.Create(SizedDesc(8, 4, FORMAT_BC1_UNORM), nullptr, 0));
    // Two BC1 blocks: one all first colour, one all second colour.
    const uint8_t blocks[16] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0, 0xE0, 0x07, 0x1F, 0x00, 0x55, 0x55, 0x55, 0x55};
    compressed.Update(0, 0, 0, 8, 4, FORMAT_BC1_UNORM, blocks);
    ActiveTextureSaveRestore scope(Immediate());
    Immediate().BindTexture(compressed, 0);
    uint8_t read[16] = {};
    // Returns the blocks as stored, without decoding, so the comparison can be exact.
    glGetCompressedTexImage(GL_TEXTURE_2D, 0, read);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 16), std::vector<uint8_t>(blocks, blocks + 16));
    compressed.Destroy();
}

// A streamed texture keeps mutable storage (so the driver sees the upload
// format when it chooses the storage); the others take immutable storage
// where the device has it. Both read back what was uploaded.
TEST_F(TexturesTest, StreamedTexturesKeepMutableStorageAndReadBackTheirUploads) {
    const bool immutable = RenderDevice::Instance().GetDeviceCaps().m_GLImmutableTextureStorage;
    for (const bool streamed : {false, true}) {
        Texture::Desc desc = SizedDesc(8, 4, FORMAT_B8G8R8A8_UNORM);
        desc.m_SampleMipLevels = 1;
        desc.m_Streamed = streamed;
        Texture2D texture("streamed");
        ASSERT_TRUE(texture.Create(desc, nullptr, 0));
        // The condition takes in the whole of "immutable && !streamed": true is expected only for
        // the texture that is not streamed, and only where the device has immutable storage.
        EXPECT_EQ(TexParameter(texture, GL_TEXTURE_IMMUTABLE_FORMAT), immutable && !streamed ? GL_TRUE : GL_FALSE)
            << "streamed " << streamed;
        // B, G, R, A in memory: read back as R, G, B, A.
        std::vector<uint8_t> bgra(8 * 4 * 4), rgba(8 * 4 * 4);
        // The 128 bytes keep i at 124 or less, so nothing wraps: blue rises from 0 while red falls
        // from 255. A missing channel swap or a misplaced texel therefore changes the result.
        for (size_t i = 0; i < bgra.size(); i += 4) {
            bgra[i] = uint8_t(i), bgra[i + 1] = 0x40, bgra[i + 2] = uint8_t(255 - i), bgra[i + 3] = 0xFF;
            rgba[i] = uint8_t(255 - i), rgba[i + 1] = 0x40, rgba[i + 2] = uint8_t(i), rgba[i + 3] = 0xFF;
        }
        texture.Update(0, 0, 0, 8, 4, FORMAT_B8G8R8A8_UNORM, bgra.data());
        EXPECT_EQ(ReadTexture(texture), rgba) << "streamed " << streamed;
        texture.Destroy();
    }
}

// A fill sets every texel, whether the driver clears the texture or the
// texels go up in strips (a texture taller than one strip, and one whose
// height is not a whole number of strips).
TEST_F(TexturesTest, FillSetsEveryTexelByClearOrByStrips) {
    // The reference reaches the device's own capability record, so a change made here steers the
    // texture code directly. The original value is kept to be put back at the end.
    RenderDeviceCaps& caps = const_cast<RenderDeviceCaps&>(RenderDevice::Instance().GetDeviceCaps());
    const bool clear = caps.m_GLClearTexture;
    struct Case {
        bool clear;
        uint32_t width, height;
    };
    // The first case takes the driver's clear; the other two switch it off to force strips, with
    // one large texture and one of odd width and height.
    const Case cases[] = {{true, 64, 48}, {false, 1024, 150}, {false, 3, 5}};
    for (const Case& c : cases) {
        // The clear path can be tried only where the device really has it, so the saved value is
        // asked, not the record that the loop changes.
        if (c.clear && !clear) continue;
        caps.m_GLClearTexture = c.clear;
        Texture2D texture("fill");
        ASSERT_TRUE(texture.Create(SizedDesc(c.width, c.height), nullptr, 0));
        texture.FillOnCurrentThread(0x80FF4020u);  // R 0x20, G 0x40, B 0xFF, A 0x80 in memory order
        const std::vector<uint8_t> pixels = ReadTexture(texture);
        // Wrong texels are counted and reported once per case, since a check for each would print
        // up to 153600 failures for the 1024 x 150 texture.
        size_t wrong = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            wrong += pixels[i] != 0x20 || pixels[i + 1] != 0x40 || pixels[i + 2] != 0xFF || pixels[i + 3] != 0x80;
        }
        EXPECT_EQ(wrong, 0u) << "clear " << c.clear << " size " << c.width << " x " << c.height;
        texture.Destroy();
    }
    // Puts the capability back for whatever uses the device after this loop.
    caps.m_GLClearTexture = clear;
}

// Without multithreaded updates a worker's pixels travel through a main-
// thread event: the texture changes only once the main thread runs them.
TEST_F(TexturesTest, WorkerUpdateLandsAfterTheMainThreadEvents) {
    Device().ApplyCapOverrides(CAP_OVERRIDE_MULTITHREADED_TEXTURE_UPDATES);
    // Confirms that the override has switched the capability off; with it on, the update need not
    // pass through the queue.
    ASSERT_FALSE(Device().GetDeviceCaps().m_MultithreadedTextureUpdates);
    std::vector<MainThreadTask> events;
    std::mutex eventsMutex;
    // The function is called from the worker, so the list is guarded by a mutex. It only stores
    // the tasks, and the test decides when they run.
    Device().SetMainThreadEventQueue([&](const MainThreadTask& task) {
        std::lock_guard<std::mutex> lock(eventsMutex);
        events.push_back(task);
    });
    Texture2D texture("worker");
    ASSERT_TRUE(texture.Create(SizedDesc(2, 2), nullptr, 0));
    std::vector<uint8_t> green(2 * 2 * 4, 0);
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = 255;
    std::thread worker([&] {
        std::vector<uint8_t> pixels = green;
        texture.Update(0, 0, 0, 2, 2, FORMAT_R8G8B8A8_UNORM, pixels.data());
        // Overwriting the pixels after Update has returned shows that the waiting task works from
        // a copy of its own.
        pixels.assign(pixels.size(), 7);  // the caller's buffer changes at once
    });
    worker.join();
    // The worker has finished, yet the texture still reads as zeros, because its one task has not
    // run.
    EXPECT_EQ(ReadTexture(texture), std::vector<uint8_t>(16, 0));
    ASSERT_EQ(events.size(), 1u);
    // Runs the stored upload on the main thread, which is where the context is in use.
    events[0]();
    EXPECT_EQ(ReadTexture(texture), green);
    // The installed function refers to the local list and mutex, so it must be removed before they
    // go out of scope.
    Device().SetMainThreadEventQueue(MainThreadEventQueue());
}

TEST_F(TexturesTest, SamplerChangesAndTemporaryStates) {
    Texture2D texture("sampled");
    ASSERT_TRUE(texture.Create(SizedDesc(4, 4), nullptr, 0));
    const BuiltinStates& states = BuiltinStates::Instance();
    // Equal to what is in force: nothing happens.
    texture.SetSamplerState(states.m_DefaultSamplerState, false);
    EXPECT_EQ(texture.GetSamplerState(), states.m_DefaultSamplerState);

    // The temporary state reaches GL at once: wrapping changes to repeat.
    texture.SetTemporarySamplerState(&states.m_PointWrapSamplerState);
    EXPECT_TRUE(texture.IsTemporarySamplerStateActive());
    EXPECT_EQ(TexParameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    // A permanent change during a temporary state waits for its end.
    texture.SetSamplerState(states.m_TrilinearWrapSamplerState, false);
    // Still nearest from the temporary point state, although a trilinear state has just been set.
    EXPECT_EQ(TexParameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    texture.SetTemporarySamplerState(nullptr);
    EXPECT_FALSE(texture.IsTemporarySamplerStateActive());
    // Ending the temporary state applies the waiting trilinear state, not the default that was in
    // force before. Repeat stays because both states wrap.
    EXPECT_EQ(TexParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    texture.SetTemporarySamplerState(nullptr);  // none in force: nothing
    EXPECT_FALSE(texture.IsTemporarySamplerStateActive());
}

TEST_F(TexturesTest, LockingTwiceIsAnAssertion) {
    Texture2D texture("locked");
    ASSERT_TRUE(texture.Create(SizedDesc(4, 4), nullptr, 0));
    // The lock returns no memory for this texture but still counts as taken, which is why the next
    // one is refused.
    EXPECT_EQ(texture.Lock(0, LOCK_TYPE_READ, 0).m_pData, nullptr);
    test::AssertCapture capture;
    texture.Lock(0, LOCK_TYPE_READ, 0);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "m_Locked == false");
    // One Unlock answers the first lock; the refused one needs none.
    texture.Unlock(0);
}

TEST_F(TexturesTest, EachKindRegistersItsBytes) {
    // The device may already hold registered memory, so the checks below compare differences from
    // this figure.
    const uint64_t before = Device().GetTotalAllocatedGPUMemory();
    TextureRenderBuffer renderBuffer("rb");
    ASSERT_TRUE(renderBuffer.Create(SizedDesc(1280, 720)));
    // 1280 x 720 texels of four bytes are 3686400.
    EXPECT_EQ(renderBuffer.GetMemoryEntry().GetSize(), 3686400u);
    EXPECT_STREQ(renderBuffer.GetMemoryEntry().GetTypeName(), "TextureRenderBuffer");
    EXPECT_EQ(renderBuffer.GetDesc().m_GPUAccess, static_cast<uint32_t>(GL_WRITE_ONLY));

    Texture2DArray array("array");
    Texture::Desc arrayDesc = SizedDesc(8, 8);
    arrayDesc.m_ArraySize = 4;
    ASSERT_TRUE(array.Create(arrayDesc, nullptr));
    // 8 x 8 texels of four bytes in four layers are 1024 bytes; the cube below has six faces and
    // so 1536.
    EXPECT_EQ(array.GetMemoryEntry().GetSize(), 8u * 8 * 4 * 4);
    TextureCube cube("cube");
    ASSERT_TRUE(cube.Create(SizedDesc(8, 8)));
    EXPECT_EQ(cube.GetMemoryEntry().GetSize(), 8u * 8 * 4 * 6);
    EXPECT_STREQ(cube.GetMemoryEntry().GetTypeName(), "TextureCube");
    Texture3D volume("volume");
    Texture::Desc volumeDesc = SizedDesc(4, 4, FORMAT_A8_UNORM);
    volumeDesc.m_ArraySize = 4;
    ASSERT_TRUE(volume.Create(volumeDesc, nullptr));
    // 4 x 4 x 4 texels of one byte are 64.
    EXPECT_EQ(volume.GetMemoryEntry().GetSize(), 64u);
    Texture2D multisample("ms");
    Texture::Desc msDesc = SizedDesc(16, 16);
    msDesc.m_SampleCount = 4;
    ASSERT_TRUE(multisample.Create(msDesc, nullptr, 0));
    // Asking for more than one sample turns the 2-D texture into the multisample type, and its
    // byte count below is multiplied by the four samples.
    EXPECT_EQ(multisample.GetType(), TEXTURE_TYPE_2D_MULTISAMPLE);
    EXPECT_EQ(multisample.GetMemoryEntry().GetSize(), 16u * 16 * 4 * 4);
    // Together 3693120 bytes: the device's total has to grow by exactly the sum of the five
    // entries.
    EXPECT_EQ(Device().GetTotalAllocatedGPUMemory() - before,
              3686400u + 8u * 8 * 4 * 4 + 8u * 8 * 4 * 6 + 64u + 16u * 16 * 4 * 4);

    renderBuffer.Destroy();
    array.Destroy();
    cube.Destroy();
    volume.Destroy();
    multisample.Destroy();
    // Each Destroy takes its own entry off again, so the total returns to the starting figure with
    // nothing left or removed twice.
    EXPECT_EQ(Device().GetTotalAllocatedGPUMemory(), before);
}

TEST_F(TexturesTest, BackBufferStandInsKnowTheWindowFormats) {
    const RenderTargets* backBuffer = Primary().GetBackBuffer();
    ASSERT_NE(backBuffer, nullptr);
    ASSERT_TRUE(backBuffer->HasDepthTarget());
    // Xvfb's window has 24 depth and 8 stencil bits.
    EXPECT_EQ(backBuffer->GetDepthStencilTargetTexture()->GetDesc().m_Format, FORMAT_D24_S8_UINT);
    // The format is read from the attachments of the bound framebuffer, so the window's has to be
    // bound before asking.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    EXPECT_EQ(TextureRenderBuffer::GetBackBufferFormat(GL_DEPTH), FORMAT_D24_S8_UINT);
    // The cast is unchecked and relies on the back buffer's colour entry being a
    // TextureRenderBuffer.
    const TextureRenderBuffer* colour =
        static_cast<const TextureRenderBuffer*>(backBuffer->GetColourTargetTextures()[0]);
    EXPECT_TRUE(colour->IsNativeBackBuffer());
    // The window system owns this memory, so the entry counts no bytes for it.
    EXPECT_EQ(colour->GetMemoryEntry().GetSize(), 0u);
    EXPECT_EQ(colour->GetDesc().m_Width, Primary().GetBackBufferWidth());
    // The window's colour is eight bits a channel, linear or sRGB as the
    // visual's encoding says: read from the attachment's parameters.
    const Format windowColour = TextureRenderBuffer::GetBackBufferFormat(GL_BACK_LEFT);
    const Format eightBit[] = {FORMAT_R8G8B8A8_UNORM, FORMAT_R8G8B8A8_UNORM_SRGB, FORMAT_R8G8B8_UNORM,
                               FORMAT_R8G8B8_UNORM_SRGB};
    // Either encoding, with or without alpha, is accepted, because the window's visual decides it
    // and not the test.
    EXPECT_NE(std::find(std::begin(eightBit), std::end(eightBit), windowColour), std::end(eightBit)) << windowColour;
}

TEST_F(TexturesTest, WriteOnlyTextureOnlyStoresItsSampler) {
    TextureRenderBuffer renderBuffer("rb");
    ASSERT_TRUE(renderBuffer.Create(SizedDesc(4, 4)));
    // GL render buffers have no sampler parameters to set, so the state is only kept, and the
    // getter has to return it.
    renderBuffer.SetSamplerState(BuiltinStates::Instance().m_PointWrapSamplerState, true);
    EXPECT_EQ(renderBuffer.GetSamplerState(), BuiltinStates::Instance().m_PointWrapSamplerState);
}

}  // namespace
}  // namespace tvk::render
