// The primitive shader family on Mesa: one instance, a device callback while
// it lives, every program the device can run built and named after its
// type, a failed build leaving no family, and programs drawn and read back
// (the four-texture blend, the channel quadrants, the uniform tint).
#include "graphics/graphicutils/primitive_shader_family.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "assert_capture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/device/tests/caps_override.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"
#include "log_capture.h"
#include "math/matrix/matrix44.h"

namespace tvk {
namespace {

// Opens a drawing frame but leaves the family uncreated, so that each test decides when and under
// which device state it is built. TearDown destroys the family before the device goes, and may run
// when a test has already destroyed it or never got one. The tests here cover the family's life
// and its set of programs; PrimitiveProgramDrawTest derives from this fixture, adds a created
// family and a small target, and checks pixels.
class PrimitiveShaderFamilyTest : public test::ProgramDrawFixture {
protected:
    void SetUp() override {
        ProgramDrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
    }
    void TearDown() override {
        PrimitiveShaderFamily::Destroy();
        ProgramDrawFixture::TearDown();
    }
};

TEST_F(PrimitiveShaderFamilyTest, LivesFromCreationToDestroy) {
    // Holds only if the tests before this one left no family behind, which is why TearDown
    // destroys it every time.
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), nullptr);
    ASSERT_TRUE(PrimitiveShaderFamily::Create());
    PrimitiveShaderFamily* family = PrimitiveShaderFamily::InstancePtr();
    ASSERT_NE(family, nullptr);
    EXPECT_TRUE(family->IsRegistered());
    EXPECT_EQ(family->GetPriority(), 1);
    PrimitiveShaderFamily::Destroy();
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), nullptr);
}

TEST_F(PrimitiveShaderFamilyTest, EveryProgramTheDeviceCanRunIsBuiltUnderItsName) {
    ASSERT_TRUE(PrimitiveShaderFamily::Create());
    const PrimitiveShaderFamily& family = PrimitiveShaderFamily::Instance();
    const render::RenderDeviceCaps& caps = Device().GetDeviceCaps();
    struct Case {
        PRIM_SHADER_TYPE type;
        const char* name;
        bool wanted;
    };
    // A row whose last field is true must be built on every device; the others follow the
    // capability that their program needs.
    const Case cases[] = {
        {PRIM_SHADER_POS, "PRIM_SHADER_POS", true},
        {PRIM_SHADER_COLOUR, "PRIM_SHADER_COLOUR", true},
        {PRIM_SHADER_COLOUR_UNIFORM, "PRIM_SHADER_COLOUR_UNIFORM", true},
        {PRIM_SHADER_UV, "PRIM_SHADER_UV", true},
        {PRIM_SHADER_UV_EXPLICITDEPTH, "PRIM_SHADER_UV_EXPLICITDEPTH", true},
        {PRIM_SHADER_UV_EXPLICITDEPTH_MULTISAMPLE, "PRIM_SHADER_UV_EXPLICITDEPTH_MULTISAMPLE",
         caps.m_MultisampleTextures},
        {PRIM_SHADER_UV_COLOUR, "PRIM_SHADER_UV_COLOUR", true},
        {PRIM_SHADER_UV_COLOUR_ARRAY, "PRIM_SHADER_UV_COLOUR_ARRAY", caps.m_TextureArrays},
        {PRIM_SHADER_UV_COLOUR_MULTISAMPLE, "PRIM_SHADER_UV_COLOUR_MULTISAMPLE", caps.m_MultisampleTextures},
        {PRIM_SHADER_UV_COLOUR_UINT, "PRIM_SHADER_UV_COLOUR_UINT", caps.m_ImageLoadStore},
        {PRIM_SHADER_UV4_COLOUR, "PRIM_SHADER_UV4_COLOUR", true},
        {PRIM_SHADER_UV_DEPTH, "PRIM_SHADER_UV_DEPTH", caps.m_FragDepth},
        {PRIM_SHADER_IMAGECUBE, "PRIM_SHADER_IMAGECUBE", true},
        {PRIM_SHADER_IMAGE2D_DEPTH, "PRIM_SHADER_IMAGE2D_DEPTH", true},
        {PRIM_SHADER_IMAGE2D_DEPTH_MULTISAMPLE, "PRIM_SHADER_IMAGE2D_DEPTH_MULTISAMPLE", caps.m_MultisampleTextures},
        {PRIM_SHADER_IMAGE2D_SEPARATE_RGBA, "PRIM_SHADER_IMAGE2D_SEPARATE_RGBA", true},
        {PRIM_SHADER_IMAGECUBE_DEPTH, "PRIM_SHADER_IMAGECUBE_DEPTH", true},
        {PRIM_SHADER_IMAGE3D, "PRIM_SHADER_IMAGE3D", caps.m_3DTextures},
    };
    // A type added to the enum without a row here stops the compile.
    static_assert(std::size(cases) == PRIM_SHADER_COUNT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const render::ShaderProgram& program = family.GetShaderProgram(c.type);
        // Compared both ways: a program missing on a capable device fails, and so does one built
        // where the capability is absent.
        EXPECT_EQ(program.IsReady(), c.wanted);
        if (c.wanted) {
            EXPECT_EQ(program.GetName(), c.name);
        }
    }
}

TEST_F(PrimitiveShaderFamilyTest, ADeviceWithoutMultisampleTexturesSkipsTheirPrograms) {
    // The override has to be in place before Create, as the capabilities decide which programs are
    // tried.
    test::CapsOverride lesser;
    lesser.Get().m_MultisampleTextures = false;
    // Create is true only when every program it tried was built.
    ASSERT_TRUE(PrimitiveShaderFamily::Create());
    const PrimitiveShaderFamily& family = PrimitiveShaderFamily::Instance();
    for (int type = 0; type < PRIM_SHADER_COUNT; ++type) {
        SCOPED_TRACE(type);
        const bool multisample = type == PRIM_SHADER_UV_EXPLICITDEPTH_MULTISAMPLE ||
                                 type == PRIM_SHADER_UV_COLOUR_MULTISAMPLE ||
                                 type == PRIM_SHADER_IMAGE2D_DEPTH_MULTISAMPLE;
        if (multisample) {
            EXPECT_FALSE(family.GetShaderProgram(PRIM_SHADER_TYPE(type)).IsReady());
        }
    }
    // The programs every device has are still there.
    EXPECT_TRUE(family.GetShaderProgram(PRIM_SHADER_UV).IsReady());
    EXPECT_TRUE(family.GetShaderProgram(PRIM_SHADER_IMAGECUBE).IsReady());
}

TEST_F(PrimitiveShaderFamilyTest, SecondCreationIsRefused) {
    ASSERT_TRUE(PrimitiveShaderFamily::Create());
    PrimitiveShaderFamily* family = PrimitiveShaderFamily::InstancePtr();
    test::AssertCapture capture;
    // Built with new to get past Create and reach the constructor's own check. The capture must
    // already exist so that the assertion is recorded and the test can go on.
    PrimitiveShaderFamily* second = new PrimitiveShaderFamily();
    EXPECT_EQ(capture.LastMessage(), "Trying to create singleton twice");
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), family);
    // Deleting the refused object must not clear the instance pointer, which still belongs to the
    // first family.
    delete second;
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), family);
}

// A family made at first use outlives a device its holder ends without
// destroying it (a benchmark's scene, a test's device): the device's loss
// takes its programs, and the next device's first use, or the application's
// own creation, builds them again on that device.
TEST_F(PrimitiveShaderFamilyTest, AFamilyLeftFromAnEndedDeviceIsBuiltAgainOnTheNext) {
    PrimitiveShaderFamily* family = PrimitiveShaderFamily::Acquire();
    ASSERT_NE(family, nullptr);
    ASSERT_TRUE(family->GetShaderProgram(PRIM_SHADER_POS).IsReady());
    // The qualified call skips PrimitiveShaderFamilyTest::TearDown, which would destroy the
    // family. Only the device ends here.
    ProgramDrawFixture::TearDown();
    // The object itself survives at the same address; what it loses is its programs and its device
    // registration, as the next checks show.
    ASSERT_EQ(PrimitiveShaderFamily::InstancePtr(), family);
    EXPECT_FALSE(family->IsInitialised());
    EXPECT_FALSE(family->IsRegistered());
    EXPECT_FALSE(family->GetShaderProgram(PRIM_SHADER_POS).IsReady());

    // Qualified again, so StartDrawing, which the derived SetUp would have called, has to follow
    // by hand.
    ProgramDrawFixture::SetUp();
    ASSERT_FALSE(IsSkipped());
    ASSERT_NO_FATAL_FAILURE(StartDrawing());
    EXPECT_EQ(PrimitiveShaderFamily::Acquire(), family);
    EXPECT_TRUE(family->IsInitialised());
    EXPECT_TRUE(family->IsRegistered());
    EXPECT_TRUE(family->GetShaderProgram(PRIM_SHADER_POS).IsReady());

    // The application's creation on a third device takes the left family
    // over instead of refusing a second instance.
    ProgramDrawFixture::TearDown();
    ProgramDrawFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartDrawing());
    test::AssertCapture capture;
    EXPECT_TRUE(PrimitiveShaderFamily::Create());
    // Create must reuse the object left over. Constructing a second one would raise the singleton
    // assertion, which this count would show.
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), family);
    EXPECT_TRUE(family->GetShaderProgram(PRIM_SHADER_UV).IsReady());
}

// Draws a full-target strip of `Vertex` records through a family program
// into a 16 x 16 set and reads its pixels back.
class PrimitiveProgramDrawTest : public PrimitiveShaderFamilyTest {
protected:
    using Colour = std::array<uint8_t, 4>;
    static constexpr unsigned SIZE = 16;

    void SetUp() override {
        PrimitiveShaderFamilyTest::SetUp();
        // The base SetUp may have skipped, and with no device neither the family nor the target
        // can be made.
        if (IsSkipped()) return;
        ASSERT_TRUE(PrimitiveShaderFamily::Create());
        m_target = MakeColourSet("primitive test", SIZE, SIZE);
        ASSERT_TRUE(m_target);
    }
    void TearDown() override {
        // Textures and target are device objects, so they are dropped before the base fixture ends
        // the device.
        m_textures.clear();
        m_target.reset();
        PrimitiveShaderFamilyTest::TearDown();
    }
    // The returned pointer is borrowed: m_textures owns the texture until TearDown. Adding more
    // textures can move the shared pointers but not the textures, so earlier results stay valid.
    // The texels are RGBA8, so side * side * 4 bytes are needed.
    render::Texture2D* Texture(const std::vector<uint8_t>& texels, unsigned side) {
        m_textures.push_back(graphicutils::CreateHALTexture2D(side, side, texels.data(), 1, uint32_t(texels.size()),
                                                              false, false, false,
                                                              render::TextureFormatType::RGBA8, 0));
        EXPECT_TRUE(m_textures.back());
        return m_textures.back().get();
    }
    render::Texture2D* Plain(Colour c) { return Texture({c[0], c[1], c[2], c[3]}, 1); }
    // Vertex must be the record that the chosen program's vertex declaration describes, since the
    // buffer is read through that declaration. The textures are bound in list order, each to the
    // uniform of the given name.
    template <class Vertex>
    void Draw(PRIM_SHADER_TYPE type, const std::array<Vertex, 4>& strip,
              const std::vector<std::pair<const char*, render::Texture*>>& textures) {
        render::ShaderProgram& program = PrimitiveShaderFamily::Instance().GetShaderProgram(type);
        ASSERT_TRUE(program.IsReady());
        // The corners are already given in clip space, so identity matrices keep the strip over
        // the whole target.
        const math::Matrix44 identity;
        program.SetShaderConstMatrix4(HashedString("uWorldMat"), 1u, &identity);
        program.SetShaderConstMatrix4(HashedString("uViewProjMat"), 1u, &identity);
        render::VertexBuffer buffer;
        ASSERT_TRUE(buffer.Create(uint32_t(sizeof(strip)), 0, strip.data()));
        render::InputAssemblerState input;
        input.SetPrimitiveType(render::PRIMITIVE_TRIANGLE_STRIP);
        input.SetVertexStreamData(&program.GetVertexDecl(), &buffer);
        render::DrawCallState state;
        state.SetInputAssemblerState(&input);
        render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
        pipeline.SetShaderProgram(&program);
        // Without a depth test the strip lands on every pixel, whatever depth its vertices carry.
        pipeline.SetDepthStencilState(&render::BuiltinStates::Instance().m_DepthDisabledDepthStencilState);
        for (size_t i = 0; i < textures.size(); ++i) {
            // The position in the list picks the texture slot and the name finds the uniform.
            // Point sampling returns texels unmixed, which lets the tests expect exact colours.
            pipeline.SetPSTextureSamplerPair(uint32_t(i), textures[i].second,
                                             program.GetUniformLocationIndex(HashedString(textures[i].first)),
                                             &render::BuiltinStates::Instance().m_PointClampSamplerState, false);
        }
        render::Viewport viewport;
        viewport.m_Width = SIZE;
        viewport.m_Height = SIZE;
        state.GetOutputMergerState().SetRenderTargets(m_target.get());
        state.GetOutputMergerState().SetViewports(&viewport, 1);
        // Four strip vertices make two triangles that cover the target, so no clear is needed
        // before the read-back.
        Primary().DrawPrimitives(state, render::PRIMITIVE_TRIANGLE_STRIP, 0, 4);
        // The context must not keep pointing at input and buffer, which end with this call.
        Primary().SetInputAssemblerState(nullptr);
        buffer.Destroy();
    }
    // Reads a single pixel, with y passed on as it is and no flip of rows. The colour starts as
    // all zeros.
    Colour Pixel(unsigned x, unsigned y) {
        Colour c{};
        Primary().ReadColourTargetData(m_target.get(), c.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, x, y, 1, 1);
        return c;
    }

    shared_ptr<render::RenderTargets> m_target;
    std::vector<shared_ptr<render::Texture2D>> m_textures;
};

// Corners in strip order: top left, top right, bottom left, bottom right.
constexpr float CORNERS[4][4] = {{-1, 1, 0, 1}, {1, 1, 1, 1}, {-1, -1, 0, 0}, {1, -1, 1, 0}};

// The weights 0, 0, 0, 1 leave only sTexture3, which is blue. Red, green and white each carry red
// or green, so a share of any other texture would show in channels that must stay 0. The white
// vertex colour leaves the result unchanged.
TEST_F(PrimitiveProgramDrawTest, TheFourTextureBlendShowsOnlyTheWeightedTexture) {
    std::array<PrimVertPosNormUV4Col, 4> strip{};
    for (int i = 0; i < 4; ++i) {
        PrimVertPosNormUV4Col& v = strip[size_t(i)];
        v = PrimVertPosNormUV4Col{{CORNERS[i][0], CORNERS[i][1], 0.0f}, {}, {0.0f, 0.0f, 0.0f, 1.0f}, {1, 1, 1, 1}};
        // All four coordinate sets get the same corners, so the textures differ by colour and
        // weight alone.
        for (auto& uv : v.m_uv) {
            uv[0] = CORNERS[i][2];
            uv[1] = CORNERS[i][3];
        }
    }
    Draw(PRIM_SHADER_UV4_COLOUR, strip,
         {{"sTexture0", Plain({255, 0, 0, 255})},
          {"sTexture1", Plain({0, 255, 0, 255})},
          {"sTexture2", Plain({255, 255, 255, 255})},
          {"sTexture3", Plain({0, 0, 255, 255})}});
    EXPECT_EQ(Pixel(8, 8), (Colour{0, 0, 255, 255}));
}

TEST_F(PrimitiveProgramDrawTest, SeparateChannelsShowOneChannelAQuadrantScaledAndInverted) {
    // Texel (r, g, b, a) = (0.2, 0.4, 0.6, 0.8) everywhere, vertex red 2:
    // each quadrant shows 1 - channel / 2.
    std::array<PrimVertPosUVCol, 4> strip{};
    for (int i = 0; i < 4; ++i) {
        // The red of 2 is the divisor in 1 - channel / 2, not a colour to be shown.
        strip[size_t(i)] = PrimVertPosUVCol{{CORNERS[i][0], CORNERS[i][1], 0.0f},
                                            {CORNERS[i][2], CORNERS[i][3]},
                                            {2.0f, 1.0f, 1.0f, 1.0f}};
    }
    // Over 255 these bytes are exactly 0.2, 0.4, 0.6 and 0.8.
    render::Texture2D* texture = Texture(std::vector<uint8_t>{51, 102, 153, 204}, 1);
    Draw(PRIM_SHADER_IMAGE2D_SEPARATE_RGBA, strip, {{"sTexture", texture}});
    struct Case {
        unsigned x, y;
        float value;
    };
    // The quadrants of the 16 x 16 target meet at 8, so 3 and 12 sample well inside them. The red
    // texel of 0.2 gives 1 - 0.1 = 0.9, and the alpha of 0.8 gives 0.6.
    for (const Case c : {Case{3, 3, 1.0f - 0.1f}, Case{12, 3, 1.0f - 0.2f}, Case{3, 12, 1.0f - 0.3f},
                         Case{12, 12, 1.0f - 0.4f}}) {
        // Adding 0.5 rounds to the nearest byte: 0.8 * 255 + 0.5 = 204.5 becomes 204. The
        // tolerance of 2 below absorbs rounding on the device.
        const uint8_t expected = uint8_t(c.value * 255.0f + 0.5f);
        EXPECT_NEAR(Pixel(c.x, c.y)[0], expected, 2) << c.x << "," << c.y;
    }
}

// Yellow vertices (1, 1, 0) times a cyan uniform (0, 1, 1) leave (0, 1, 0). Neither input alone is
// green, so the result shows that both were used.
TEST_F(PrimitiveProgramDrawTest, TheUniformColourProgramTintsTheVertexColour) {
    std::array<PrimVertPosCol, 4> strip{};
    for (int i = 0; i < 4; ++i) {
        strip[size_t(i)] = PrimVertPosCol{{CORNERS[i][0], CORNERS[i][1], 0.0f}, {1.0f, 1.0f, 0.0f, 1.0f}};
    }
    render::ShaderProgram& program = PrimitiveShaderFamily::Instance().GetShaderProgram(PRIM_SHADER_COLOUR_UNIFORM);
    // Set before Draw, which writes only the two matrices on this same program and so leaves the
    // tint in place.
    program.SetShaderConstFloat4(HashedString("uColour"), 0.0f, 1.0f, 1.0f, 1.0f);
    Draw(PRIM_SHADER_COLOUR_UNIFORM, strip, {});
    EXPECT_EQ(Pixel(8, 8), (Colour{0, 255, 0, 255}));
}

TEST_F(PrimitiveShaderFamilyTest, AFailedBuildLeavesNoFamily) {
    // Without a locked context nothing compiles.
    Primary().End();
    Primary().UnlockContext();
    // The captures come before Create so that the messages of the expected failure are collected
    // for the check below.
    test::LogCapture log;
    test::AssertCapture asserts;
    EXPECT_FALSE(PrimitiveShaderFamily::Create());
    // A family that could not be built must not stay behind as the instance, or later callers
    // would find one without its programs.
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), nullptr);
    EXPECT_TRUE(log.Contains("Failed to initialise primitive shaders"));
    // Locks the context and opens the frame again, so TearDown meets the same state as after any
    // other test.
    Primary().LockContext();
    ASSERT_TRUE(Primary().Begin());
}

}  // namespace
}  // namespace tvk
